#pragma once

#include "support/OpenFailure.h"

#include <QString>

// What to tell the user about a port that could not be opened, where the system says why
// and the user can act on it: no permission (join the dialout group) or held by another
// program (close it). Empty for failures that the link status already says enough about.
namespace PortProblem {

// In the user's language.
QString text(const QXOpenFailure& failure);
// The same in the program's own language, for the application log.
QString record(const QXOpenFailure& failure);

} // namespace PortProblem
