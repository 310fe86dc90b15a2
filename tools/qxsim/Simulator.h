#pragma once
// The simulated target: the QX-LINK adapter and the target's touch library on a pseudo-terminal.
//
// The pseudo-terminal's slave is registered as the link COM<n> in the ports folder, so the
// program and its tests open it like any serial port. The simulator answers the adapter
// commands (bytes below, multi-byte numbers little-endian):
//   0x70 code          PowerSelect      answered with one byte 0x06
//   "2STOP"            StopStream       stops the stream, answered with one byte 0x06
//   0x17               VersionQuery     answered with SimConfig::adapterText
//   0x31 b0 b1 b2 b3   SetTargetBaud    starts the stream (unless the rate is not the expected one)
// Every byte the host sends is kept in the received-byte log, in order.
//
// Frame values (no ramp): the channel with number c has BaseLine = baseLine + 10 * c and
// RawData = BaseLine + noise + the depth of every touch active on it; RawData2 = RawData + 1,
// BaseLine2 = BaseLine + 2, so that each array is told apart by a reader (all kept in 0..65535).
//
// Ramp mode proves that no frame was lost. A 64-bit counter c starts at 0 with the first data
// frame of the simulator's life and advances by one for every data frame produced, whether it
// was sent, dropped for lack of buffer space or spoiled by a fault (bad checksum, truncation).
// Pauses (silence, stopped stream) produce no frames and so leave no gap. For list position k:
//   RawData = RawData2 = (c + k) mod 65536,   BaseLine = BaseLine2 = SimConfig::baseLine.
// Touches still set the key-valid flags in ramp mode but do not change the values.
//
// Pacing never blocks: a frame that finds the pseudo-terminal's buffer full is dropped and
// counted, as a link without flow control loses it. A frame the buffer took only in part is
// finished before anything else is sent, so the stream never carries a torn frame by accident.

#include "tools/qxsim/FrameEncoder.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qxsim {

// A finger on a key: raises RawData of `channel` (a channel number, not a list position) by
// `depth` from `startMs` for `durationMs`, and sets its key-valid flag in the groups whose bit
// is set in `groups` (bit 0 = group 0, the last K bytes of the payload).
struct Touch
{
    int channel = 0;
    int64_t startMs = 0; // from the moment the stream first started
    int64_t durationMs = 500;
    int depth = 300;
    unsigned groups = 0x7;
};

enum class Pacing
{
    Rate,     // `frameRate` data frames per second
    LinkBaud, // back to back, as a line of `paceBaud` baud with 10 bits per byte
    Fast      // as fast as the reader takes them (waits for buffer space, never drops)
};

struct SimConfig
{
    int port = 0;         // COM number to register; 0 = lowest free from 3; -1 = register none
    std::string portsDir; // empty = the standard ports folder (see defaultPortsDir)
    FrameFormat format;
    Pacing pacing = Pacing::Rate;
    double frameRate = 100.0;
    uint32_t paceBaud = 1000000;
    uint32_t expectBaud = 0; // a SetTargetBaud with another rate starts no stream; 0 = any
    bool streamWithoutHandshake = false; // stream from the start, as a target without adapter
    bool ramp = false;
    int noise = 0; // RawData varies by up to +/- noise
    uint16_t baseLine = 1000;
    std::vector<Touch> touches;
    std::string adapterText = "QX-LINK V1.0";
    uint32_t seed = 1;
};

enum class CommandKind
{
    PowerSelect,
    StopStream,
    VersionQuery,
    SetTargetBaud,
    Unknown // a byte that starts no command, or a command broken off by another
};

struct Command
{
    CommandKind kind = CommandKind::Unknown;
    uint32_t value = 0; // power code or baud rate
    std::vector<uint8_t> bytes;
    std::chrono::steady_clock::time_point at{}; // when its last byte was read
};

struct SimStats
{
    uint64_t framesSent = 0;    // data frames put on the line (spoiled ones included)
    uint64_t framesDropped = 0; // data frames lost for lack of buffer space
    uint64_t bytesSent = 0;     // every byte put on the line: frames, replies, garbage
    uint64_t acksSent = 0;
    uint64_t baudMismatches = 0; // SetTargetBaud with a rate other than expectBaud
};

// $XDG_RUNTIME_DIR/quillon/ports, or /tmp/quillon-<uid>/ports without XDG_RUNTIME_DIR.
std::string defaultPortsDir();

class Simulator
{
public:
    explicit Simulator(SimConfig config = {});
    ~Simulator(); // stops, closes the pseudo-terminal and removes the link
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Creates the pseudo-terminal, registers the link and starts serving. False with `error`
    // set when the configuration is unusable or the port cannot be had.
    bool start(std::string* error = nullptr);
    void stop();

    int port() const;             // registered COM number, or -1
    std::string ptyPath() const;  // e.g. /dev/pts/7
    std::string linkPath() const; // <ports folder>/COM<n>, empty when none registered

    // Received-byte log and the commands read from it.
    std::vector<uint8_t> receivedBytes() const;
    std::vector<Command> commands() const;
    void clearLog();

    bool streaming() const;
    bool hungUp() const;
    SimStats stats() const;
    uint64_t rampCounter() const; // counter the next data frame gets

    FrameFormat format() const; // the one the next frame uses
    // Changes what the next frames declare and carry; false (and nothing changed) when invalid.
    bool setFormat(const FrameFormat& format, std::string* error = nullptr);
    void addTouch(const Touch& touch);
    // A touch starting now.
    void touchNow(int channel, int64_t durationMs, int depth = 300, unsigned groups = 0x7);

    // Faults and extras, taking effect in the serving thread at once.
    void silence(int64_t ms);     // the target sends nothing for ms (commands are still answered)
    void sendGarbage(size_t n);   // n random bytes that never form a frame header
    void badChecksums(int count); // the next count data frames carry a wrong checksum
    void truncateFrames(int count = 1); // the next count data frames are cut short
    void sendAck();                     // one acknowledgement frame
    // Exact bytes, between two frames (e.g. a frame at a chosen offset of the reader's buffer).
    void sendBytes(const std::vector<uint8_t>& bytes);
    void hangUp(); // closes the master side: the port is gone

    // Polls `done` until it holds or the time is up; `done` may call this object.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) const;
    bool waitForBytes(size_t count, std::chrono::milliseconds timeout) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qxsim
