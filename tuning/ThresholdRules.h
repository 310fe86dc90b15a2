#pragma once

#include "platform/Result.h"
#include "tuning/ChipDescription.h"
#include "tuning/ConfigImport.h"
#include "tuning/ProjectRecord.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The state and rules of the threshold editor, free of any widget: one column per touch
// channel (label, finger value, long/short press, and the second value edit), the two
// modes, and what storing, confirming and replacing thresholds do with the values.
struct ThresholdColumn
{
    int channel = 0;      // the n of the "TK%d" label
    qint64 finger = 200;  // the finger value as typed (-1 when the text is not a number)
    int32_t second = 50;  // the second value edit (column 0 in debugging mode: release ratio)
    bool longKey = false; // toggle caption "长按" (true) or "短按"
    bool enabled = true;
};

class ThresholdTable
{
    Q_DECLARE_TR_FUNCTIONS(ThresholdTable)

public:
    static constexpr int MaxColumns = ProjectRecord::ChannelCount;
    static constexpr int InitialHysteresis = 15;
    static QString rangeMessage() { return tr("手指触摸值范围：25~65535"); }

    ThresholdTable();

    // All 36 columns; only the first shownCount() are visible. Hidden columns keep what
    // they held, as the form's controls do.
    const std::array<ThresholdColumn, MaxColumns>& columns() const { return m_columns; }
    ThresholdColumn& column(int i) { return m_columns[i]; }
    int shownCount() const { return m_shown; }
    QList<int> shownChannels() const;

    bool debugging() const { return m_debugging; }
    // Debugging mode keeps the columns (the run fills them); project mode shows the
    // record's channels again.
    void setDebugging(bool debugging, const ProjectRecord& record);

    // Project mode: one column per enabled channel, in increasing order, with the
    // record's finger value and long-key flag.
    void showChannels(const ProjectRecord& record);
    // Debugging mode: one column per distinct channel of the target's list, increasing.
    void showTargetChannels(const QList<int>& channelList);
    // Debugging mode: shown columns are enabled only when the target reports their channel.
    void markReported(const QList<int>& channelList);
    // After a header import: finger and second values by channel, and the hysteresis.
    void loadImported(const ImportedConfig& imported);

    int32_t hysteresis() const { return m_hysteresis; }

    // Toggle click (project mode): flips the column and writes every shown column's
    // long-key flag into the record.
    void toggle(int column, ProjectRecord& record);

    // Leaving finger edit editedColumn (project mode). Out of range: every shown column
    // gets the record's value back and the range message is returned; otherwise every
    // shown column's value is stored. editedColumn -1 (before generation and saving)
    // checks no column, but only values within 25 … 65535 reach the record: any other
    // shows the record's value again.
    QString storeFingerValues(ProjectRecord& record, int editedColumn);

    // Enter (project mode): shown values outside 25 … 65535 become 200 and every shown
    // value is stored; the range message is returned when any value was replaced.
    QString confirm(ProjectRecord& record);

    static bool inRange(qint64 finger)
    {
        return finger >= ProjectRecord::FingerMin && finger <= ProjectRecord::FingerMax;
    }
    // A finger edit's text as a value; anything that is not a plain number gives -1.
    static qint64 parseFinger(const QString& text);

private:
    // Columns the record writes reach: shown ones below the enabled channel count.
    int storedColumns(const ProjectRecord& record) const;

    std::array<ThresholdColumn, MaxColumns> m_columns{};
    int m_shown = 0;
    bool m_debugging = false;
    int32_t m_hysteresis = InitialHysteresis;
};

// "替换阈值参数": writing the debugging-mode thresholds and ratios straight into the
// configuration header of an existing firmware folder.
namespace ThresholdRules {

// The threshold array: tkSum entries of 200, then each shown column's value at its
// channel (channels at or beyond tkSum are left out).
QList<int> thresholdArray(const QList<ThresholdColumn>& shown, int tkSum);

// Empty when the ratios may be written, else the message to show.
QString checkRatios(const QString& touchRatio, const QString& releaseRatio);
// The number in a ratio edit; -1 when the text is not a plain number.
int ratioValue(const QString& text);

// Depth-first search below folder, entries in name order, for the first entry whose name
// contains name; a sub-folder is searched before the next entry. Folders reached twice
// (symbolic-link cycles) are searched once; links leading outside folder's real path are
// not followed. The search gives up after timeLimitMs (timedOut set). Nothing: no entry
// matched.
struct FoundEntry
{
    QString path;
    bool isFile = false;
};
constexpr int SearchTimeLimitMs = 10000;
std::optional<FoundEntry> findEntry(const QString& folder, const QString& name,
                                    int timeLimitMs = SearchTimeLimitMs, bool* timedOut = nullptr);

// The whole command: finger range check, ratio checks, folder chooser, search, and the
// three rewrite requests. Succeeds when the header was rewritten; the texts (the refusal or
// failure, or what was written where) are for the caller to show.
Result replaceThresholds(const QList<ThresholdColumn>& shown, const QString& touchRatio,
                         const QString& releaseRatio, const ChipDescription& chip);

// The folder chooser's title; the chooser shows it in the interface language.
inline constexpr char FolderTitleText[] = QT_TRANSLATE_NOOP(
    "ThresholdRules", "请选择你需要替换阈值参数的工程代码文件夹(仅限V3.0.1.0版本):");
inline const QString FolderTitle = QString::fromUtf8(FolderTitleText);

} // namespace ThresholdRules
