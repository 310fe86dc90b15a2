#pragma once

#include "tuning/LoggedText.h"

#include <QString>
#include <QStringList>

class ProjectRecord;
struct ChipDescription;

// Moves the pin assignment of a record to another chip or package. Pin indices mean
// nothing across packages, the wiring does: a key follows its touch channel, and the
// transmit pin and the combination slots move to the pin with the same port function
// (same port bit and touch channel). What has no such pin on the new package is cleared
// (999; a channel without a pin loses its key, as a key taken off a pin does), and so are
// combination groups the key mode no longer has.
namespace PinRemap {

// Returns one line per cleared assignment, for the log; shown, when given, gets the same
// lines in the interface language.
QStringList remap(ProjectRecord& record, const ChipDescription& before,
                  const ChipDescription& after, const QString& newPackage,
                  QStringList* shown = nullptr);

// The notice after a model or package change cleared assignments (lines from remap for the
// same use).
QString notice(const QStringList& cleared, TextFor use = TextFor::Log);

} // namespace PinRemap
