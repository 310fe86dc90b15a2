#include "display/RedrawPacer.h"

#include <algorithm>

bool RedrawPacer::changed(int64_t now)
{
    if (!m_pending && (!m_everDrawn || now - m_lastDrawn >= m_interval))
        return true;
    m_pending = true;
    return false;
}

void RedrawPacer::drawn(int64_t now)
{
    m_pending = false;
    m_everDrawn = true;
    m_lastDrawn = now;
}

int RedrawPacer::dueIn(int64_t now) const
{
    if (!m_everDrawn)
        return 0;
    return int(std::clamp<int64_t>(m_lastDrawn + m_interval - now, 0, m_interval));
}
