#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The language of the interface: Chinese (the texts written in the code) or English (the
// catalogue Dll/quillon_en.qm). Chosen once at start-up, before any window or text is made;
// a change of the user's choice applies at the next start.
class UiLanguage
{
public:
    static constexpr const char* kChinese = "zh";
    static constexpr const char* kEnglish = "en";
    // Where the profile keeps the user's choice: "zh", "en", or empty to follow the desktop.
    static constexpr const char* kProfileSection = "Settings";
    static constexpr const char* kProfileKey = "Language";

    // "zh" or "en". A stored choice of "zh" or "en" wins; otherwise the first of the desktop's
    // languages (most preferred first) that is Chinese or English decides, English when none is.
    static QString decide(const QString& choice, const QStringList& uiLanguages);

    // Decides from the choice and the desktop's languages and installs the texts of that
    // language into app, in place of those an earlier call installed. English needs
    // quillon_en.qm in catalogueFolder; without it the program stays Chinese and problem()
    // says why. Chinese also brings Qt's own Chinese texts. Returns the language in force.
    static QString install(QCoreApplication& app, const QString& choice,
                           const QString& catalogueFolder);

    // The language in force since install(); Chinese before it.
    static QString current();
    // Why English was chosen but not installed; empty when nothing went wrong.
    static QString problem();
};
