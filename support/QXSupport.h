#pragma once

#include "support/OpenFailure.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSerialEngine;

// Flags of CQXSupport::Purge, with the values of the Windows purge flags the callers were
// written against. Clearing drops the bytes waiting in that direction; aborting ends an
// operation in progress, which the synchronous engine never leaves behind.
namespace QXPurge {
inline constexpr uint32_t TxAbort = 0x0001;
inline constexpr uint32_t RxAbort = 0x0002;
inline constexpr uint32_t TxClear = 0x0004;
inline constexpr uint32_t RxClear = 0x0008;
inline constexpr uint32_t All = TxAbort | RxAbort | TxClear | RxClear;
} // namespace QXPurge

// The program's answers to the update check. Both are called on the check's own thread; the
// program routes them to its UI thread and blocks until answered. They must stay callable
// for as long as a check may run (the check does not hold the CQXSupport object).
struct QXUpdateHooks
{
    // Shows a system-modal Yes/No question; true for Yes. Unset: the check asks nothing.
    std::function<bool(const std::string& question)> askYesNo;
    // Opens an address with the shell (verb "open"). Unset: nothing is opened.
    std::function<void(const std::string& address)> openUrl;
    // The text to show for one of the check's own texts (context "QXUpdateCheck"), which
    // may hold "%1" and "%2". Unset: the texts are shown as written (Chinese).
    std::function<std::string(const char* text)> translate;
};

// The device access object: the only door to the serial link. Texts are UTF-8. Every buffer
// is owned by the caller; nothing allocated here is freed by the caller or the other way round.
// Calls on one object come from one thread at a time; the object takes no lock.
class CQXSupport
{
public:
    CQXSupport();
    ~CQXSupport();
    CQXSupport(const CQXSupport&) = delete;
    CQXSupport& operator=(const CQXSupport&) = delete;

    // Module folder = folder of the module that a dlopen() handle names; nullptr names the
    // running executable.
    void SetModuleHandle(void* module);
    // Module folder given directly (headless tools and tests); a trailing '/' is added.
    void SetModuleFolder(const std::string& folder);
    void SetLogName(const std::string& path);
    // Appends "HH:MM:SS <--> message\r\n" to the log ("QXSupport.txt" in the module folder
    // until SetLogName); messages are cut at 1024 bytes. Failures are silent.
    void LOG(const char* format, ...) __attribute__((format(printf, 2, 3)));
    std::string GetModuleFilePath() const;
    std::string GetLastErrorMsg() const;

    // Rebuilds the list of present ports (see PortDiscovery.h) and returns its size.
    uint32_t FindPortLst();
    const std::vector<uint32_t>& PortList() const { return m_portList; }

    // True at once if a port is open; otherwise opens the first port FindPortLst finds.
    bool OpenDevice(uint32_t baud);
    // True at once if a port is open (whatever port is asked for; it stays open). Port 0 and
    // ports above 1024 fail. 8N1, 100 ms between bytes, 250 ms per read and write, purged.
    bool OpenDevice(uint32_t port, uint32_t baud);
    // True only if all count bytes were written (0 bytes count as written). False when closed.
    bool SendCmd(const uint8_t* data, uint32_t count);
    // Bytes read (0 on time-out or a failed read, which closes the port); -1 when closed.
    int32_t ReadData(uint8_t* buffer, uint32_t count);
    // Up to tries reads, each asking for the bytes still missing; true once count bytes are in.
    bool WaitData(uint8_t* buffer, uint32_t count, uint32_t tries);
    bool Purge(uint32_t flags);
    void CloseDevice();
    bool IsOpen() const;
    // Why the last OpenDevice failed (Kind::None after one that succeeded).
    QXOpenFailure LastOpenFailure() const;
    // The port number of the open port, or of the last one opened; -1 before any open.
    int32_t OpenPortNumber() const;

    // "<WndTxt> V<Version>" from section "SET" of "set.dll" in the module folder.
    std::string GetWndTxt();

    // The update check: WebCheckVersion runs it on its own thread and returns at once;
    // CheckVersionThreadProc is its body and may be called directly (it blocks).
    void SetUpdateHooks(QXUpdateHooks hooks);
    void WebCheckVersion();
    static unsigned CheckVersionThreadProc(void* object);

private:
    // Fetches address and sets output to the length characters after the first occurrence
    // of key (empty if absent). 0 when a page was requested, -1 when the request failed.
    static int32_t GetHtml(int32_t length, const std::string& address, const std::string& key,
                           std::string& output);
    friend struct QXUpdateCheck;

    std::vector<uint32_t> m_portList;
    std::unique_ptr<CSerialEngine> m_engine;
    QXOpenFailure m_openFailure;
    std::string m_logPath;
    std::string m_moduleFolder;
    std::string m_lastErrorMsg;
    QXUpdateHooks m_updateHooks;
};
