/*
 * Manages owner records for links in the ports folder. qxWriteLinkOwner writes the caller's pid,
 * its start time from /proc and the link's inode to a text file beside the link. qxLinkOwner
 * accepts a record only while that inode still matches the link, then checks the pid against the
 * recorded start time. qxRemoveStaleLinks applies this verdict to a whole folder, but only after
 * qxUnsafePortsFolder has accepted the folder.
 */
#include "support/PortOwner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <signal.h>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".owner";

// The fields are written and read in this order, separated by blanks.
struct OwnerRecord
{
    long long pid = 0;
    unsigned long long startTime = 0;
    unsigned long long linkInode = 0;
};

// The start time of a running process in clock ticks since boot (field 22 of
// /proc/<pid>/stat); nothing for a process that has ended, a zombie waiting for its
// parent included.
std::optional<unsigned long long> startTimeOf(long long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return std::nullopt;
    // The command name (field 2) may hold blanks and parentheses: count from its end.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    std::string field;
    // The fields after ')' begin with field 3, the state. Z (zombie) and X (dead) count as ended.
    if (!(fields >> state) || state == "Z" || state == "X")
        return std::nullopt;
    // Each pass overwrites field, so after the pass for 22 it holds the start time. A line that is
    // too short yields nothing.
    for (int i = 4; i <= 22; ++i) {
        if (!(fields >> field))
            return std::nullopt;
    }
    try {
        return std::stoull(field);
    } catch (...) {
        return std::nullopt;
    }
}

// lstat reports the link's own inode, which changes when the link is replaced, not the inode of
// its target.
std::optional<unsigned long long> linkInode(const std::string& linkPath)
{
    struct stat st;
    if (::lstat(linkPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return std::nullopt;
    return st.st_ino;
}

std::optional<OwnerRecord> readRecord(const std::string& recordPath)
{
    std::ifstream in(recordPath);
    OwnerRecord record;
    // A pid of zero or less is refused, because kill with such a pid addresses process groups
    // rather than one process.
    if (!(in >> record.pid >> record.startTime >> record.linkInode) || record.pid <= 0)
        return std::nullopt;
    return record;
}

bool ownerAlive(const OwnerRecord& record)
{
    // Signal 0 only probes. ESRCH means there is no such process; other errors, such as EPERM for
    // another user's process, still go on to the start-time check.
    if (::kill(pid_t(record.pid), 0) != 0 && errno == ESRCH)
        return false;
    const std::optional<unsigned long long> start = startTimeOf(record.pid);
    // Matching start times tell the recorded process apart from a later one that was given the
    // same pid.
    return start && *start == record.startTime;
}

bool isComLinkName(const std::string& name)
{
    // Matches COM followed by one or more digits: COM12 matches, but COM, COM1a and COM12.owner do
    // not.
    return name.size() > 3 && name.compare(0, 3, "COM") == 0 &&
           name.find_first_not_of("0123456789", 3) == std::string::npos;
}

} // namespace

std::string qxOwnerRecordPath(const std::string& linkPath)
{
    return linkPath + std::string(kSuffix);
}

bool qxWriteLinkOwner(const std::string& linkPath)
{
    const std::optional<unsigned long long> inode = linkInode(linkPath);
    const std::optional<unsigned long long> start = startTimeOf(::getpid());
    if (!inode || !start)
        return false;
    const std::string text = std::to_string(::getpid()) + " " + std::to_string(*start) + " " +
                             std::to_string(*inode) + "\n";
    // Written whole under a temporary name and renamed: a reader never sees half a record.
    const std::string record = qxOwnerRecordPath(linkPath);
    // The pid in the temporary name keeps two processes recording the same link from writing the
    // same file.
    const std::string temp = record + "." + std::to_string(::getpid());
    FILE* file = std::fopen(temp.c_str(), "w");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose is checked because buffered data is only written then. On any failure the old record
    // stays and the temporary file is removed.
    if (std::fclose(file) != 0 || !written || std::rename(temp.c_str(), record.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

QXLinkOwner qxLinkOwner(const std::string& linkPath)
{
    const std::optional<OwnerRecord> record = readRecord(qxOwnerRecordPath(linkPath));
    // A missing link, or a different inode, means the record belongs to an earlier link of this
    // name, so this link counts as having no record.
    if (!record || linkInode(linkPath) != record->linkInode)
        return QXLinkOwner::None;
    return ownerAlive(*record) ? QXLinkOwner::Alive : QXLinkOwner::Gone;
}

void qxRemoveStaleLinks(const std::string& folder)
{
    // Nothing is removed from a folder that fails the check, including the mode check.
    if (!qxUnsafePortsFolder(folder, true).empty())
        return;
    std::vector<std::string> links;
    std::vector<std::string> records;
    std::error_code ec;
    // With ec, a missing or unreadable folder yields no entries instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (isComLinkName(name))
            links.push_back(entry.path().string());
        else if (name.ends_with(kSuffix))
            records.push_back(entry.path().string());
    }
    // Links first: their records tell whether they are stale.
    for (const std::string& link : links) {
        // Only Gone links are removed; None and Alive links stay.
        if (qxLinkOwner(link) == QXLinkOwner::Gone)
            ::unlink(link.c_str());
    }
    for (const std::string& record : records) {
        const std::optional<OwnerRecord> owner = readRecord(record);
        // A record is removed once its owner has ended, whatever became of its link. A record that
        // cannot be read is kept.
        if (owner && !ownerAlive(*owner))
            ::unlink(record.c_str());
    }
}

std::string qxUnsafePortsFolder(const std::string& dir, bool checkMode)
{
    // Dropping a trailing separator makes parent_path() the containing folder: /a/b/ becomes /a/b,
    // whose parent is /a.
    fs::path path = fs::path(dir).lexically_normal();
    if (!path.has_filename())
        path = path.parent_path();
    for (const fs::path& folder : {path, path.parent_path()}) {
        struct stat info;
        // lstat does not follow a symlink, so a symlink standing in for either folder fails the
        // S_ISDIR test.
        if (::lstat(folder.c_str(), &info) != 0)
            return folder.string() + ": " + std::strerror(errno);
        if (!S_ISDIR(info.st_mode))
            return folder.string() + " is not a folder";
        if (info.st_uid != ::getuid() && info.st_uid != 0)
            return folder.string() + " belongs to another user";
        // Only the folder itself is mode-checked; its parent only needs the right owner.
        if (checkMode && folder == path && (info.st_mode & (S_IWGRP | S_IWOTH)))
            return folder.string() + " is writable by others";
    }
    return {};
}
