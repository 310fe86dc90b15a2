/*
 * Keeps the threshold editor's columns in step with the project record, and writes debugging-mode
 * thresholds into a firmware configuration header. ThresholdTable holds a fixed array of columns,
 * of which only the first m_shown are visible. showChannels or showTargetChannels choose those
 * columns, loadImported and markReported fill them, and toggle, storeFingerValues and confirm copy
 * them into the record, in project mode only and never past storedColumns. The ThresholdRules
 * functions check the finger values and ratio texts, ask for a folder, and search it depth-first
 * for the chip's header within a time limit. They then issue three rewrite requests whose results
 * are merged into one Result.
 */
#include "tuning/ThresholdRules.h"

#include "platform/Chooser.h"
#include "platform/Result.h"
#include "tuning/HeaderRewriter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

ThresholdTable::ThresholdTable()
{
    // Each column starts labelled with its own index, so a column that has never been shown still
    // names a channel from 0 to MaxColumns-1.
    for (int i = 0; i < MaxColumns; ++i)
        m_columns[i].channel = i;
}

QList<int> ThresholdTable::shownChannels() const
{
    QList<int> channels;
    for (int i = 0; i < m_shown; ++i)
        channels.append(m_columns[i].channel);
    return channels;
}

void ThresholdTable::setDebugging(bool debugging, const ProjectRecord& record)
{
    m_debugging = debugging;
    if (!debugging)
        showChannels(record);
}

void ThresholdTable::showChannels(const ProjectRecord& record)
{
    // Only channel, finger, long-key and enabled are rewritten here; each column's second value
    // stays what it held.
    m_shown = 0;
    for (int n : record.enabledChannels()) {
        ThresholdColumn& c = m_columns[m_shown++];
        c.channel = n;
        c.finger = record.fingerValue(n);
        c.longKey = record.longKey(n);
        c.enabled = true;
    }
}

void ThresholdTable::showTargetChannels(const QList<int>& channelList)
{
    // Duplicates and channels outside 0 … MaxColumns-1 are dropped before sorting: {5, 2, 5, 40}
    // gives columns for 2 and 5 and m_shown 2. The finger values are not touched.
    QList<int> channels;
    for (int n : channelList)
        if (n >= 0 && n < MaxColumns && !channels.contains(n))
            channels.append(n);
    std::sort(channels.begin(), channels.end());
    m_shown = 0;
    for (int n : channels) {
        ThresholdColumn& c = m_columns[m_shown++];
        c.channel = n;
        c.enabled = true;
    }
}

void ThresholdTable::markReported(const QList<int>& channelList)
{
    // Listed channels that are not shown are ignored, and a shown channel missing from the list is
    // disabled.
    for (int i = 0; i < m_shown; ++i)
        m_columns[i].enabled = channelList.contains(m_columns[i].channel);
}

void ThresholdTable::loadImported(const ImportedConfig& imported)
{
    // Imported arrays are read by channel, not by column position, and only for shown columns;
    // hidden columns keep their old values.
    for (int i = 0; i < m_shown; ++i) {
        ThresholdColumn& c = m_columns[i];
        c.finger = imported.finger[c.channel];
        c.second = imported.second[c.channel];
    }
    m_hysteresis = imported.hysteresis;
}

int ThresholdTable::storedColumns(const ProjectRecord& record) const
{
    // With 6 columns shown and a channel amount of 4 this gives 4; a negative amount gives 0.
    return std::clamp(int(record.channelAmount()), 0, m_shown);
}

void ThresholdTable::toggle(int column, ProjectRecord& record)
{
    if (m_debugging || column < 0 || column >= m_shown)
        return;
    // The clicked column is flipped first, then every stored column is written by position to its
    // own channel, not just the clicked one.
    m_columns[column].longKey = !m_columns[column].longKey;
    for (int i = 0; i < storedColumns(record); ++i)
        record.setLongKey(m_columns[i].channel, m_columns[i].longKey);
}

QString ThresholdTable::storeFingerValues(ProjectRecord& record, int editedColumn)
{
    if (m_debugging)
        return QString();
    // When the column being left is out of range, every shown column is restored from the record,
    // which also throws away other values not yet stored, and nothing is written.
    if (editedColumn >= 0 && editedColumn < m_shown && !inRange(m_columns[editedColumn].finger)) {
        for (int i = 0; i < m_shown; ++i)
            m_columns[i].finger = record.fingerValue(m_columns[i].channel);
        return rangeMessage();
    }
    // Only the first storedColumns columns reach the record; the ones after them keep their typed
    // values.
    for (int i = 0; i < storedColumns(record); ++i) {
        ThresholdColumn& c = m_columns[i];
        // A value that never passed the check (still being typed) must not reach the
        // generated 16-bit threshold table.
        if (inRange(c.finger))
            record.setFingerValue(c.channel, int32_t(c.finger));
        else
            c.finger = record.fingerValue(c.channel);
    }
    return QString();
}

QString ThresholdTable::confirm(ProjectRecord& record)
{
    if (m_debugging)
        return QString();
    bool replaced = false;
    // Only stored columns are replaced with the default. Calling storeFingerValues with -1
    // afterwards means no column can trigger the restore branch, so every replaced value reaches
    // the record.
    for (int i = 0; i < storedColumns(record); ++i) {
        if (!inRange(m_columns[i].finger)) {
            m_columns[i].finger = ProjectRecord::DefaultFinger;
            replaced = true;
        }
    }
    storeFingerValues(record, -1);
    return replaced ? rangeMessage() : QString();
}

namespace {

// A plain decimal number (surrounding blanks allowed); -1 otherwise or when too long.
qint64 plainNumber(const QString& text, int maxDigits)
{
    // Blanks are trimmed before the length test: " 0250 " gives 250, while "-5", "+5" and "2.5"
    // give -1.
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > maxDigits)
        return -1;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return t.toLongLong();
}

} // namespace

qint64 ThresholdTable::parseFinger(const QString& text)
{
    // With at most 12 digits the value fits in qint64, so an overlong typed number stays out of
    // range instead of wrapping.
    return plainNumber(text, 12);
}

namespace ThresholdRules {

QList<int> thresholdArray(const QList<ThresholdColumn>& shown, int tkSum)
{
    // With tkSum 4 and shown channels 1 (300) and 6 (400) the result is {200, 300, 200, 200}:
    // channel 6 is dropped. A negative tkSum gives an empty list.
    QList<int> values(std::max(tkSum, 0), ProjectRecord::DefaultFinger);
    for (const ThresholdColumn& c : shown)
        if (c.channel >= 0 && c.channel < values.size())
            values[c.channel] = int(c.finger);
    return values;
}

int ratioValue(const QString& text)
{
    // Nine digits always fit in int, so the conversion cannot overflow; text that is not a plain
    // number gives -1.
    return int(plainNumber(text, 9));
}

QString checkRatios(const QString& touchRatio, const QString& releaseRatio)
{
    const int touch = ratioValue(touchRatio);
    const int release = ratioValue(releaseRatio);
    // Text that is not a number gives -1 and fails here. Touch 60 with release 60 passes this test
    // but fails the next one, because release must be below touch.
    if (touch < 40 || touch > 1000)
        return QCoreApplication::translate("ThresholdRules", "确认按键有效比值范围 40 ~ 1000");
    if (release < 20 || release > 1000 || release >= touch)
        return QCoreApplication::translate(
            "ThresholdRules", "确认按键无效比值范围 20 ~ 1000 (必须小于确认按键有效比例)");
    return QString();
}

namespace {

// State of one findEntry call. The seen set holds canonical folder paths, and timedOut lets a
// timeout deep in the recursion stop every outer loop.
struct Search
{
    QString name;
    QString root; // canonical path of the chosen folder
    QSet<QString> seen;
    QDeadlineTimer deadline;
    bool timedOut = false;

    // Links may lead anywhere (even into /proc): only what really lies inside the chosen
    // folder is looked at, so the command can only rewrite a header the user chose.
    bool inside(const QString& canonical) const
    {
        // The '/' suffix keeps "/a/bc" from counting as inside "/a/b". A root of "/" needs its own
        // case, because root + '/' would be "//".
        return canonical == root || canonical.startsWith(root + QLatin1Char('/')) ||
               (root == QLatin1String("/") && canonical.startsWith(root));
    }

    std::optional<FoundEntry> in(const QString& folder)
    {
        // A folder reached again through a link has been searched already: going in
        // again could only loop.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || seen.contains(canonical) || !inside(canonical))
            return std::nullopt;
        seen.insert(canonical);
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (deadline.hasExpired()) {
                timedOut = true;
                return std::nullopt;
            }
            // A link with no existing target has an empty canonical path, which inside() rejects,
            // so it is skipped like a link leading outside.
            if (entry.isSymLink() && !inside(entry.canonicalFilePath()))
                continue;
            // The name is tested before any descent, so a matching folder ends the search with
            // isFile false, and the caller reports it as not found.
            if (entry.fileName().contains(name))
                return FoundEntry{entry.filePath(), entry.isFile()};
            if (entry.isDir())
                if (auto found = in(entry.filePath()))
                    return found;
            // Stops this level once a nested call has hit the deadline.
            if (timedOut)
                return std::nullopt;
        }
        return std::nullopt;
    }
};

} // namespace

std::optional<FoundEntry> findEntry(const QString& folder, const QString& name, int timeLimitMs,
                                    bool* timedOut)
{
    // Cleared first, so every early return below reports no timeout.
    if (timedOut)
        *timedOut = false;
    // Every name contains the empty text: with no header name there is nothing to find.
    if (name.isEmpty())
        return std::nullopt;
    Search search;
    search.name = name;
    search.root = QFileInfo(folder).canonicalFilePath();
    search.deadline = QDeadlineTimer(timeLimitMs);
    // A folder that does not exist has an empty canonical path: nothing is found and no timeout is
    // reported.
    if (search.root.isEmpty())
        return std::nullopt;
    std::optional<FoundEntry> found = search.in(folder);
    if (timedOut)
        *timedOut = search.timedOut;
    return found;
}

Result replaceThresholds(const QList<ThresholdColumn>& shown, const QString& touchRatio,
                         const QString& releaseRatio, const ChipDescription& chip)
{
    for (const ThresholdColumn& c : shown) {
        // Only channels below tkSum are checked, since thresholdArray leaves the others out of the
        // header.
        if (c.channel < chip.tkSum && !ThresholdTable::inRange(c.finger))
            return Result::failure(
                QCoreApplication::translate("ThresholdRules", "手指触摸值范围 25 ~ 65536"));
    }
    const QList<int> values = thresholdArray(shown, chip.tkSum);
    if (const QString error = checkRatios(touchRatio, releaseRatio); !error.isEmpty())
        return Result::failure(error);
    // The chooser opens only after every check has passed. Cancelling gives a failure with no
    // text.
    const std::optional<QString> folder = Chooser::instance().chooseFolder(
        QCoreApplication::translate("ThresholdRules", FolderTitleText), QString());
    if (!folder)
        return Result::failure();
    bool timedOut = false;
    const std::optional<FoundEntry> found =
        findEntry(*folder, chip.cfgHeaderFileName, SearchTimeLimitMs, &timedOut);
    // A timeout is reported under the chosen folder's path, before the not-found case.
    if (timedOut)
        return Result::failure(
            QCoreApplication::translate("ThresholdRules", "查找文件超时：%1").arg(*folder));
    // A folder that matched the name is reported under its own path.
    if (!found || !found->isFile) {
        // With no match the header's name says what was looked for.
        return Result::failure(QCoreApplication::translate("ThresholdRules", "未找到文件:%1")
                                   .arg(found ? found->path : chip.cfgHeaderFileName));
    }
    // The ratios are written as the numbers they were checked as: a typed "060" would be
    // an octal 48 to the firmware's compiler.
    RewriteRequest request{found->path,
                           {{QStringLiteral("#define QXTouchLib_FINGER_THRESHOLD"), 1,
                             HeaderRewriter::arrayValueText(values)}}};
    // All three rewrites run on the same path even when an earlier one fails; merge gathers their
    // results into one.
    Result written = HeaderRewriter::rewriteFile(request);
    request.entries = {{QStringLiteral("#define QXTouchLib_CONFIRM_TOUCH_RATIO"), 11,
                        QString::number(ratioValue(touchRatio))}};
    written.merge(HeaderRewriter::rewriteFile(request));
    request.entries = {{QStringLiteral("#define QXTouchLib_CONFIRM_NOTOUCH_RATIO"), 9,
                        QString::number(ratioValue(releaseRatio))}};
    written.merge(HeaderRewriter::rewriteFile(request));
    // The note repeats the written values: the trimmed array text and the ratios as numbers.
    if (written)
        written.note(QCoreApplication::translate("ThresholdRules",
                                                 "阈值参数已写入：%1\n手指触摸值：%2\n"
                                                 "确认按键有效比例：%3\n确认按键无效比例：%4")
                         .arg(found->path, HeaderRewriter::arrayValueText(values).trimmed())
                         .arg(ratioValue(touchRatio))
                         .arg(ratioValue(releaseRatio)),
                     Result::Level::Information);
    return written;
}

} // namespace ThresholdRules
