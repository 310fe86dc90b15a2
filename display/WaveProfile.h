#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The per-user profile values the waveform view reads and writes, with their defaults.
namespace WaveProfile {

int getInt(const QString& section, const QString& key, int def);
void putInt(const QString& section, const QString& key, int value);
QString getString(const QString& section, const QString& key, const QString& def);
void putString(const QString& section, const QString& key, const QString& value);

// Section "UI_Color", in the order the view keeps them.
extern const char* const kChartColourKeys[9];
extern const std::array<uint32_t, 9> kDefaultChartColours;
// Section "TK_Color", keys "TK%02d".
extern const std::array<uint32_t, 36> kDefaultChannelColours;
QString channelColourKey(int channel);

} // namespace WaveProfile
