#pragma once

#include <QString>

// The folder of the running executable, with a trailing '/': every file the program keeps
// beside itself ("Dll/Settings.dll", "Log.log", "Device/") is addressed from it.
class ModuleDir
{
public:
    // The folder of /proc/self/exe (or the override) ending in '/'; empty when unknown,
    // so paths built from it become relative to the current directory.
    static QString path();
    // Tests point the module directory at a temporary folder; an empty text restores
    // the real one.
    static void setOverride(const QString& folder);
};
