#pragma once

#include <array>
#include <cstdint>

// The target reports at most this many touch channels (TK0 … TK35); every table indexed by
// channel or list position has this size.
inline constexpr int kChannelCount = 36;

// One colour per channel, 0x00BBGGRR.
using ChannelColourTable = std::array<uint32_t, kChannelCount>;
