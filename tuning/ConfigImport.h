#pragma once

#include "data/Channels.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/Result.h"

// Reading the touch parameters back out of the configuration header of an existing Keil
// touch project. Headers of library V3.0.1.0 number their per-channel thresholds
// (QXTouchLib_SET<k>_N_THRESHOLD, ..._F_THRESHOLD) over the channels the library enables,
// so the chip's TK_EN flags are needed to map k back to a channel.

using ChannelFlags = std::array<bool, kChannelCount>;

// What an import found. Values the header does not carry keep what they held before.
struct ImportedConfig
{
    static constexpr int KeyCount = 17;
    static constexpr int ChannelCount = kChannelCount;

    std::array<int32_t, KeyCount> params{};
    std::array<uint16_t, ChannelCount> finger{};
    std::array<uint16_t, ChannelCount> second{};
    int32_t hysteresis = 0;
};

namespace ConfigImport {

// The texts searched in a header line, index = position in ImportedConfig::params.
extern const std::array<QByteArray, ImportedConfig::KeyCount> kKeys;

// Index of the first key the line contains, or -1.
int keyIndex(const QByteArray& line);

// A decimal number in a line: where its text is and its value (clamped to 32 bits).
struct Number
{
    qsizetype start = 0;
    qsizetype end = 0;
    int64_t value = 0;
};
// The number that follows position from, after blanks and opening parentheses; nothing
// when the text there is not a number.
std::optional<Number> numberAfter(const QByteArray& line, qsizetype from);

// A numbered threshold line: which channel it belongs to, whether it is the second
// threshold (_F_) rather than the finger threshold (_N_), and where its number is.
struct ThresholdLine
{
    int channel = -1;
    bool second = false;
    std::optional<Number> number;
};
std::optional<ThresholdLine> thresholdLine(const QByteArray& line, const ChannelFlags& tkEn);

// The number after "QXTouchLib_Hysteresis", when the line holds one.
std::optional<Number> hysteresisNumber(const QByteArray& line);

// Imports every #define line of a header's text.
void importText(const QByteArray& content, const ChannelFlags& tkEn, ImportedConfig& into);

// Reads the header at path; fails with "%1打开失败！" when it cannot be read.
Result importHeader(const QString& path, const ChannelFlags& tkEn, ImportedConfig& into);

// The configuration header below a Keil project: the folder three levels above the
// project file, then Libraries/, searched depth first through its GeneralKey_Touch_Lib
// folders. Nothing found (or a path that is not a Keil project): nothing returned.
std::optional<QString> findHeader(const QString& uvprojPath);

} // namespace ConfigImport
