#pragma once

#include "data/Channels.h"

#include <array>
#include <optional>

// Where a channel's key is taken as touched and as released again, on the Differ scale:
// the finger threshold and that threshold times the release ratio (percent).
struct ThresholdLevel
{
    double threshold = 0;
    std::optional<double> release; // none while the ratio is not a number
};

class ThresholdLevels
{
public:
    static constexpr int kChannels = kChannelCount;

    ThresholdLevels() = default;
    // fingers: per channel number, the threshold or a negative value for none;
    // releaseRatio: percent, negative for none.
    ThresholdLevels(const std::array<int, kChannels>& fingers, int releaseRatio);

    // The levels of one channel number; none for a channel without a threshold.
    std::optional<ThresholdLevel> of(int channel) const;
    bool operator==(const ThresholdLevels&) const = default;

private:
    std::array<int, kChannels> m_fingers{};
    int m_releaseRatio = -1;
    bool m_any = false;
};
