#pragma once

#include "platform/Result.h"
#include "tuning/ConfigImport.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Writing edited values back into a configuration header of library V3.0.1.0, where the
// per-channel thresholds are numbered macros. Only the numbers change: the rest of every
// line (names, comments, spacing) stays as it was.
namespace ConfigExport {

// Replaces, in every #define line, the number after a known key, after a numbered threshold
// and after the hysteresis with the values of config.
void writeBackLines(QList<QByteArray>& lines, const ChannelFlags& tkEn,
                    const ImportedConfig& config);

// The same on the header at path; fails with "%1打开失败！" / "%1创建失败！" and the header
// is never left half-written.
Result writeBack(const QString& path, const ChannelFlags& tkEn, const ImportedConfig& config);

} // namespace ConfigExport
