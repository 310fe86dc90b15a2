#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace qxsim {

// The time a serial line of `baud` needs for bytes of 10 bits (8N1), and when it is free again.
// Frames paced by the line start where the previous one ended, not where the serving thread
// happened to wake up: waits round up to whole milliseconds and wake late, and taking the
// wake-up as the start would lose that lateness on every frame (a "1 Mbaud" stream would run
// well below the line rate).
class LinePacer
{
public:
    using Clock = std::chrono::steady_clock;

    // A stalled stream (nobody reading, a silence) resumes at its rate instead of bursting
    // to catch up on more than this.
    static constexpr auto MaxLag = std::chrono::milliseconds(100);

    void setBaud(uint32_t baud) { m_baud = baud; }
    void reset(Clock::time_point now) { m_freeAt = now; }

    Clock::time_point freeAt() const { return m_freeAt; }
    Clock::duration wireTime(size_t bytes) const;

    // Whether a paced frame may start at `now`; a line idle for longer than MaxLag restarts
    // from `now`.
    bool ready(Clock::time_point now);

    // Bytes put on the line at `start` at the earliest (after what is already on it).
    void occupy(size_t bytes, Clock::time_point start);

private:
    uint32_t m_baud = 0;
    Clock::time_point m_freeAt;
};

} // namespace qxsim
