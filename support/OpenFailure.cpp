/*
 * Turns a failed or prospective serial-port open into a QXOpenFailure. qxDescribeOpenFailure maps
 * an errno to a kind, and for Busy it asks qxPortHolders for the other processes. qxProbePort
 * checks access without opening and marks the port Busy when holders show. qxPortHolders scans
 * /proc for descriptors linked to the device.
 */
#include "support/OpenFailure.h"

#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

QXOpenFailure qxDescribeOpenFailure(const std::string& devicePath, int error)
{
    QXOpenFailure failure;
    failure.devicePath = devicePath;
    failure.error = error;
    switch (error) {
    case 0:
        failure.kind = QXOpenFailure::Kind::None;
        break;
    case ENOENT:
    case ENXIO:
    case ENODEV:
        failure.kind = QXOpenFailure::Kind::NoDevice;
        break;
    case EACCES:
    case EPERM:
        failure.kind = QXOpenFailure::Kind::NoPermission;
        break;
    case EBUSY:       // another program set exclusive use
    case EWOULDBLOCK: // another program holds the port's lock
        failure.kind = QXOpenFailure::Kind::Busy;
        failure.holders = qxPortHolders(devicePath);
        break;
    case ENOTTY:
        failure.kind = QXOpenFailure::Kind::NotATerminal;
        break;
    default:
        failure.kind = QXOpenFailure::Kind::Other;
        break;
    }
    return failure;
}

QXOpenFailure qxProbePort(const std::string& devicePath)
{
    // access checks against the real user. Its errno feeds the same mapping, so ENOENT gives
    // NoDevice and EACCES gives NoPermission.
    if (::access(devicePath.c_str(), R_OK | W_OK) != 0)
        return qxDescribeOpenFailure(devicePath, errno);
    QXOpenFailure failure = qxDescribeOpenFailure(devicePath, 0);
    failure.holders = qxPortHolders(devicePath);
    if (!failure.holders.empty())
        failure.kind = QXOpenFailure::Kind::Busy;
    return failure;
}

std::vector<std::string> qxPortHolders(const std::string& devicePath)
{
    std::vector<std::string> holders;
    std::error_code ec;
    // Because symlinks are resolved, a /dev/serial/by-id name matches descriptors opened through
    // the underlying tty node. A path that cannot be resolved yields no holders.
    const fs::path device = fs::canonical(devicePath, ec);
    if (ec)
        return holders;
    const std::string self = std::to_string(::getpid());
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", ec)) {
        const std::string pid = process.path().filename().string();
        // Only numeric entries are processes. This process is skipped so its own descriptor never
        // counts as a holder.
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self)
            continue;
        // Other users' descriptors are not readable: those holders stay unnamed.
        std::error_code fdError;
        for (const fs::directory_entry& fd :
             fs::directory_iterator(process.path() / "fd", fdError)) {
            std::error_code linkError;
            if (fs::read_symlink(fd.path(), linkError) != device)
                continue;
            std::string name;
            std::getline(std::ifstream(process.path() / "comm"), name);
            holders.push_back((name.empty() ? std::string("?") : name) + " (pid " + pid + ")");
            // One entry per process, however many descriptors it has on the device.
            break;
        }
    }
    return holders;
}
