#pragma once

#include <string>
#include <vector>

// Why a serial port could not be opened, as far as the system can tell, so the user can be
// told what to do (join the dialout group, close the other program) instead of only that the
// link failed.
struct QXOpenFailure
{
    enum class Kind
    {
        None,         // opened, or nothing tried yet
        NoDevice,     // no device node carries the port
        NoPermission, // the node exists but this user may not open it
        Busy,         // another program holds the port
        NotATerminal, // the node is not a serial line
        Other         // any other failure; `error` says which
    };
    Kind kind = Kind::None;
    std::string devicePath;
    // The programs holding the port, "name (pid N)", where the system shows them to this user.
    std::vector<std::string> holders;
    int error = 0; // errno of the failed call
};

// The failure of opening devicePath, from the errno of open() or of taking the port's lock.
QXOpenFailure qxDescribeOpenFailure(const std::string& devicePath, int error);

// What opening devicePath would run into, found without opening it (an open can reset the
// board behind some adapters): no permission, or other programs holding it. Kind::None when
// neither shows.
QXOpenFailure qxProbePort(const std::string& devicePath);

// Other processes with devicePath open, "name (pid N)", as far as /proc lets this user see.
std::vector<std::string> qxPortHolders(const std::string& devicePath);
