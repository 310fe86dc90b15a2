#pragma once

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

// Returns one line per cleared assignment, for the user.
QStringList remap(ProjectRecord& record, const ChipDescription& before,
                  const ChipDescription& after, const QString& newPackage);

// The notice shown after a model or package change cleared assignments.
QString notice(const QStringList& cleared);

} // namespace PinRemap
