#include "tools/qxsim/PortLink.h"
#include "support/PortDiscovery.h"
#include "support/PortOwner.h"
#include "tools/qxsim/Simulator.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qxsim {

namespace {

std::string linkPathFor(const std::string& dir, int port)
{
    return dir + "/COM" + std::to_string(port);
}

std::string readLink(const std::string& path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
    return n < 0 ? std::string() : std::string(buffer, size_t(n));
}

bool isDangling(const std::string& path)
{
    struct stat linkStat
    {
    };
    struct stat targetStat
    {
    };
    return ::lstat(path.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode) &&
           ::stat(path.c_str(), &targetStat) != 0;
}

} // namespace

std::string defaultPortsDir()
{
    // The folder port discovery reads: one rule for both sides.
    return qxPortsFolder();
}

bool PortLink::create(const std::string& dir, int port, const std::string& target,
                      std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    remove();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return fail("cannot create the ports folder " + dir + ": " + ec.message());
    // Links in a folder another user controls could be pointed at that user's terminal.
    if (const std::string why = qxUnsafePortsFolder(dir, false); !why.empty())
        return fail("unsafe ports folder: " + why);
    // Only the user's own programs look into it.
    ::chmod(dir.c_str(), 0700);
    // Links of simulators that were killed hard would otherwise hold their numbers.
    qxRemoveStaleLinks(dir);

    if (port > 0) {
        const std::string path = linkPathFor(dir, port);
        if (isDangling(path)) {
            // Replace the stale link in one step, so nobody ever sees the port missing.
            const std::string temp = path + ".new" + std::to_string(::getpid());
            ::unlink(temp.c_str());
            if (::symlink(target.c_str(), temp.c_str()) != 0 ||
                ::rename(temp.c_str(), path.c_str()) != 0) {
                ::unlink(temp.c_str());
                return fail("cannot replace the stale link " + path + ": " + std::strerror(errno));
            }
        } else if (::symlink(target.c_str(), path.c_str()) != 0) {
            if (errno == EEXIST)
                return fail("COM" + std::to_string(port) + " is already in use (" + path + ")");
            return fail("cannot create " + path + ": " + std::strerror(errno));
        }
        m_port = port;
    } else {
        // symlink() fails on an existing name, so two simulators never take the same number;
        // numbers of other present ports (a USB adapter) are left to them.
        std::vector<uint32_t> present;
        for (const QXPortInfo& info : qxEnumeratePorts())
            present.push_back(info.number);
        for (int n = 3; n < 1000 && m_port < 0; ++n) {
            if (std::find(present.begin(), present.end(), uint32_t(n)) != present.end())
                continue;
            if (::symlink(target.c_str(), linkPathFor(dir, n).c_str()) == 0)
                m_port = n;
            else if (errno != EEXIST)
                return fail("cannot create a link in " + dir + ": " + std::strerror(errno));
        }
        if (m_port < 0)
            return fail("no free port number in " + dir);
    }
    m_path = linkPathFor(dir, m_port);
    m_target = target;
    // The record lets every reader tell this link from one left by a simulator that was
    // killed, whose terminal name another program may have by now.
    if (!qxWriteLinkOwner(m_path)) {
        const std::string why = "cannot write the owner record of " + m_path;
        remove();
        return fail(why);
    }
    return true;
}

void PortLink::remove()
{
    if (m_port < 0)
        return;
    if (readLink(m_path) == m_target) {
        ::unlink(qxOwnerRecordPath(m_path).c_str());
        ::unlink(m_path.c_str());
    }
    m_port = -1;
    m_path.clear();
    m_target.clear();
}

} // namespace qxsim
