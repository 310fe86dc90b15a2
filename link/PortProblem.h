#pragma once

#include "support/OpenFailure.h"

#include <QString>

// What to tell the user about a port that could not be opened, where the system says why
// and the user can act on it: no permission (join the dialout group) or held by another
// program (close it). Empty for failures that the link status already says enough about.
namespace PortProblem {

QString text(const QXOpenFailure& failure);

} // namespace PortProblem
