#pragma once

#include "data/Channels.h"

#include <cstdint>

// The current-values record of a run: one instance owned by the main frame (or the
// headless front end), written by the acquisition worker, read by the views while a
// batch is handed over. Tables are indexed [list position * kMaxSamples + sample].
struct TouchFrame
{
    static constexpr int kMaxChannels = kChannelCount;
    static constexpr int kMaxSamples = 40;
    static constexpr int kTableSize = kMaxChannels * kMaxSamples;

    static constexpr int at(int position, int sample) { return position * kMaxSamples + sample; }

    uint64_t displayMask = ~0ull;
    uint64_t channelMask = 0;
    uint8_t channelCount = kMaxChannels;
    uint8_t channelIds[kMaxChannels] = {};
    int32_t sampleCount = 0;
    int32_t sampleCounter = 0;
    int32_t sampleSerial[kMaxSamples] = {};
    uint16_t rawData[kTableSize] = {};
    uint16_t rawData2[kTableSize] = {};
    uint16_t baseLine[kTableSize] = {};
    uint16_t baseLine2[kTableSize] = {};
    int16_t differ[kTableSize] = {};
    int16_t differ2[kTableSize] = {};
    uint8_t showRaw2 = 0;
    uint8_t showBase2 = 0;
    uint8_t hasBase2 = 0;
    uint8_t hasRaw2 = 0;
    uint8_t channelTableLen = 0;
    uint8_t maskBytes = 4;
};
