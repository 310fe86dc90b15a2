/*
 * Reads and writes INI files as a list of raw lines, so comments and layout survive a save.
 * sectionRange() finds a section's body and findEntry() finds a key in it; the getters and setters
 * all work on that list. save() writes a temporary file in the same folder and renames it over the
 * target. update() runs load, change and save while holding an flock on a separate .lock file, so
 * concurrent processes do not lose each other's changes.
 */
#include "support/ProfileFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Marks "no such section" in the first value returned by sectionRange().
constexpr size_t npos = static_cast<size_t>(-1);

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool sameName(const std::string& a, const std::string& b)
{
    // Compares names of equal length without regard to ASCII case, so "Ports" and "ports" match,
    // for sections and for keys.
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// "[name]" gives name; anything else is not a section header.
bool sectionName(const std::string& line, std::string& name)
{
    const std::string t = trimmed(line);
    // Text after ']' is ignored, so "[Ports] ; note" names Ports. A line without ']' is not a
    // header.
    if (t.size() < 2 || t.front() != '[')
        return false;
    const size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    name = trimmed(t.substr(1, close - 1));
    return true;
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 counts as failure, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

QXProfileFile::QXProfileFile(std::string path) : m_path(std::move(path)) {}

bool QXProfileFile::load()
{
    m_lines.clear();
    std::ifstream in(m_path, std::ios::binary);
    // A missing file loads as empty and succeeds. A file that exists but cannot be opened fails,
    // which keeps update() from overwriting it.
    if (!in) {
        std::error_code ec;
        return !std::filesystem::exists(m_path, ec);
    }
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // The byte order mark is stripped from the first line only.
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3); // UTF-8 byte order mark
        first = false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        m_lines.push_back(line);
    }
    // Reaching end of file is normal; only a read error (bad) fails.
    return !in.bad();
}

bool QXProfileFile::save() const
{
    const std::filesystem::path target(m_path);
    std::error_code ec;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    std::string text;
    for (const std::string& line : m_lines)
        text += line + "\n";
    // A temporary file beside the target keeps rename on the same file system, so readers see
    // either the old file or the new one. Lines are joined with \n, so CRLF files are written back
    // with LF.
    std::string temp = m_path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // fsync runs before rename so the new content is on disk when it takes the target's name.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temp.c_str(), m_path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Returns [first, end) for the body of the first section whose name matches: the line after its
// header up to the next header or the end of the file. A later duplicate section is never reached.
// Lines [A], x=1, [Ports], COM=3, blank give {3, 5}; a missing section gives {npos, size}.
std::pair<size_t, size_t> QXProfileFile::sectionRange(const std::string& section) const
{
    size_t first = npos;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        std::string name;
        if (!sectionName(m_lines[i], name))
            continue;
        if (first != npos)
            return {first, i};
        if (sameName(name, section))
            first = i + 1;
    }
    return {first, m_lines.size()};
}

bool QXProfileFile::findEntry(const std::string& section, const std::string& key,
                              Entry& entry) const
{
    const auto [first, end] = sectionRange(section);
    if (first == npos)
        return false;
    for (size_t i = first; i < end; ++i) {
        const size_t eq = m_lines[i].find('=');
        if (eq == std::string::npos)
            continue;
        const std::string name = trimmed(m_lines[i].substr(0, eq));
        if (!sameName(name, key))
            continue;
        std::string value = trimmed(m_lines[i].substr(eq + 1));
        // Matching quotes are stripped, so 'COM3' and "COM3" both read as COM3.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // The key is kept as written in the file, so setString() rewrites it with its original
        // case.
        entry = {i, name, value};
        return true;
    }
    return false;
}

std::string QXProfileFile::getString(const std::string& section, const std::string& key,
                                     const std::string& fallback) const
{
    Entry entry;
    return findEntry(section, key, entry) ? entry.value : fallback;
}

int QXProfileFile::getInt(const std::string& section, const std::string& key, int fallback) const
{
    Entry entry;
    if (!findEntry(section, key, entry))
        return fallback;
    // strtol reads leading digits only: "12abc" gives 12, and "abc" gives 0 rather than fallback,
    // which is used only when the key is missing.
    return static_cast<int>(std::strtol(entry.value.c_str(), nullptr, 10));
}

bool QXProfileFile::contains(const std::string& section, const std::string& key) const
{
    Entry entry;
    return findEntry(section, key, entry);
}

void QXProfileFile::setString(const std::string& section, const std::string& key,
                              const std::string& value)
{
    Entry entry;
    if (findEntry(section, key, entry)) {
        // The line is rewritten as key=value, which drops its old spacing and quotes.
        m_lines[entry.line] = entry.key + "=" + value;
        return;
    }
    auto [first, end] = sectionRange(section);
    if (first == npos) {
        // A new section is separated from earlier text by one blank line.
        if (!m_lines.empty() && !trimmed(m_lines.back()).empty())
            m_lines.emplace_back();
        m_lines.push_back("[" + section + "]");
        m_lines.push_back(key + "=" + value);
        return;
    }
    // After the section's last non-blank line, so the blank line before the next one stays.
    size_t at = end;
    // Lines [S], a=1, blank, blank give first 1 and end 4; at steps back to 2, so the new key goes
    // right after a=1.
    while (at > first && trimmed(m_lines[at - 1]).empty())
        --at;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), key + "=" + value);
}

void QXProfileFile::setInt(const std::string& section, const std::string& key, int value)
{
    setString(section, key, std::to_string(value));
}

std::vector<std::string> QXProfileFile::keys(const std::string& section) const
{
    std::vector<std::string> names;
    const auto [first, end] = sectionRange(section);
    if (first == npos)
        return names;
    for (size_t i = first; i < end; ++i) {
        const size_t eq = m_lines[i].find('=');
        if (eq != std::string::npos)
            names.push_back(trimmed(m_lines[i].substr(0, eq)));
    }
    return names;
}

bool QXProfileFile::update(const std::string& path,
                           const std::function<void(QXProfileFile&)>& change)
{
    std::error_code ec;
    const std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    // The lock lives on a file of its own: the profile itself is replaced by rename.
    const std::string lockPath = path + ".lock";
    // The lock file is private to the user (0600).
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0)
        return false;
    // The call blocks until the lock is free and retries after EINTR. Closing lockFd releases the
    // lock, and that happens only after save() has renamed the file.
    while (::flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
    }
    QXProfileFile file(path);
    // If load fails, change never runs and the file stays as it was.
    bool ok = file.load();
    if (ok) {
        change(file);
        ok = file.save();
    }
    ::close(lockFd);
    return ok;
}
