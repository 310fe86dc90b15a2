#pragma once

#include <cstdint>

// Decides when a chart fed batch after batch redraws: at most once per interval, so a
// burst of batches (a busy moment handed over at once, or a fast link) costs one redraw,
// and never later than one interval after the newest change, so the newest data is always
// drawn. Times are milliseconds on any steady clock.
class RedrawPacer
{
public:
    static constexpr int kDefaultIntervalMs = 40; // about the pace of a screen

    explicit RedrawPacer(int intervalMs = kDefaultIntervalMs) { setInterval(intervalMs); }

    int interval() const { return m_interval; }
    void setInterval(int ms) { m_interval = ms < 0 ? 0 : ms; }

    // Data changed at `now`. true: redraw now (then call drawn). false: the redraw is held;
    // dueIn() says when it is due.
    bool changed(int64_t now);
    // A redraw was done at `now`.
    void drawn(int64_t now);
    // A held redraw waits.
    bool pending() const { return m_pending; }
    // Milliseconds from `now` until the held redraw is due (0: now).
    int dueIn(int64_t now) const;

private:
    int m_interval = kDefaultIntervalMs;
    bool m_pending = false;
    bool m_everDrawn = false;
    int64_t m_lastDrawn = 0;
};
