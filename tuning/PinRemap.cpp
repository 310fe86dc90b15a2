/*
 * Moves a record's pin assignment from one chip description to another. Keys stay with their touch
 * channel. The transmit pin and each combination pin go to the new package's pin with the same
 * port and channel, found by samePin. Channels go first, so the combination check sees channels
 * that were just disabled. Each assignment that is cleared adds a log line, and a screen line too
 * when shown is given; notice puts a heading above those lines.
 */
#include "tuning/PinRemap.h"

#include "tuning/ChipDescription.h"
#include "tuning/ProjectRecord.h"
#include "tuning/ProjectRules.h"
#include "tuning/RecordCheck.h"

namespace PinRemap {

namespace {

// The pin of the new package with the old pin's port function, or -1.
int samePin(int pin, const ChipDescription& before, const ChipDescription& after, int pins)
{
    // Out-of-range indices return before before.pins is indexed.
    if (pin < 0 || pin >= ChipDescription::PinCount)
        return -1;
    const PinInfo& old = before.pins[pin];
    // A pin with neither port nor channel has nothing to match, and would otherwise match any
    // empty pin on the new package.
    if (old.port == ProjectRecord::None && old.channel == ProjectRecord::None)
        return -1;
    // Only the new package's first pins entries are searched, and the lowest matching index wins.
    for (int p = 0; p < pins; ++p)
        if (after.pins[p].port == old.port && after.pins[p].channel == old.channel)
            return p;
    return -1;
}

} // namespace

QStringList remap(ProjectRecord& record, const ChipDescription& before,
                  const ChipDescription& after, const QString& newPackage, QStringList* shown)
{
    QStringList cleared;
    // Each line is built once for the log and once for the screen.
    const auto clear = [&](const auto& line) {
        // line builds the text for one use, so screen text is built only when shown is given.
        cleared << line(TextFor::Log);
        if (shown)
            *shown << line(TextFor::Screen);
    };
    // Capping by PinCount keeps every after.pins index in bounds, whatever the geometry reports.
    const int pins =
        std::min(PackageGeometry::fromPackage(newPackage).pinCount, ChipDescription::PinCount);

    // Keys follow their channel; a channel the new package has no pin for loses its key.
    QList<bool> channelOnPackage(ProjectRecord::ChannelCount, false);
    for (int p = 0; p < pins; ++p)
        if (const int n = after.pins[p].channel; n >= 0 && n < ProjectRecord::ChannelCount)
            channelOnPackage[n] = true;
    int enabled = 0;
    // Only the channels that are kept are counted: with five enabled channels and two of them
    // missing on the package, the channel amount becomes 3.
    for (int n = 0; n < ProjectRecord::ChannelCount; ++n) {
        if (!record.channelEnabled(n))
            continue;
        if (channelOnPackage[n]) {
            ++enabled;
            continue;
        }
        // A dropped channel also loses its long-key flag and gets the default finger value back.
        record.setChannelEnabled(n, false);
        record.setLongKey(n, false);
        record.setFingerValue(n, ProjectRecord::DefaultFinger);
        clear([n](TextFor use) {
            return textFor(use, "PinRemap",
                           QT_TRANSLATE_NOOP("PinRemap", "按键TK%1：新封装没有此通道"))
                .arg(n);
        });
    }
    record.setChannelAmount(enabled);

    if (const int tx = record.txPin(); tx != ProjectRecord::None) {
        const int moved = samePin(tx, before, after, pins);
        record.setTxPin(moved >= 0 ? moved : ProjectRecord::None);
        if (moved < 0)
            clear([&](TextFor use) {
                return textFor(use, "PinRemap", QT_TRANSLATE_NOOP("PinRemap", "发送引脚(TX)：%1"))
                    .arg(RecordCheck::pinText(before, tx, use));
            });
    }

    // Groups at or past this count are cleared even when both of their pins still match.
    const int groups = ProjectRules::comboGroups(record.keyMode());
    for (int g = 0; g < ProjectRecord::GroupCount; ++g) {
        const int a = record.comboPin(g, 0);
        const int b = record.comboPin(g, 1);
        if (a == ProjectRecord::None && b == ProjectRecord::None)
            continue;
        const int movedA = samePin(a, before, after, pins);
        const int movedB = samePin(b, before, after, pins);
        const auto keyed = [&](int p) {
            // This runs after the channel loop, so a pin whose channel was just disabled counts as
            // unkeyed.
            return p >= 0 && record.channelEnabled(after.channelOfPin(p));
        };
        // Clearing is all or nothing for each group: if A moves to pin 4 but B has no match, both
        // slots become None and one line names the old pins.
        const bool keep = g < groups && keyed(movedA) && keyed(movedB);
        record.setComboPin(g, 0, keep ? movedA : ProjectRecord::None);
        record.setComboPin(g, 1, keep ? movedB : ProjectRecord::None);
        if (!keep)
            clear([&](TextFor use) {
                // Pins are named from the old description, because the new package may not have
                // them.
                return textFor(use, "PinRemap", QT_TRANSLATE_NOOP("PinRemap", "%1：%2、%3"))
                    .arg(RecordCheck::groupName(g, use), RecordCheck::pinText(before, a, use),
                         RecordCheck::pinText(before, b, use));
            });
    }
    return cleared;
}

// With an empty list only the heading remains, so callers check for emptiness first.
QString notice(const QStringList& cleared, TextFor use)
{
    return textFor(use, "PinRemap",
                   QT_TRANSLATE_NOOP("PinRemap", "更换型号或封装后，以下引脚分配已清除，"
                                                 "请在工程页重新分配：\n")) +
           cleared.join(QLatin1Char('\n'));
}

} // namespace PinRemap
