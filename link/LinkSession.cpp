/*
 * Drives the adapter through the start, stop and recovery of a live run. connect opens the port,
 * settles the adapter with the handshake power code and a stop, reads its version reply, starts
 * the stream, then probes reads until a frame header appears. reconnect maps the count of
 * consecutive empty reads to reading again, a reopen and restart, or giving up.
 */
#include "link/LinkSession.h"

#include "link/LinkProtocol.h"
#include "support/QXSupport.h"

#include <chrono>
#include <cstring>
#include <thread>

using namespace LinkProtocol;

LinkSession::LinkSession(CQXSupport& device, const RunSettings& settings,
                         const std::atomic<bool>& stop)
    : m_device(device), m_settings(settings), m_stop(stop)
{
}

void LinkSession::wait()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(kCommandWaitMs));
}

void LinkSession::send(const uint8_t* bytes, int count)
{
    m_device.SendCmd(bytes, uint32_t(count));
}

// Replies to the power and stop commands are read only to clear them off the line.
void LinkSession::drain(int count)
{
    uint8_t reply[4] = {};
    m_device.ReadData(reply, uint32_t(count));
}

void LinkSession::startStream()
{
    send(powerSelect(powerCode(m_settings.powerChoice)));
    drain(4);
    // SetTargetBaud goes out five times, and no reply is read for it.
    for (int i = 0; i < 5; ++i)
        send(setTargetBaud(m_settings.baud));
}

bool LinkSession::connect()
{
    m_frameLength = 0;
    m_adapterText.clear();
    if (!m_device.OpenDevice(uint32_t(m_settings.port), m_settings.baud))
        return false;
    wait();
    send(powerSelect(kPowerHandshake));
    drain(1);
    wait();
    send(stopStream());
    drain(1);
    wait();

    // Purging first keeps leftover replies to the earlier commands out of the version reply.
    m_device.Purge(QXPurge::All);
    send(versionQuery());
    char reply[kProbeSize + 1] = {};
    if (m_device.ReadData(reinterpret_cast<uint8_t*>(reply), kProbeSize) > 0) {
        const QString text = QString::fromLocal8Bit(reply, qsizetype(strnlen(reply, 260)));
        if (text.contains(QLatin1String("QX-LINK")))
            m_adapterText = text;
    }

    startStream();
    wait();

    uint8_t probe[kProbeSize];
    // Up to 10 attempts of up to 5 reads each. An attempt ends early on a read of at least
    // kMinReplyBytes, and a stop request ends the handshake before any read.
    for (int attempt = 0; attempt < kHeaderAttempts; ++attempt) {
        for (int read = 0; read < kReadsPerAttempt; ++read) {
            if (m_stop)
                return false;
            std::memset(probe, 0, sizeof probe);
            const int32_t got = m_device.ReadData(probe, kProbeSize);
            if (got < 0)
                return false; // the port is gone; no read can find a header now
            if (got >= kMinReplyBytes)
                break;
        }
        // The whole zeroed buffer is searched, as the first frame may end past the bytes read.
        const int at = findHeader(probe, kProbeSize);
        if (at >= 0) {
            // A length byte of 0x30 at the header gives a frame length of 52.
            m_frameLength = probe[at + kHeaderSize] + kEnvelopeExtra;
            return true;
        }
    }
    return false;
}

void LinkSession::stop()
{
    send(stopStream());
    wait();
    send(powerSelect(kPowerOff));
}

bool LinkSession::reconnect(int emptyReads, bool* reopened)
{
    if (reopened)
        *reopened = false;
    if (emptyReads > kReopenedReads)
        return false;
    // Up to 3 empty reads: read again. From 4 to 8: reopen and restart. From 9 up: the run ends.
    if (emptyReads <= kQuietReads)
        return true;
    wait();
    m_device.CloseDevice();
    if (!m_device.OpenDevice(uint32_t(m_settings.port), m_settings.baud))
        return false;
    if (reopened)
        *reopened = true;
    wait();
    // The restart stops the stream and powers off before startStream, without repeating the
    // version query or the header probe.
    send(stopStream());
    drain(1);
    wait();
    send(powerSelect(kPowerOff));
    startStream();
    wait();
    return true;
}
