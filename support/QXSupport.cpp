/*
 * Wraps one owned CSerialEngine and a module folder that serves as the base for the log file and
 * the "set.dll" settings file. Opening by baud alone rescans the ports and opens the first one
 * found. Opening by number checks the range and then hands off to the engine. Both copy the
 * engine's failure reason afterwards. Reads and writes go straight to the engine, and a closed
 * port shows up as a failed result.
 */
#include "support/QXSupport.h"

#include "support/PortDiscovery.h"
#include "support/ProfileFile.h"
#include "support/SerialEngine.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

namespace {

constexpr size_t kLogMessageBytes = 1024;

// Keeps the trailing slash so file names can be appended directly: "/opt/app/bin" gives
// "/opt/app/", and a name without a slash gives "".
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string executablePath()
{
    char path[4096];
    // A failed readlink gives an empty folder, so later file names become relative to the working
    // directory.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// Cuts text to at most limit bytes without splitting a UTF-8 sequence.
void cutUtf8(std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return;
    size_t end = limit;
    // Steps back over continuation bytes (10xxxxxx) so the cut lands on a lead byte. For example,
    // "abcd" followed by a 3-byte character at 4..6 with limit 5: text[5] is a continuation byte,
    // end drops to 4, and the result is "abcd".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

} // namespace

CQXSupport::CQXSupport()
    : m_engine(std::make_unique<CSerialEngine>()), m_moduleFolder(folderOf(executablePath()))
{
}

CQXSupport::~CQXSupport() = default;

void CQXSupport::SetModuleHandle(void* module)
{
    if (module == nullptr) {
        m_moduleFolder = folderOf(executablePath());
        return;
    }
    // An empty l_name is what the main program's handle reports, hence the fallback below.
    link_map* map = nullptr;
    if (::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
        m_moduleFolder = folderOf(map->l_name);
    else
        m_moduleFolder = folderOf(executablePath()); // the main program's own handle
}

void CQXSupport::SetModuleFolder(const std::string& folder)
{
    m_moduleFolder = folder;
    if (!m_moduleFolder.empty() && m_moduleFolder.back() != '/')
        m_moduleFolder += '/';
}

void CQXSupport::SetLogName(const std::string& path)
{
    m_logPath = path;
}

void CQXSupport::LOG(const char* format, ...)
{
    if (format == nullptr)
        return;
    std::string message(kLogMessageBytes, '\0');
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(message.data(), message.size(), format, args);
    va_end(args);
    if (n < 0)
        return;
    // vsnprintf returns the length it wanted, not what it wrote; n = 2000 keeps only the 1023
    // bytes actually in the buffer.
    message.resize(std::min(static_cast<size_t>(n), kLogMessageBytes - 1));
    cutUtf8(message, kLogMessageBytes - 1);

    // Fixed at the first message, so a later SetModuleFolder does not move an already chosen log.
    if (m_logPath.empty())
        m_logPath = m_moduleFolder + "QXSupport.txt";
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%H:%M:%S <--> ", &local);
    const std::string line = stamp + message + "\r\n";
    // One append-mode write per line, so lines of several writers never interleave.
    const int fd = ::open(m_logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

std::string CQXSupport::GetModuleFilePath() const
{
    return m_moduleFolder;
}

std::string CQXSupport::GetLastErrorMsg() const
{
    return m_lastErrorMsg;
}

uint32_t CQXSupport::FindPortLst()
{
    m_portList.clear();
    for (const QXPortInfo& port : qxEnumeratePorts()) {
        // Ports whose friendly name yields no number are skipped.
        if (const std::optional<uint32_t> n = qxPortFromFriendlyName(port.friendlyName))
            m_portList.push_back(*n);
    }
    return static_cast<uint32_t>(m_portList.size());
}

bool CQXSupport::OpenDevice(uint32_t baud)
{
    if (m_engine->IsOpen())
        return true;
    if (FindPortLst() == 0) {
        m_openFailure = qxDescribeOpenFailure({}, ENOENT);
        return false;
    }
    return OpenDevice(m_portList.front(), baud);
}

bool CQXSupport::OpenDevice(uint32_t port, uint32_t baud)
{
    if (m_engine->IsOpen())
        return true;
    if (port == 0 || port > static_cast<uint32_t>(CSerialEngine::kMaxPort)) {
        // also keeps the number within the engine's signed range
        m_openFailure = qxDescribeOpenFailure({}, ENOENT);
        return false;
    }
    const bool opened = m_engine->OpenPort(static_cast<int32_t>(port), baud);
    // Copied after every attempt, so a success resets the reason the engine keeps.
    m_openFailure = m_engine->LastOpenFailure();
    return opened;
}

QXOpenFailure CQXSupport::LastOpenFailure() const
{
    return m_openFailure;
}

bool CQXSupport::SendCmd(const uint8_t* data, uint32_t count)
{
    if (!m_engine->IsOpen())
        return false;
    if (count == 0)
        return true;
    // A write cut short by the engine's 250 ms time-out counts as a failure.
    return m_engine->WriteBytes(data, count) == count;
}

int32_t CQXSupport::ReadData(uint8_t* buffer, uint32_t count)
{
    if (!m_engine->IsOpen())
        return -1;
    return static_cast<int32_t>(m_engine->ReadBytes(buffer, count));
}

bool CQXSupport::WaitData(uint8_t* buffer, uint32_t count, uint32_t tries)
{
    if (buffer == nullptr || count == 0 || !m_engine->IsOpen())
        return false;
    uint32_t got = 0;
    for (uint32_t i = 0; i < tries; ++i) {
        // Each try appends after the bytes already received. With tries = 0 nothing is read and
        // the result is false; each try may wait up to 250 ms.
        got += m_engine->ReadBytes(buffer + got, count - got);
        if (got == count)
            return true;
        if (!m_engine->IsOpen())
            return false; // the link is gone: further reads cannot complete it
    }
    return false;
}

bool CQXSupport::Purge(uint32_t flags)
{
    return m_engine->Purge(flags);
}

void CQXSupport::CloseDevice()
{
    // The engine's ClosePort ignores its wait argument.
    m_engine->ClosePort(500);
}

bool CQXSupport::IsOpen() const
{
    return m_engine->IsOpen();
}

int32_t CQXSupport::OpenPortNumber() const
{
    return m_engine->PortNumber();
}

std::string CQXSupport::GetWndTxt()
{
    // The load result is ignored: a missing file leaves both values empty, giving " V".
    QXProfileFile settings(m_moduleFolder + "set.dll");
    settings.load();
    std::string caption = settings.getString("SET", "WndTxt");
    std::string version = settings.getString("SET", "Version");
    // Each value is cut to 259 bytes on a character boundary.
    cutUtf8(caption, 259);
    cutUtf8(version, 259);
    return caption + " V" + version;
}
