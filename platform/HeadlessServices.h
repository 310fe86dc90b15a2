#pragma once

#include "platform/Chooser.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

// The services in use when nothing else is installed (command line, tests): prompts go
// to stderr and answer Ok or Yes, choosers cancel, shell open only reports, folder copy
// copies.
class HeadlessPrompt : public Prompt
{
public:
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& caption) override;
};

class HeadlessChooser : public Chooser
{
public:
    std::optional<QString> chooseFile(const FileRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;
};

class HeadlessShell : public Shell
{
public:
    bool open(const QString& pathOrUrl) override;
    bool copyFolder(const QString& source, const QString& target, const Progress& progress,
                    QString* errorText) override;
};

// Copies the content of source into target recursively, replacing files; shared by every
// shell. Reports progress per file; a false from progress stops the copy (error text set).
bool copyFolderTree(const QString& source, const QString& target, const Shell::Progress& progress,
                    QString* errorText);
