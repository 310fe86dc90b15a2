/*
 * Turns per-channel finger thresholds and a percent release ratio into levels. A default-made
 * object, an out-of-range channel or a negative threshold gives none.
 */
#include "display/ThresholdLevels.h"

ThresholdLevels::ThresholdLevels(const std::array<int, kChannels>& fingers, int releaseRatio)
    : m_fingers(fingers), m_releaseRatio(releaseRatio), m_any(true)
{
}

std::optional<ThresholdLevel> ThresholdLevels::of(int channel) const
{
    if (!m_any || channel < 0 || channel >= kChannels || m_fingers[size_t(channel)] < 0)
        return std::nullopt;
    ThresholdLevel level;
    level.threshold = m_fingers[size_t(channel)];
    if (m_releaseRatio >= 0)
        level.release = level.threshold * m_releaseRatio / 100.0;
    return level;
}
