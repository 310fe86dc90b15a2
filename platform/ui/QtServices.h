#pragma once

#include "platform/Chooser.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

// The windowed program's services: message boxes, file dialogs, desktop open and a folder
// copy with a progress dialog. Install them once the QApplication exists.
class QtPrompt : public Prompt
{
public:
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& caption) override;
};

class QtChooser : public Chooser
{
public:
    std::optional<QString> chooseFile(const FileRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;
};

class QtShell : public Shell
{
public:
    bool open(const QString& pathOrUrl) override;
    bool copyFolder(const QString& source, const QString& target, const Progress& progress,
                    QString* errorText) override;
};

// Installs the three Qt services.
void installQtServices();
