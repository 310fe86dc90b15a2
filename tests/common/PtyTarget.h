#pragma once

#include "support/PortDiscovery.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// The far end of a serial link for tests: a pseudo-terminal whose slave side is registered
// as COM<port> in the ports folder, the way the simulator registers itself. The test plays
// the target on the master side.
class PtyTarget
{
public:
    explicit PtyTarget(uint32_t port) : m_port(port)
    {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        m_slavePath = name;
        qxRegisterPortLink(port, m_slavePath);
    }
    ~PtyTarget()
    {
        hangUp();
        if (m_slave >= 0)
            ::close(m_slave);
        qxUnregisterPortLink(m_port, m_slavePath);
    }
    PtyTarget(const PtyTarget&) = delete;
    PtyTarget& operator=(const PtyTarget&) = delete;

    bool valid() const { return m_master >= 0; }
    uint32_t port() const { return m_port; }
    const std::string& slavePath() const { return m_slavePath; }
    // A descriptor of the slave side, to look at the line settings the engine applied.
    int slaveFd() const { return m_slave; }

    void send(const std::vector<uint8_t>& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return;
            done += static_cast<size_t>(n);
        }
    }
    // Sends bytes after a pause, from another thread, while the test is blocked in a read.
    void sendLater(int delayMs, std::vector<uint8_t> bytes)
    {
        join();
        m_sender = std::thread([this, delayMs, bytes] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            send(bytes);
        });
    }
    void join()
    {
        if (m_sender.joinable())
            m_sender.join();
    }
    // Everything the engine wrote, waiting up to timeoutMs for the first byte.
    std::vector<uint8_t> received(int timeoutMs = 300)
    {
        std::vector<uint8_t> bytes;
        pollfd p{m_master, POLLIN, 0};
        while (::poll(&p, 1, bytes.empty() ? timeoutMs : 50) > 0) {
            uint8_t chunk[4096];
            const ssize_t n = ::read(m_master, chunk, sizeof chunk);
            if (n <= 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        return bytes;
    }
    // The far end goes away, as when the simulator ends or an adapter is unplugged.
    void hangUp()
    {
        join();
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    uint32_t m_port;
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::thread m_sender;
};
