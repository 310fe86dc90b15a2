#pragma once

#include <QString>
#include <optional>

// Every file and folder dialog goes through the one installed chooser service.
class Chooser
{
public:
    struct FileRequest
    {
        bool save = false;   // save dialog (overwrite prompt) or open dialog
        QString extension;   // e.g. "CSV", "qxtk": filter "Program File(*.ext)"
        QString defaultName; // e.g. "QX"
        QString startFolder; // empty: the chooser's own choice
        QString title;
    };

    virtual ~Chooser() = default;
    // Returns the chosen absolute path, or nothing when cancelled.
    virtual std::optional<QString> chooseFile(const FileRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(const QString& title,
                                                const QString& startFolder) = 0;

    static Chooser& instance();
    static void install(Chooser* chooser);
};
