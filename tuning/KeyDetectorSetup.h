#pragma once

#include "data/KeyDetector.h"

#include <QList>
#include <QString>
#include <array>

class ProjectRecord;

// The key statistics' detector levels from the tuning side: a saved project, or what the
// threshold editor holds right now. Values outside their ranges keep the defaults, so a
// half-typed edit never makes every sample a touch.
namespace KeyDetectorSetup {

// Finger values of the enabled channels, confirm / release ratios and debounce counts.
KeyDetectorSettings fromRecord(const ProjectRecord& record);

// The editor's shown finger values and its ratio edits over base (the project's debounce
// counts, or the defaults).
// fingers: per channel, -1 where the editor shows no valid value.
KeyDetectorSettings fromEditor(KeyDetectorSettings base, const std::array<int, 36>& fingers,
                               const QString& touchRatio, const QString& releaseRatio);

// Channels of a recording that the project does not enable, in the recording's order.
QList<int> missingChannels(const ProjectRecord& record, const QList<int>& recorded);

} // namespace KeyDetectorSetup
