#pragma once

#include "data/Channels.h"

#include <QtGlobal>
#include <array>
#include <cstdint>

class QWidget;

// The one place through which the waveform view opens its dialogs (point count, value
// axis ranges, colours). The program installs its real dialogs; tests install scripted
// answers. Each call returns true on OK with the edited values in place, false on
// Cancel with the values untouched.
class WaveDialogs
{
public:
    virtual ~WaveDialogs() = default;

    // "m_uiMaxPoint": 200 .. 100000.
    virtual bool editMaxPoint(QWidget* parent, unsigned& maxPoint) = 0;
    // Minimum and maximum per kind (BaseLine, RawData, Differ); maximum never below minimum.
    virtual bool editAxisRanges(QWidget* parent, std::array<int, 3>& minimum,
                                std::array<int, 3>& maximum) = 0;
    // The 36 channel colours and the nine chart colours, 0x00BBGGRR.
    virtual bool editColours(QWidget* parent, ChannelColourTable& channel,
                             std::array<uint32_t, 9>& chart) = 0;
};

// Stands in until the program installs its dialogs: every dialog is cancelled.
class WaveNoDialogs : public WaveDialogs
{
public:
    bool editMaxPoint(QWidget*, unsigned&) override { return false; }
    bool editAxisRanges(QWidget*, std::array<int, 3>&, std::array<int, 3>&) override
    {
        return false;
    }
    bool editColours(QWidget*, ChannelColourTable&, std::array<uint32_t, 9>&) override
    {
        return false;
    }
};
