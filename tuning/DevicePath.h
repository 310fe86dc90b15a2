#pragma once

#include <QString>

// Device files come from Windows: their [FilePath] values and PROJ_NAME are relative
// paths with backslashes. Every use of such a path goes through resolve(), which turns
// it into a path below a given folder and refuses anything that would lead outside it
// (absolute paths, drive letters, "..", or a symbolic link pointing elsewhere), so a
// crafted device file can never make us copy to or rewrite files outside that folder.
namespace DevicePath {

struct Result
{
    QString path;  // absolute, "/"-separated, below the base folder; empty when refused
    QString error; // the message to show when refused
    bool ok() const { return error.isEmpty(); }
};

// base: the folder the path is relative to (the generated project folder, or the
// module's Demo/ folder for PROJ_NAME). relative: the value as read from the device file.
Result resolve(const QString& base, const QString& relative);

// Backslashes to slashes, nothing else.
QString toNative(const QString& windowsPath);

} // namespace DevicePath
