#pragma once

#include <QString>

// Where the program writes the files it keeps for itself (its log, its settings changes):
// beside the executable while that folder is writable (an unpacked bundle), else in the
// user's XDG folder for that kind of file (an installed, read-only tree under /usr or /opt).
class WritableFolder
{
public:
    enum class Kind
    {
        State,  // $XDG_STATE_HOME/quillon/ (default ~/.local/state/quillon/)
        Config, // $XDG_CONFIG_HOME/quillon/ (default ~/.config/quillon/)
    };

    // The folder for kind, ending in '/'; the XDG folder is created when it is chosen.
    static QString forKind(Kind kind);
    // The user's XDG folder for kind, ending in '/', not created.
    static QString xdgFolder(Kind kind);
    // Whether a file can be created in folder. Tried rather than read from the permission
    // bits, which root passes even where writing fails (a read-only mount, /proc).
    static bool isWritable(const QString& folder);
};
