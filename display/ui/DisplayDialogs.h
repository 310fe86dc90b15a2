#pragma once

#include "display/ui/WaveDialogs.h"

// The waveform view's dialogs as the program shows them: the point count, value axis and
// colour dialogs. Each returns true on OK with the edited values, false on Cancel.
class DisplayDialogs : public WaveDialogs
{
public:
    bool editMaxPoint(QWidget* parent, unsigned& maxPoint) override;
    bool editAxisRanges(QWidget* parent, std::array<int, 3>& minimum,
                        std::array<int, 3>& maximum) override;
    bool editColours(QWidget* parent, ChannelColourTable& channel,
                     std::array<uint32_t, 9>& chart) override;
};
