#pragma once

#include <QString>

class Result;

// Every message box and question of the program goes through the one installed prompt
// service, so tests can record the exact texts and script the answers.
class Prompt
{
public:
    enum class Icon
    {
        Information,
        Warning,
        Error,
        Question
    };
    enum class Answer
    {
        Ok,
        Cancel,
        Yes,
        No
    };
    enum class Buttons
    {
        Ok,
        OkCancel,
        YesNo,
        YesNoCancel
    };

    virtual ~Prompt() = default;

    // Shows text (with an optional caption) and returns the button chosen.
    virtual Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& caption) = 0;

    // The installed service; a recorder that answers Ok when nothing is installed
    // (headless use), so a message is never lost silently: it is also logged to stderr.
    static Prompt& instance();
    // Installs a service (not owned); nullptr restores the default.
    static void install(Prompt* prompt);

    // Shorthands for the common cases.
    static void message(const QString& text, Icon icon = Icon::Warning,
                        const QString& caption = QString());
    static Answer question(const QString& text, Buttons buttons = Buttons::YesNo,
                           const QString& caption = QString());
    // Shows each text of an operation's result in order, with the icon of its level.
    static void show(const Result& result, const QString& caption = QString());
};
