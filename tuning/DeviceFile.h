#pragma once

#include "tuning/ChipDescription.h"

#include <QString>

// Reading one device file (INI, from the Windows world) into the chip description.
namespace DeviceFile {

// Reads the file at path (which must exist) into chip: series, body, TKSUM, the six
// [FilePath] texts, the 50 pin labels, the [TK_EN] flags, and, when loadDefaults is set,
// the 17 [PROPERTY_VALUE] options into both option copies. Missing keys take their
// defaults. TKSUM is kept within 0 … 36: the per-channel arrays have no more entries.
void read(const QString& path, ChipDescription& chip, bool loadDefaults);

} // namespace DeviceFile
