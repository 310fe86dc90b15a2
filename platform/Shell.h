#pragma once

#include <QString>
#include <functional>

// Opening files with their associated program and copying folders go through the one
// installed shell service.
class Shell
{
public:
    // Progress of a folder copy: files done, files in all. Returning false cancels.
    using Progress = std::function<bool(int done, int total)>;

    virtual ~Shell() = default;
    // Opens a file or address with the program the desktop associates with it.
    virtual bool open(const QString& pathOrUrl) = 0;
    // Copies the folder source (its content, recursively) into target, creating target.
    // Existing files are replaced. Returns false with errorText set on failure.
    virtual bool copyFolder(const QString& source, const QString& target, const Progress& progress,
                            QString* errorText) = 0;

    static Shell& instance();
    static void install(Shell* shell);
};
