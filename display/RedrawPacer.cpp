/*
 * Paces chart redraws: changed() allows a redraw only when none is held and the current gap has
 * passed since the last one. drawn() records the time and widens the gap to eleven times the
 * draw's cost.
 */
#include "display/RedrawPacer.h"

#include <algorithm>

bool RedrawPacer::changed(int64_t now)
{
    if (!m_pending && (!m_everDrawn || now - m_lastDrawn >= m_gap))
        return true;
    m_pending = true;
    return false;
}

void RedrawPacer::drawn(int64_t now, int64_t costMs)
{
    // Interval 0 draws every change, however long it takes.
    const int64_t stretched = costMs * (kDrawShareDivisor - 1);
    // For example, with a 40 ms interval, a 10 ms draw gives a 110 ms gap, a 2 ms draw keeps 40 ms
    // and a 200 ms draw is capped at 1000 ms.
    m_gap = m_interval == 0 ? 0
                            : int(std::clamp<int64_t>(stretched, m_interval,
                                                      std::max(m_interval, kLongestIntervalMs)));
    m_pending = false;
    m_everDrawn = true;
    m_lastDrawn = now;
}

int RedrawPacer::dueIn(int64_t now) const
{
    if (!m_everDrawn)
        return 0;
    // Drawn at 1000 with a 40 ms gap and asked at 1025, the result is 15; overdue redraws give 0.
    return int(std::clamp<int64_t>(m_lastDrawn + m_gap - now, 0, m_gap));
}
