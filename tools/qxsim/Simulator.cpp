/*
 * Plays the adapter and the touch target on a pseudo-terminal. Public Simulator methods may be
 * called from any thread: they change Impl under its mutex and wake the serving thread through an
 * eventfd. The serving thread's loop in run() applies requests (hang-up, silence, queued extra
 * bytes, a new format), flushes pending output, produces the data frames that are due, then polls
 * the master and the eventfd with a timeout from nextTimeoutMs. Bytes read from the master are
 * parsed into commands, logged and answered by handle(). Paced output goes through a LinePacer,
 * which tracks when the simulated line is free. start() creates the terminal, the optional COM
 * link and the thread; stop() joins the thread before releasing them.
 */
#include "tools/qxsim/Simulator.h"
#include "tools/qxsim/CommandParser.h"
#include "tools/qxsim/LinePacer.h"
#include "tools/qxsim/PortLink.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <random>
#include <sys/eventfd.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace qxsim {

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// This is the single-byte reply to PowerSelect and StopStream.
constexpr uint8_t ReplyByte = 0x06;
// A stalled paced stream resumes at its rate instead of bursting to catch up.
constexpr auto MaxLag = LinePacer::MaxLag;
// Frames made in one go in fast mode before commands are looked at again.
constexpr int FastBurst = 64;
// After a write makes no progress, the thread waits this long before asking poll for POLLOUT
// again.
constexpr auto RetryWrite = Millis(5);

// The descriptor is set to -1, so a second call on the same descriptor does nothing.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

struct Simulator::Impl
{
    SimConfig config;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::thread thread;

    int master = -1;
    int slaveHold = -1; // keeps the slave open so the master never reads a hang-up between users
    int wake = -1;
    std::string ptyName;
    PortLink link;

    // Shared with callers, under `mutex`.
    std::vector<uint8_t> received;
    // Every command parsed, with its arrival time, kept until clearLog().
    std::vector<Command> commands;
    SimStats stats;
    bool streaming = false;
    bool hungUp = false;
    bool quit = false;
    bool hangUpRequested = false;
    // This is set by setFormat and applied by the serving thread at the top of its next loop pass.
    std::optional<FrameFormat> newFormat;
    std::vector<Touch> touches;
    std::deque<uint8_t> extras; // acks and garbage asked for, not yet queued
    int64_t silenceMs = 0;
    int badChecksums = 0;
    int truncations = 0;
    // Counts the frames built, including dropped ones. It is also the base of the ramp values.
    uint64_t counter = 0;

    // Serving thread only.
    CommandParser parser;
    std::mt19937 rng;
    std::deque<uint8_t> out; // bytes that must go out before any new frame
    // The first stream start. Touch times are measured from it, and it is kept across StopStream.
    std::optional<Clock::time_point> epoch;
    // This is used only by Pacing::Rate and is advanced by one frame interval per frame.
    Clock::time_point nextDue;
    LinePacer line;
    Clock::time_point silentUntil;
    // poll is not asked for POLLOUT before this time.
    Clock::time_point writeRetryAt;

    // Writing to the eventfd makes its descriptor readable, which ends the serving thread's poll.
    // A failed write is ignored.
    void notifyThread() const
    {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wake, &one, sizeof one);
    }

    void run();
    void readCommands();
    void handle(const Command& command, Clock::time_point now);
    void queue(std::span<const uint8_t> bytes);
    void flush(Clock::time_point now);
    size_t writeSome(const uint8_t* data, size_t size, Clock::time_point now,
                     Clock::time_point lineStart);
    void produceDue(Clock::time_point now);
    void sendDataFrame(Clock::time_point now);
    FrameValues makeValues(Clock::time_point now);
    int nextTimeoutMs(Clock::time_point now, bool& wantWrite) const;
    void doHangUp();
};

// Touches are copied so that added ones never change the config. The generator is seeded so that
// noise and garbage repeat for a given seed.
Simulator::Simulator(SimConfig config) : d(std::make_unique<Impl>())
{
    d->config = std::move(config);
    d->touches = d->config.touches;
    d->rng.seed(d->config.seed);
}

Simulator::~Simulator()
{
    stop();
}

bool Simulator::start(std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    if (d->thread.joinable())
        return fail("the simulator is already running");
    if (const std::string why = d->config.format.validate(); !why.empty())
        return fail(why);
    if (d->config.pacing == Pacing::Rate && !(d->config.frameRate > 0))
        return fail("the frame rate must be above 0");
    if (d->config.pacing == Pacing::LinkBaud && d->config.paceBaud == 0)
        return fail("the pacing baud rate must be above 0");

    // Raw from the first byte: an echoing or translating line would bend frames and commands
    // before the reader sets its own modes.
    termios raw{};
    ::cfmakeraw(&raw);
    char name[256] = {};
    // The slave end stays open in slaveHold; the pseudo-terminal is created raw through the
    // termios argument.
    if (::openpty(&d->master, &d->slaveHold, name, &raw, nullptr) != 0)
        return fail(std::string("cannot create a pseudo-terminal: ") + std::strerror(errno));
    d->ptyName = name;
    ::fcntl(d->master, F_SETFL, ::fcntl(d->master, F_GETFL) | O_NONBLOCK);
    ::fcntl(d->master, F_SETFD, FD_CLOEXEC);
    ::fcntl(d->slaveHold, F_SETFD, FD_CLOEXEC);
    // Non-blocking, so draining it in run() never blocks.
    d->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (d->wake < 0)
        return fail(std::string("cannot create an event: ") + std::strerror(errno));

    // A negative port means no COM link at all. Port 0 asks the link for the lowest free number.
    if (d->config.port >= 0) {
        const std::string dir = d->config.portsDir.empty() ? defaultPortsDir() : d->config.portsDir;
        std::string why;
        if (!d->link.create(dir, d->config.port, d->ptyName, &why))
            return fail(why);
    }
    {
        std::lock_guard lock(d->mutex);
        d->quit = false;
        d->hungUp = false;
        d->hangUpRequested = false;
        d->streaming = false;
        const auto now = Clock::now();
        d->line.setBaud(d->config.paceBaud);
        // Starting the pacer at now keeps the first paced frame from counting as late.
        d->line.reset(now);
        d->silentUntil = now;
        // Without a handshake the stream and its touch clock begin at start().
        if (d->config.streamWithoutHandshake) {
            d->streaming = true;
            d->epoch = now;
            d->nextDue = now;
        }
    }
    // The thread is started only after its state has been set under the lock.
    d->thread = std::thread([this] { d->run(); });
    return true;
}

void Simulator::stop()
{
    // quit is set under the lock and the eventfd is signalled so poll returns at once. The join
    // comes before the descriptors close, because the thread uses them.
    if (d->thread.joinable()) {
        {
            std::lock_guard lock(d->mutex);
            d->quit = true;
        }
        d->notifyThread();
        d->thread.join();
    }
    std::lock_guard lock(d->mutex);
    d->link.remove();
    closeFd(d->master);
    closeFd(d->slaveHold);
    closeFd(d->wake);
    d->streaming = false;
}

int Simulator::port() const
{
    std::lock_guard lock(d->mutex);
    return d->link.port();
}

std::string Simulator::ptyPath() const
{
    std::lock_guard lock(d->mutex);
    return d->ptyName;
}

std::string Simulator::linkPath() const
{
    std::lock_guard lock(d->mutex);
    return d->link.path();
}

std::vector<uint8_t> Simulator::receivedBytes() const
{
    std::lock_guard lock(d->mutex);
    return d->received;
}

std::vector<Command> Simulator::commands() const
{
    std::lock_guard lock(d->mutex);
    return d->commands;
}

void Simulator::clearLog()
{
    std::lock_guard lock(d->mutex);
    d->received.clear();
    d->commands.clear();
}

bool Simulator::streaming() const
{
    std::lock_guard lock(d->mutex);
    return d->streaming;
}

bool Simulator::hungUp() const
{
    std::lock_guard lock(d->mutex);
    return d->hungUp;
}

SimStats Simulator::stats() const
{
    std::lock_guard lock(d->mutex);
    return d->stats;
}

uint64_t Simulator::rampCounter() const
{
    std::lock_guard lock(d->mutex);
    return d->counter;
}

FrameFormat Simulator::format() const
{
    std::lock_guard lock(d->mutex);
    return d->newFormat ? *d->newFormat : d->config.format;
}

bool Simulator::setFormat(const FrameFormat& format, std::string* error)
{
    if (std::string why = format.validate(); !why.empty()) {
        if (error)
            *error = std::move(why);
        return false;
    }
    std::lock_guard lock(d->mutex);
    d->newFormat = format;
    return true;
}

void Simulator::addTouch(const Touch& touch)
{
    std::lock_guard lock(d->mutex);
    d->touches.push_back(touch);
}

void Simulator::touchNow(int channel, int64_t durationMs, int depth, unsigned groups)
{
    std::lock_guard lock(d->mutex);
    // Before any stream has begun, the touch starts at 0, that is, at the stream's start.
    const int64_t start =
        d->epoch ? std::chrono::duration_cast<Millis>(Clock::now() - *d->epoch).count() : 0;
    d->touches.push_back({channel, start, durationMs, depth, groups});
}

void Simulator::silence(int64_t ms)
{
    {
        std::lock_guard lock(d->mutex);
        // A negative duration is stored as 0, which the serving thread ignores.
        d->silenceMs = std::max<int64_t>(ms, 0);
    }
    d->notifyThread();
}

void Simulator::sendGarbage(size_t n)
{
    {
        std::lock_guard lock(d->mutex);
        // Without 0x55 no run of garbage can pass for a frame header.
        std::uniform_int_distribution<int> byte(0, 254);
        for (size_t i = 0; i < n; ++i) {
            const int b = byte(d->rng);
            // Values 0..254 are drawn and those from 0x55 up are shifted by one. 0x55 becomes 0x56
            // and 254 becomes 0xFF, so 0x55 is never produced.
            d->extras.push_back(uint8_t(b >= 0x55 ? b + 1 : b));
        }
    }
    d->notifyThread();
}

void Simulator::badChecksums(int count)
{
    std::lock_guard lock(d->mutex);
    // Counts add up and are used one per data frame, starting with the next frame built.
    d->badChecksums += std::max(count, 0);
}

void Simulator::truncateFrames(int count)
{
    std::lock_guard lock(d->mutex);
    d->truncations += std::max(count, 0);
}

void Simulator::sendAck()
{
    {
        std::lock_guard lock(d->mutex);
        // This counts the request; the bytes may still be queued.
        ++d->stats.acksSent;
    }
    sendBytes(encodeAckFrame());
}

void Simulator::sendBytes(const std::vector<uint8_t>& bytes)
{
    {
        std::lock_guard lock(d->mutex);
        d->extras.insert(d->extras.end(), bytes.begin(), bytes.end());
    }
    d->notifyThread();
}

void Simulator::hangUp()
{
    {
        std::lock_guard lock(d->mutex);
        d->hangUpRequested = true;
    }
    d->notifyThread();
}

bool Simulator::waitUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout) const
{
    // done() is called without the mutex held, since getters such as receivedBytes lock it
    // themselves. Each wait lasts at most 5 ms, so a change that is never notified is still seen.
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= deadline)
            return false;
        std::unique_lock lock(d->mutex);
        d->changed.wait_for(lock, Millis(5));
    }
    return true;
}

bool Simulator::waitForBytes(size_t count, std::chrono::milliseconds timeout) const
{
    return waitUntil([&] { return receivedBytes().size() >= count; }, timeout);
}

// ---- serving thread ----

void Simulator::Impl::run()
{
    // The serving thread holds the mutex at all times except during poll.
    std::unique_lock lock(mutex);
    while (!quit) {
        // A hang-up ends the loop, and with it the thread; stop() still joins it and closes what
        // remains.
        if (hangUpRequested) {
            doHangUp();
            break;
        }
        auto now = Clock::now();
        if (silenceMs > 0) {
            // The silence length is turned into a deadline once and then cleared.
            silentUntil = now + Millis(silenceMs);
            silenceMs = 0;
        }
        out.insert(out.end(), extras.begin(), extras.end());
        extras.clear();
        if (newFormat) {
            config.format = *newFormat;
            newFormat.reset();
        }
        // Flushing first puts replies, acks and garbage ahead of new frames. In the paced modes
        // sendDataFrame drops a frame while such bytes remain.
        flush(now);
        produceDue(now);
        // Wakes waitUntil callers after every pass.
        changed.notify_all();

        bool wantWrite = false;
        const int timeout = nextTimeoutMs(now, wantWrite);
        // The lock is released across poll so that callers are not blocked while the thread waits.
        lock.unlock();
        pollfd fds[2] = {{master, short(POLLIN | (wantWrite ? POLLOUT : 0)), 0}, {wake, POLLIN, 0}};
        ::poll(fds, 2, timeout);
        // The eventfd counter is drained; otherwise it would stay readable and poll would return
        // immediately on every pass.
        if (fds[1].revents & POLLIN) {
            uint64_t value;
            [[maybe_unused]] ssize_t n = ::read(wake, &value, sizeof value);
        }
        lock.lock();
        if (fds[0].revents & POLLIN)
            readCommands();
    }
    changed.notify_all();
}

int Simulator::Impl::nextTimeoutMs(Clock::time_point now, bool& wantWrite) const
{
    // -1 makes poll wait indefinitely when nothing is due. until keeps the earliest deadline and
    // rounds up, so 2.3 ms becomes 3 ms and the thread never wakes before a frame is due.
    int timeout = -1;
    auto until = [&](Clock::time_point at) {
        const int ms = at <= now ? 0 : int(std::chrono::ceil<Millis>(at - now).count());
        timeout = timeout < 0 ? ms : std::min(timeout, ms);
    };
    // After a write that made no progress the master may still look writable; waiting a
    // little keeps a full buffer from turning into a busy loop.
    auto wantSpace = [&] {
        if (now >= writeRetryAt)
            wantWrite = true;
        else
            until(writeRetryAt);
    };
    wantWrite = false;
    if (!out.empty())
        wantSpace();
    // While streaming, the thread waits for the end of a silence, for writable space in fast mode,
    // for nextDue at a fixed rate, or for the line to be free under baud pacing.
    if (streaming) {
        if (now < silentUntil)
            until(silentUntil);
        else if (config.pacing == Pacing::Fast)
            wantSpace();
        else
            until(config.pacing == Pacing::Rate ? nextDue : line.freeAt());
    }
    return timeout;
}

void Simulator::Impl::readCommands()
{
    uint8_t buffer[512];
    for (;;) {
        // The master is non-blocking, so the loop ends at EAGAIN, at end of file or on an error.
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        const auto now = Clock::now();
        for (ssize_t i = 0; i < n; ++i) {
            received.push_back(buffer[i]);
            // A single byte can complete several commands. They are stamped, logged and handled in
            // the order the parser returns them.
            for (Command& command : parser.feed(buffer[i])) {
                command.at = now;
                commands.push_back(command);
                handle(command, now);
            }
        }
    }
    changed.notify_all();
}

void Simulator::Impl::handle(const Command& command, Clock::time_point now)
{
    static constexpr uint8_t reply[] = {ReplyByte};
    switch (command.kind) {
    case CommandKind::PowerSelect:
        queue(reply);
        break;
    case CommandKind::StopStream:
        streaming = false;
        queue(reply);
        break;
    case CommandKind::VersionQuery:
        // The adapter text is sent as raw bytes, without a terminator.
        queue(std::span(reinterpret_cast<const uint8_t*>(config.adapterText.data()),
                        config.adapterText.size()));
        break;
    case CommandKind::SetTargetBaud:
        // An expectBaud of 0 accepts any rate.
        if (config.expectBaud != 0 && command.value != config.expectBaud) {
            // A target at another rate would only send noise; here it sends nothing.
            ++stats.baudMismatches;
            streaming = false;
            break;
        }
        // A repeated SetTargetBaud while already streaming does not reset timing. occupy(0, now)
        // only moves the line's free time up to now, so the first paced frame starts no earlier
        // than the command.
        if (!streaming) {
            streaming = true;
            if (!epoch)
                epoch = now;
            nextDue = now;
            line.occupy(0, now);
        }
        break;
    case CommandKind::Unknown:
        break;
    }
    // Replies are written at once, not at the next loop pass.
    flush(now);
}

void Simulator::Impl::queue(std::span<const uint8_t> bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

size_t Simulator::Impl::writeSome(const uint8_t* data, size_t size, Clock::time_point now,
                                  Clock::time_point lineStart)
{
    // When the master is full, write returns -1 with EAGAIN; that also counts as no progress.
    const ssize_t n = ::write(master, data, size);
    if (n <= 0) {
        writeRetryAt = now + RetryWrite;
        return 0;
    }
    stats.bytesSent += uint64_t(n);
    // Line time is counted only for the bytes actually written.
    line.occupy(size_t(n), lineStart);
    return size_t(n);
}

void Simulator::Impl::flush(Clock::time_point now)
{
    while (!out.empty()) {
        uint8_t chunk[1024];
        const size_t size = std::min(out.size(), sizeof chunk);
        std::copy_n(out.begin(), size, chunk);
        // Replies and queued bytes occupy the line from now, not after the last paced frame.
        const size_t written = writeSome(chunk, size, now, now);
        out.erase(out.begin(), out.begin() + ptrdiff_t(written));
        // A partial write leaves the rest in out for a later POLLOUT.
        if (written < size)
            break;
    }
}

void Simulator::Impl::produceDue(Clock::time_point now)
{
    if (!streaming || now < silentUntil)
        return;
    switch (config.pacing) {
    case Pacing::Fast:
        // Frames are made only while out is empty. Once a write is partial, the leftover halts the
        // burst, so fast mode follows the reader's speed.
        for (int i = 0; i < FastBurst && out.empty(); ++i)
            sendDataFrame(now);
        break;
    case Pacing::LinkBaud:
        // While the last frame is still on the wire the line is busy.
        while (line.ready(now) && streaming) {
            const auto before = line.freeAt();
            sendDataFrame(now);
            if (line.freeAt() == before) // dropped: the frame still took its time on the wire
                line.occupy(config.format.payloadSize() + 7, before);
        }
        break;
    case Pacing::Rate: {
        // At 100 frames per second the interval is 10 ms.
        const auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / config.frameRate));
        // After a silence the stream resumes at its end, not with frames for the silent time.
        if (nextDue < silentUntil)
            nextDue = silentUntil;
        // Falling more than MaxLag behind restarts the schedule from now rather than bursting.
        if (nextDue + MaxLag < now)
            nextDue = now;
        // Overdue frames are all sent. When nextDue lies 25 ms back at 100 per second, frames are
        // sent for -25, -15 and -5 ms, three in all, and nextDue ends 5 ms ahead.
        while (nextDue <= now) {
            sendDataFrame(now);
            nextDue += interval;
        }
        break;
    }
    }
}

FrameValues Simulator::Impl::makeValues(Clock::time_point now)
{
    const FrameFormat& format = config.format;
    const std::vector<uint8_t> list = format.listChannels();
    // A touch is active during the half-open interval [start, start + duration) in milliseconds
    // since the epoch.
    const int64_t at = epoch ? std::chrono::duration_cast<Millis>(now - *epoch).count() : 0;
    std::vector<const Touch*> active;
    for (const Touch& touch : touches) {
        if (at >= touch.startMs && at < touch.startMs + touch.durationMs)
            active.push_back(&touch);
    }

    FrameValues values;
    std::uniform_int_distribution<int> noise(-config.noise, config.noise);
    for (size_t k = 0; k < list.size(); ++k) {
        if (config.ramp) {
            // The value wraps at 16 bits and rises with both the frame and the list position. A
            // counter of 70000 at position 0 gives 4464.
            const auto ramp = uint16_t(counter + k);
            values.rawData.push_back(ramp);
            values.rawData2.push_back(ramp);
            values.baseLine.push_back(config.baseLine);
            values.baseLine2.push_back(config.baseLine);
            continue;
        }
        // The offset uses the channel number, not the list position. With baseLine 1000, channel 5
        // gets 1050; RawData2 is raw + 1 and BaseLine2 is base + 2.
        const int base = config.baseLine + 10 * list[k];
        int raw = base + (config.noise > 0 ? noise(rng) : 0);
        for (const Touch* touch : active) {
            // Several active touches on the same channel add their depths.
            if (touch->channel == list[k])
                raw += touch->depth;
        }
        auto clamp = [](int v) { return uint16_t(std::clamp(v, 0, 65535)); };
        values.rawData.push_back(clamp(raw));
        values.rawData2.push_back(clamp(raw + 1));
        values.baseLine.push_back(clamp(base));
        values.baseLine2.push_back(clamp(base + 2));
    }

    // Key flags are set even in ramp mode. A channel listed twice in the table sets a bit for each
    // enabled entry. Touch group bits 0 to 2 select keyGroups 0 to 2.
    const uint64_t mask = format.effectiveMask();
    for (const Touch* touch : active) {
        for (size_t i = 0; i < format.channelTable.size() && i < 64; ++i) {
            if (format.channelTable[i] != touch->channel || !(mask & (uint64_t(1) << i)))
                continue;
            for (int group = 0; group < KeyGroupsMax; ++group) {
                if (touch->groups & (1u << group))
                    values.keyGroups[size_t(group)] |= uint64_t(1) << i;
            }
        }
    }
    return values;
}

void Simulator::Impl::sendDataFrame(Clock::time_point now)
{
    std::vector<uint8_t> frame = encodeDataFrame(config.format, makeValues(now));
    // The counter advances even for frames that are later dropped.
    ++counter;
    if (badChecksums > 0) {
        --badChecksums;
        // The last byte is the checksum's low byte, and flipping all its bits always makes the sum
        // mismatch.
        frame.back() ^= 0xFF;
    }
    if (truncations > 0) {
        --truncations;
        // Header and length byte stay, so a reader sees a frame start whose end never comes.
        frame.resize(std::max<size_t>(6, frame.size() / 2));
    }
    if (config.pacing == Pacing::Fast) {
        // In fast mode every frame is queued, so none is dropped.
        queue(frame);
        ++stats.framesSent;
        flush(now);
        return;
    }
    // Bytes still pending mean the reader is behind, so a paced frame is dropped rather than
    // queued.
    if (!out.empty()) {
        ++stats.framesDropped;
        return;
    }
    // Paced frames follow the previous one on the line, however late this wake-up is.
    const auto lineStart = config.pacing == Pacing::LinkBaud ? line.freeAt() : now;
    const size_t written = writeSome(frame.data(), frame.size(), now, lineStart);
    if (written == 0) {
        ++stats.framesDropped;
        return;
    }
    ++stats.framesSent;
    // An unwritten tail stays in out, so the next paced frames are dropped until it is flushed.
    out.insert(out.end(), frame.begin() + ptrdiff_t(written), frame.end());
}

void Simulator::Impl::doHangUp()
{
    // Both ends are closed so that a reader of the slave sees a hang-up. The link is removed and
    // pending output discarded; run() then leaves its loop.
    closeFd(master);
    closeFd(slaveHold);
    link.remove();
    streaming = false;
    hungUp = true;
    out.clear();
}

} // namespace qxsim
