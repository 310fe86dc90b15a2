#pragma once

#include "support/OpenFailure.h"

#include <cstdint>
#include <string>

// One serial port in its plain synchronous form: every read and write is one blocking call
// bounded by the port time-outs. A failed read or write (a far end that hung up, an unplugged
// adapter) closes the port, so a lost link shows as a closed port to every later call.
// Calls on one engine must not overlap; the engine takes no lock.
class CSerialEngine
{
public:
    static constexpr int32_t kMinPort = 1;
    static constexpr int32_t kMaxPort = 1024;
    static constexpr int kReadIntervalMs = 100;
    static constexpr int kReadTotalMs = 250;
    static constexpr int kWriteTotalMs = 250;

    CSerialEngine();
    virtual ~CSerialEngine();
    CSerialEngine(const CSerialEngine&) = delete;
    CSerialEngine& operator=(const CSerialEngine&) = delete;

    // Opens port (1..1024, mapped to its device node by port discovery) at baud with 8N1.
    // An engine that holds a port closes it first. A port held by another program fails.
    bool OpenPort(int32_t port, uint32_t baud);
    void ClosePort(uint32_t waitMs = 500);
    bool IsOpen() const { return m_fd >= 0; }

    // Returns when count bytes arrived, 250 ms passed since the call, or 100 ms passed
    // between two bytes. 0 when closed or count is 0.
    uint32_t ReadBytes(uint8_t* buffer, uint32_t count);
    // Returns the bytes written within 250 ms. 0 when closed or count is 0.
    uint32_t WriteBytes(const uint8_t* data, uint32_t count);
    // Flags as QXPurge in QXSupport.h.
    bool Purge(uint32_t flags);

    bool ApplyLineSettings(uint32_t baud);
    bool ApplyBuffersAndTimeouts();

    int32_t PortNumber() const { return m_port; }
    const std::string& DevicePath() const { return m_devicePath; }
    // Why the last OpenPort failed; Kind::None after a successful one.
    const QXOpenFailure& LastOpenFailure() const { return m_openFailure; }
    uint32_t BytesReceived() const { return m_received; }
    uint32_t BytesSent() const { return m_sent; }

private:
    bool OpenPath(const std::string& devicePath, int32_t port, uint32_t baud);
    bool failOpen(int error);
    bool failAndClose(const char* what);
    void reportLineErrors();

    int m_fd = -1;
    int32_t m_port = -1;
    std::string m_devicePath;
    QXOpenFailure m_openFailure;
    uint32_t m_received = 0;
    uint32_t m_sent = 0;
    // Line error counts seen so far (frame, overrun, parity, break); only real UARTs have them.
    uint32_t m_lineErrors = 0;
};
