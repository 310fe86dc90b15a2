#pragma once

#include <algorithm>
#include <cstdint>

// Decides when a chart fed batch after batch redraws: at most once per interval, so a
// burst of batches (a busy moment handed over at once, or a fast link) costs one redraw,
// and never later than one interval after the newest change, so the newest data is always
// drawn. Times are milliseconds on any steady clock.
//
// A redraw that takes long (a long run in compress display, a slow machine) stretches the
// interval after it, so that drawing keeps to about a twelfth of the thread's time: with
// the appending and readouts of every batch besides, the thread stays under a tenth busy
// and free for the link and the user. The newest data is never more than a second behind
// on the screen.
class RedrawPacer
{
public:
    static constexpr int kDefaultIntervalMs = 40; // about the pace of a screen
    static constexpr int kDrawShareDivisor = 12;  // drawing takes at most 1/12 of the time
    static constexpr int kLongestIntervalMs = 1000;

    explicit RedrawPacer(int intervalMs = kDefaultIntervalMs) { setInterval(intervalMs); }

    int interval() const { return m_interval; }
    void setInterval(int ms)
    {
        m_interval = ms < 0 ? 0 : ms;
        m_gap = m_interval == 0 ? 0 : std::max(m_gap, m_interval);
    }

    // Data changed at `now`. true: redraw now (then call drawn). false: the redraw is held;
    // dueIn() says when it is due.
    bool changed(int64_t now);
    // A redraw was done at `now`; it took `costMs`.
    void drawn(int64_t now, int64_t costMs = 0);
    // The wait after the last redraw before the next one (0 while nothing was drawn).
    int gap() const { return m_gap; }
    // A held redraw waits.
    bool pending() const { return m_pending; }
    // Milliseconds from `now` until the held redraw is due (0: now).
    int dueIn(int64_t now) const;

private:
    int m_interval = kDefaultIntervalMs;
    int m_gap = 0;
    bool m_pending = false;
    bool m_everDrawn = false;
    int64_t m_lastDrawn = 0;
};
