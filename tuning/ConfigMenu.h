#pragma once

#include "platform/Result.h"
#include "tuning/ConfigImport.h"

#include <QString>
#include <array>
#include <optional>

struct ChipDescription;

// The commands of the menu "配置文件": the older-format configuration header of an existing
// Keil touch project (library V3.0.1.0), reached through its .uvproj file.
namespace ConfigMenu {

// 导入配置: asks for the Keil project, finds its configuration header and imports it into
// imported. Gives the header read; fails when cancelled (no text) or failed (the reason).
ResultWith<QString> importConfig(const ChipDescription& chip, ImportedConfig& imported);

// Finger values per channel to write; -1 keeps the header's own.
using Fingers = std::array<int, ImportedConfig::ChannelCount>;

// 导出配置: asks for the Keil project, finds its configuration header and writes back its
// own values with the given finger values, and the second thresholds and hysteresis of an
// earlier import when there is one. The parameters stay the header's: nothing the user has
// not edited here is changed. Says what it wrote to which file; fails when cancelled (no
// text) or failed (the reason).
Result exportConfig(const ChipDescription& chip, const Fingers& fingers,
                    const ImportedConfig* imported);

} // namespace ConfigMenu
