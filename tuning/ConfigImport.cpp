/*
 * Reads touch parameters back out of a configuration header's text, line by line. Each #define
 * line is matched against the fixed key texts, the numbered threshold names and the hysteresis
 * name, and numberAfter parses the decimal number after the match into an ImportedConfig.
 * Threshold names are numbered over enabled channels only, so thresholdLine walks the TK_EN flags
 * to map the number k back to a channel. importHeader feeds a file through importText, and
 * findHeader finds that file below a Keil project with a depth-first search of its Libraries
 * folder. Fields that no line sets keep whatever they held before.
 */
#include "tuning/ConfigImport.h"

#include "tuning/HeaderRewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <limits>

namespace ConfigImport {

// Order matters here. keyIndex returns the first key a line contains, and each index is also the
// slot in ImportedConfig::params, so inserting or reordering entries moves where every value is
// stored. The package key goes through toLocal8Bit because it is compared against the header's raw
// bytes.
const std::array<QByteArray, ImportedConfig::KeyCount> kKeys = {
    QByteArray("MCU"),
    QStringLiteral("封装").toLocal8Bit(),
    QByteArray("#define SYSCLK_HSRC_DIV"),
    QByteArray("#define QXTouchLib_DSCR"),
    QByteArray("#define QXTouchLib_VD"),
    QByteArray("#define QXTouchLib_RBS"),
    QByteArray("#define QXTouchLib_CONFIRM_SHORTTOUCH_TIME"),
    QByteArray("#define QXTouchLib_CONFIRM_LONGTOUCH_TIME"),
    QByteArray("#define QXTouchLib_OVERZERO_TIME"),
    QByteArray("#define QXTouchLib_OVERLOW_TIME"),
    QByteArray("#define QXTouchLib_CONFIRM_TOUCH_RATIO"),
    QByteArray("#define QXTouchLib_CONFIRM_NOTOUCH_RATIO"),
    QByteArray("#define QXTouchLib_CONFIRM_TOUCH_TIME"),
    QByteArray("#define QXTouchLib_CONFIRM_NOTOUCH_TIME"),
    QByteArray("#define QXTouchLib_LIMIT_FACTOR"),
    QByteArray("#define QXTouchLib_FILTER_DEPTH"),
    QByteArray("#define QXTouchLib_MULTIBUTTON"),
};

namespace {

const QByteArray kDefine = QByteArrayLiteral("#define");
const QByteArray kHysteresis = QByteArrayLiteral("QXTouchLib_Hysteresis");

int32_t clampToInt32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// Thresholds are 16-bit in the library; a larger number in a header is its maximum, not
// the remainder of a silent wrap.
uint16_t clampToUint16(int64_t v)
{
    return uint16_t(std::clamp<int64_t>(v, 0, 65535));
}

} // namespace

// This is a plain substring test, so a line that holds two keys is claimed by the earlier one in
// the table.
int keyIndex(const QByteArray& line)
{
    for (int i = 0; i < ImportedConfig::KeyCount; ++i) {
        if (line.contains(kKeys[i]))
            return i;
    }
    return -1;
}

std::optional<Number> numberAfter(const QByteArray& line, qsizetype from)
{
    qsizetype i = from;
    const qsizetype n = line.size();
    // Skipping blanks and '(' lets values written as "(20)" or "\t 20" be read.
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '('))
        ++i;
    Number num;
    // start marks the sign when there is one, not the first digit.
    num.start = i;
    bool negative = false;
    if (i < n && (line[i] == '-' || line[i] == '+')) {
        negative = line[i] == '-';
        ++i;
    }
    const qsizetype digits = i;
    int64_t value = 0;
    // value is capped at 2^40 before each multiply, so value * 10 always fits in int64. For
    // example, "99999999999" reads as 99999999999 and is then clamped to 2147483647.
    constexpr int64_t kCap = int64_t(1) << 40; // far beyond 32 bits, clamped below
    while (i < n && line[i] >= '0' && line[i] <= '9') {
        value = std::min(kCap, value * 10 + (line[i] - '0'));
        ++i;
    }
    // A bare sign, or no digit at all, yields nothing.
    if (i == digits)
        return std::nullopt;
    num.end = i;
    // The sign is applied before clamping, so "-99999999999" gives INT32_MIN.
    num.value = clampToInt32(negative ? -value : value);
    return num;
}

std::optional<ThresholdLine> thresholdLine(const QByteArray& line, const ChannelFlags& tkEn)
{
    // "QXTouchLib_SET<k>_N_THRESHOLD" and "..._F_THRESHOLD" for k = 0 … 35.
    static const auto kNames = [] {
        // The names are built once per process; the outer index is k, the enabled-channel order,
        // not the channel.
        std::array<std::array<QByteArray, 2>, ImportedConfig::ChannelCount> names;
        for (int k = 0; k < ImportedConfig::ChannelCount; ++k) {
            const QByteArray set = "QXTouchLib_SET" + QByteArray::number(k);
            names[k] = {set + "_N_THRESHOLD", set + "_F_THRESHOLD"};
        }
        return names;
    }();
    if (!line.contains("QXTouchLib_SET"))
        return std::nullopt;
    int k = 0;
    // Example: with only channels 3 and 7 enabled, SET0 belongs to channel 3 and SET1 to channel
    // 7. A SET<k> whose k reaches the enabled count matches nothing.
    for (int channel = 0; channel < ImportedConfig::ChannelCount; ++channel) {
        if (!tkEn[channel])
            continue;
        // _N_ is tried before _F_ and the first hit returns; its number is empty when the text
        // after the name is not a number.
        for (const bool second : {false, true}) {
            const QByteArray& name = kNames[k][second];
            const qsizetype at = line.indexOf(name);
            if (at >= 0)
                return ThresholdLine{channel, second, numberAfter(line, at + name.size())};
        }
        ++k;
    }
    return std::nullopt;
}

std::optional<Number> hysteresisNumber(const QByteArray& line)
{
    const qsizetype at = line.indexOf(kHysteresis);
    if (at < 0)
        return std::nullopt;
    return numberAfter(line, at + kHysteresis.size());
}

void importText(const QByteArray& content, const ChannelFlags& tkEn, ImportedConfig& into)
{
    // One line may set a key, a threshold and the hysteresis independently, and a later line for
    // the same value overwrites an earlier one.
    for (const QByteArray& line : HeaderRewriter::splitLines(content)) {
        if (!line.contains(kDefine))
            continue;
        const int key = keyIndex(line);
        if (key >= 0) {
            const qsizetype at = line.indexOf(kKeys[key]);
            if (const auto num = numberAfter(line, at + kKeys[key].size()))
                into.params[key] = int32_t(num->value);
        }
        // A threshold name without a readable number leaves the table entry as it was.
        if (const auto t = thresholdLine(line, tkEn); t && t->number) {
            auto& table = t->second ? into.second : into.finger;
            // Negative values become 0 and anything above 65535 becomes 65535.
            table[t->channel] = clampToUint16(t->number->value);
        }
        if (const auto h = hysteresisNumber(line))
            into.hysteresis = int32_t(h->value);
    }
}

Result importHeader(const QString& path, const ChannelFlags& tkEn, ImportedConfig& into)
{
    QFile file(path);
    // On an open failure, into is left untouched.
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(
            QCoreApplication::translate("ConfigImport", "%1打开失败！").arg(path));
    importText(file.readAll(), tkEn, into);
    return {};
}

std::optional<QString> findHeader(const QString& uvprojPath)
{
    if (!uvprojPath.contains(QLatin1String(".uvproj")))
        return std::nullopt;
    // The Keil project sits two folders below the project root (e.g. Project/Keil/x.uvproj);
    // the touch library lives in the root's Libraries folder.
    QStringList parts = QDir::fromNativeSeparators(uvprojPath).split(QLatin1Char('/'));
    // Example: "C:/work/Project/Keil/x.uvproj" has five parts; dropping three leaves "C:/work", so
    // the search starts at "C:/work/Libraries". A path with fewer than four parts has no such
    // ancestor.
    if (parts.size() < 4)
        return std::nullopt;
    parts.resize(parts.size() - 3);
    const QString folder = parts.join(QLatin1Char('/')) + QLatin1String("/Libraries");

    // Depth first, in name order: a GeneralKey_Touch_Lib folder is searched before the
    // entries after it, and when it holds no header the search goes on with them (so a
    // sub-folder sorted before the header cannot hide it). Folders are remembered by their
    // real path, so a symbolic link back up the tree cannot keep the search going.
    QSet<QString> visited;
    const auto listing = [&visited](const QString& dir) {
        // A folder that does not exist has an empty canonical path and gives an empty listing, so
        // a missing Libraries folder ends the search with nothing.
        const QString real = QFileInfo(dir).canonicalFilePath();
        if (real.isEmpty() || visited.contains(real))
            return QFileInfoList();
        visited.insert(real);
        return QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                           QDir::System,
                                       QDir::Name | QDir::IgnoreCase);
    };
    struct Level
    {
        QFileInfoList entries;
        qsizetype next = 0;
    };
    QList<Level> stack{{listing(folder), 0}};
    while (!stack.isEmpty()) {
        Level& level = stack.last();
        if (level.next >= level.entries.size()) {
            stack.removeLast();
            continue;
        }
        // The entry is copied and next advanced before any append, because appending to stack can
        // move the Level that level refers to. It also makes the parent resume after the child
        // once the child is popped.
        const QFileInfo e = level.entries[level.next++];
        const QString path = e.filePath();
        if (e.isDir()) {
            // The test is on the whole path, so once inside a GeneralKey_Touch_Lib folder every
            // sub-folder is entered too. Folders elsewhere in Libraries are skipped.
            if (path.contains(QLatin1String("GeneralKey_Touch_Lib")))
                stack.append({listing(path), 0});
        } else if (path.contains(QLatin1String("GeneralKey_Touch_Lib_CFG.h")) ||
                   path.contains(QLatin1String("GENERALKEY_TOUCH_LIB_CFG.H"))) {
            return path;
        }
    }
    return std::nullopt;
}

} // namespace ConfigImport
