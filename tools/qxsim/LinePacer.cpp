#include "tools/qxsim/LinePacer.h"

#include <algorithm>

namespace qxsim {

LinePacer::Clock::duration LinePacer::wireTime(size_t bytes) const
{
    if (m_baud == 0)
        return Clock::duration::zero();
    // Exact in nanoseconds for any count a frame or a reply can have.
    const auto bits = uint64_t(bytes) * 10u;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(bits * 1'000'000'000ull / m_baud));
}

bool LinePacer::ready(Clock::time_point now)
{
    if (m_freeAt + MaxLag < now)
        m_freeAt = now;
    return m_freeAt <= now;
}

void LinePacer::occupy(size_t bytes, Clock::time_point start)
{
    m_freeAt = std::max(m_freeAt, start) + wireTime(bytes);
}

} // namespace qxsim
