#pragma once

#include "platform/Chooser.h"
#include "platform/HeadlessServices.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

// Recorders for tests: every text shown or path asked for is kept in order, answers come
// from a scripted queue (then a fixed fallback). Install with ScopedServices.

class RecordingPrompt : public Prompt
{
public:
    struct Shown
    {
        QString text;
        QString caption;
        Buttons buttons;
        Icon icon;
    };

    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& caption) override
    {
        shown.append({text, caption, buttons, icon});
        if (!answers.empty()) {
            Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return fallback;
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Shown& s : shown)
            out << s.text;
        return out;
    }

    QList<Shown> shown;
    std::deque<Answer> answers;
    Answer fallback = Answer::Ok;
};

class RecordingChooser : public Chooser
{
public:
    std::optional<QString> chooseFile(const FileRequest& request) override
    {
        fileRequests.append(request);
        return next();
    }
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override
    {
        folderRequests.append(title + QLatin1Char('|') + startFolder);
        return next();
    }

    QList<FileRequest> fileRequests;
    QStringList folderRequests;
    // Scripted results; an empty optional means the user cancelled. When the queue is
    // empty the chooser cancels.
    std::deque<std::optional<QString>> results;

private:
    std::optional<QString> next()
    {
        if (results.empty())
            return std::nullopt;
        const bool chosen = results.front().has_value();
        const QString path = chosen ? *results.front() : QString();
        results.pop_front();
        if (!chosen)
            return std::nullopt;
        return path;
    }
};

class RecordingShell : public Shell
{
public:
    bool open(const QString& pathOrUrl) override
    {
        opened << pathOrUrl;
        return openResult;
    }
    bool copyFolder(const QString& source, const QString& target, const Progress& progress,
                    QString* errorText) override
    {
        copies << source + QLatin1String(" -> ") + target;
        if (!performCopies)
            return true;
        return copyFolderTree(source, target, progress, errorText);
    }

    QStringList opened;
    QStringList copies;
    bool openResult = true;
    bool performCopies = true; // copies really happen, so the copied files can be checked
};

// Installs the recorders for the life of a test and restores the defaults after it.
class ScopedServices
{
public:
    ScopedServices()
    {
        Prompt::install(&prompt);
        Chooser::install(&chooser);
        Shell::install(&shell);
    }
    ~ScopedServices()
    {
        Prompt::install(nullptr);
        Chooser::install(nullptr);
        Shell::install(nullptr);
    }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

    RecordingPrompt prompt;
    RecordingChooser chooser;
    RecordingShell shell;
};
