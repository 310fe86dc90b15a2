#pragma once

#include "platform/Result.h"
#include "tuning/LoggedText.h"
#include "tuning/ProjectRecord.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <cstdint>

// The seventeen tuning parameters of the grid, the values derived from them and the
// checks between them, free of any widget: the grid hands a typed or chosen value in and
// gets back whether it was stored and, when not, the message to show.
namespace ProjectRules {

constexpr int ParameterCount = 17;
enum Row : int
{
    ModelRow = 0,
    PackageRow,
    FoscRow,
    DscrRow,
    VdRow,
    RbsRow,
    ShortKeyRow,
    LongKeyRow,
    OverZeroRow,
    OverLowRow,
    TouchRatioRow,
    NoTouchRatioRow,
    TouchDebounceRow,
    ReleaseDebounceRow,
    LimitFactorRow,
    FilterDepthRow,
    KeyModeRow,
};

// Fixed option lists; the index is the stored value (Fosc and RBS store the number). The
// filter and key mode texts are in the interface language: only their index is stored.
const QStringList& foscOptions();
const QStringList& vdOptions();
const QStringList& rbsOptions();
QStringList filterOptions();
QStringList keyModeOptions();
// VD choices shown for a chip series (series 1 has no 2 V); the stored index keeps its meaning.
QStringList vdOptionsFor(int chipSeries);

// Filter index 0 … 3 -> library depth 0, 3, 9, 15 (out of range: 0).
int filterDepthValue(int filterIndex);
// Combination groups of a key mode index: m - 1 for m >= 2, else 0 (at most 4).
int comboGroups(int keyMode);

// Grid label and help text of row i (0 … 16), in the interface language unless the label
// is for the log.
QString label(int row, TextFor use = TextFor::Screen);
QString helpText(int row);
// Row found by its shown label, or -1 (the grid's change notification names the property).
int rowOfLabel(const QString& label);

// Scan times (ms, single precision) and the counts written to the library.
struct Counts
{
    float single = 0; // single-channel scan time
    float cycle = 0;  // single × enabled channels
    int32_t shortKey = 0;
    int32_t longKey = 0;
    int32_t overZero = 0;
    int32_t overLow = 0;
    // Row maxima in ms: cycle × 2000, × 65535, × 65535, × 255, truncated.
    int32_t shortKeyMax = 0;
    int32_t longKeyMax = 0;
    int32_t overZeroMax = 0;
    int32_t overLowMax = 0;
};

// (DSCR × 256 + 255) / (Fosc × 500) and × channels; counts = time slot / cycle, truncated.
// A zero cycle (no channel, or no clock) gives zero counts.
Counts computeCounts(const ProjectRecord& record, int enabledChannels);
inline Counts computeCounts(const ProjectRecord& record)
{
    return computeCounts(record, int(record.enabledChannels().size()));
}

// A time row that a recompute pulled back into range.
struct Clamp
{
    int row = 0;
    int32_t before = 0;
    int32_t after = 0;
};
// The log line that tells about it: the row's label with the old and the new value.
QString clampNotice(const Clamp& clamp);

// computeCounts, then pull counts that the library cannot hold back to fixed values and
// rewrite the time slots to match (short 1225, long 12255, positive 306, low 122). Every
// slot rewritten is added to clamped when given.
Counts recompute(ProjectRecord& record, int enabledChannels, QList<Clamp>* clamped = nullptr);
inline Counts recompute(ProjectRecord& record, QList<Clamp>* clamped = nullptr)
{
    return recompute(record, int(record.enabledChannels().size()), clamped);
}

// Help text of rows 6 … 9 with the current maximum appended; other rows unchanged.
QString helpText(int row, const Counts& counts);

// Succeeds when the value was stored; a refusal carries its message (or none: refused
// without a word).
struct EditResult : Result
{
    bool recomputed = false;  // Fosc or DSCR changed: rows 6 … 9 and their help were renewed
    int comboGroupCount = -1; // key mode changed: the project view shows this many groups
    QList<Clamp> clamped;     // time rows the recompute rewrote
};

struct EditContext
{
    bool projectOpen = false;
    int enabledChannels = 0;
};

// The message of the first rule of grid row 2 … 16 that value breaks, given the rest of the
// record; empty when the grid would store it.
QString rowProblem(const ProjectRecord& record, int row, uint32_t value, const Counts& counts);
// The first grid rule that the record's own values break (rows 2 … 16 in order), so that
// nothing reaches the firmware that the grid would have refused; empty when none.
QString recordProblem(const ProjectRecord& record, const Counts& counts);

// Applies an edited value of grid row 2 … 16 (value as the grid's unsigned number, or the
// chosen option's index for rows 4, 15 and 16). Rows 0 and 1 change the chip and belong
// to the project object.
EditResult applyEdit(ProjectRecord& record, int row, uint32_t value, const EditContext& context);

// Key mode j: groups from min(old groups, new groups) on lose their pins (999).
void changeKeyMode(ProjectRecord& record, int newMode);

} // namespace ProjectRules

Q_DECLARE_METATYPE(ProjectRules::Clamp)
