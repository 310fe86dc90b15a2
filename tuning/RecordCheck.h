#pragma once

#include "tuning/LoggedText.h"

#include <QString>

class ProjectRecord;
struct ChipDescription;

// The one check of a whole project record before it becomes firmware: the grid's edit
// rules, the threshold editor's finger range, the channel count and the pin slots against
// the package. The grid and the threshold editor apply the same rules one edit at a time;
// a record from a damaged or hand-made file, or one a recompute has pulled out of shape,
// is caught here with the message of the rule it breaks.
namespace RecordCheck {

// Empty when generation may write the record for this chip and package (the package
// decides how many pins there are); else the message to show. enabledChannels is what the
// scan-cycle time is computed with (the channels the threshold editor shows).
QString firstProblem(const ProjectRecord& record, const ChipDescription& chip,
                     const QString& package, int enabledChannels);

// The pin slots alone (transmit pin, combination groups): empty when every assigned pin
// lies inside the package and every combination slot names a pin that carries a key.
QString pinProblem(const ProjectRecord& record, const ChipDescription& chip,
                   const QString& package);

// "引脚<n>(<label>)" for a pin index, the label left out when the pin has none.
QString pinText(const ChipDescription& chip, int pin, TextFor use = TextFor::Screen);
// "组合按键A" … "组合按键D".
QString groupName(int group, TextFor use = TextFor::Screen);

} // namespace RecordCheck
