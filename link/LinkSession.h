#pragma once

#include "link/RunSettings.h"

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>

class CQXSupport;

// The conversation with the adapter that frames a live run: the handshake that starts
// the stream, the stop sequence, and the reopen after silent reads. Runs on the worker
// thread, which alone touches the port during a run.
class LinkSession
{
public:
    // stop: the run's stop flag; the handshake gives up early when it is set.
    LinkSession(CQXSupport& device, const RunSettings& settings, const std::atomic<bool>& stop);

    // Opens the port and performs the handshake; true once a frame header was seen,
    // with the frame length learnt from it.
    bool connect();
    // StopStream, then the adapter's power-off code.
    void stop();
    // The recovery rule after the count-th consecutive empty read: false ends the run.
    // reopened tells whether the port was opened afresh.
    bool reconnect(int emptyReads, bool* reopened = nullptr);

    int frameLength() const { return m_frameLength; }
    // The adapter's reply to the version query when it names a QX-LINK, else empty.
    const QString& adapterText() const { return m_adapterText; }

    static constexpr int kHeaderAttempts = 10;
    static constexpr int kReadsPerAttempt = 5;
    static constexpr int kMinReplyBytes = 23;
    static constexpr int kProbeSize = 1024;
    static constexpr int kQuietReads = 3;    // empty reads answered by reading again
    static constexpr int kReopenedReads = 8; // beyond this many the run fails

private:
    void send(const uint8_t* bytes, int count);
    template <size_t N> void send(const std::array<uint8_t, N>& bytes)
    {
        send(bytes.data(), int(N));
    }
    void drain(int count);
    void startStream(); // user's power code with its reply, SetTargetBaud five times
    static void wait();

    CQXSupport& m_device;
    RunSettings m_settings;
    const std::atomic<bool>& m_stop;
    int m_frameLength = 0;
    QString m_adapterText;
};
