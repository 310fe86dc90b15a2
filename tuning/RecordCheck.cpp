/*
 * Checks a project record against the chip description and package and returns the first problem
 * as a message, or an empty string when there is none. firstProblem runs the checks in a fixed
 * order: the device file's channel count, the stored channel amount, the grid rules of
 * ProjectRules, finger values, the debug baud rate and last pinProblem for the transmit pin and
 * the combination groups.
 */
#include "tuning/RecordCheck.h"

#include "tuning/ChipDescription.h"
#include "tuning/ProjectRecord.h"
#include "tuning/ProjectRules.h"
#include "tuning/ThresholdRules.h"

namespace RecordCheck {

namespace {

int packagePins(const QString& package)
{
    // Uses the smaller of the package's and the chip's pin counts, so a pin past either limit
    // fails the package test.
    return std::min(PackageGeometry::fromPackage(package).pinCount, ChipDescription::PinCount);
}

} // namespace

QString pinText(const ChipDescription& chip, int pin, TextFor use)
{
    // Pins are shown 1-based; the label is added only for an index inside the chip whose label is
    // not empty.
    if (pin >= 0 && pin < ChipDescription::PinCount && !chip.pins[pin].label.isEmpty())
        return textFor(use, "RecordCheck", QT_TRANSLATE_NOOP("RecordCheck", "引脚%1(%2)"))
            .arg(pin + 1)
            .arg(chip.pins[pin].label);
    return textFor(use, "RecordCheck", QT_TRANSLATE_NOOP("RecordCheck", "引脚%1")).arg(pin + 1);
}

QString groupName(int group, TextFor use)
{
    // Group 0 is shown as A, through 3 as D.
    return textFor(use, "RecordCheck", QT_TRANSLATE_NOOP("RecordCheck", "组合按键%1"))
        .arg(QChar(u'A' + group));
}

QString pinProblem(const ProjectRecord& record, const ChipDescription& chip, const QString& package)
{
    const int pins = packagePins(package);
    const auto outside = [&](int pin) { return pin < 0 || pin >= pins; };
    // 999 means no transmit pin and skips both tests.
    if (const int tx = record.txPin(); tx != ProjectRecord::None) {
        if (outside(tx))
            return QCoreApplication::translate("RecordCheck", "发送引脚(TX)：引脚%1不在封装%2内")
                .arg(tx + 1)
                .arg(package);
        if (chip.portOfPin(tx) == ProjectRecord::None)
            return QCoreApplication::translate("RecordCheck", "发送引脚(TX)：%1不是端口引脚")
                .arg(pinText(chip, tx));
    }
    for (int g = 0; g < ProjectRecord::GroupCount; ++g) {
        const int a = record.comboPin(g, 0);
        const int b = record.comboPin(g, 1);
        // A group with neither pin is unassigned and passes; a group with only one pin is an
        // error.
        if (a == ProjectRecord::None && b == ProjectRecord::None)
            continue;
        if (a == ProjectRecord::None || b == ProjectRecord::None)
            return QCoreApplication::translate("RecordCheck", "%1：只分配了一个引脚")
                .arg(groupName(g));
        for (const int pin : {a, b}) {
            if (outside(pin))
                return QCoreApplication::translate("RecordCheck", "%1：引脚%2不在封装%3内")
                    .arg(groupName(g))
                    .arg(pin + 1)
                    .arg(package);
            const int channel = chip.channelOfPin(pin);
            // Each pin must map to a channel that is enabled in the record, pin a tested before
            // pin b.
            if (channel == ProjectRecord::None || !record.channelEnabled(channel))
                return QCoreApplication::translate("RecordCheck", "%1：%2上没有按键")
                    .arg(groupName(g), pinText(chip, pin));
        }
        // The same-pin test follows the per-pin tests, so a bad single pin is reported first.
        if (a == b)
            return QCoreApplication::translate("RecordCheck", "%1：按键不能与自身组合")
                .arg(groupName(g));
    }
    return QString();
}

QString firstProblem(const ProjectRecord& record, const ChipDescription& chip,
                     const QString& package, int enabledChannels)
{
    // The per-channel arrays have TKSUM entries: none, or more than the channels there
    // are, would write an empty or overflowing initialiser.
    if (chip.tkSumInFile < 1 || chip.tkSumInFile > ProjectRecord::ChannelCount)
        return QCoreApplication::translate("RecordCheck", "设备文件%1：TKSUM = %2 超出范围（1~%3）")
            .arg(chip.deviceFile)
            .arg(chip.tkSumInFile)
            .arg(ProjectRecord::ChannelCount);
    const int enabled = int(record.enabledChannels().size());
    // channelAmount must equal the number of enabled channel flags; a mismatch ends the check
    // here.
    if (record.channelAmount() != enabled)
        return QCoreApplication::translate("RecordCheck",
                                           "开启的通道数量错误：%1（已分配按键的通道：%2）")
            .arg(record.channelAmount())
            .arg(enabled);
    const QString rules =
        ProjectRules::recordProblem(record, ProjectRules::computeCounts(record, enabledChannels));
    if (!rules.isEmpty())
        return rules;
    // Only the chip's first tkSum channels have their finger values checked, each message prefixed
    // with TKn.
    for (int n = 0; n < chip.tkSum; ++n)
        if (!ThresholdTable::inRange(record.fingerValue(n)))
            return QStringLiteral("TK%1 ").arg(n) + ThresholdTable::rangeMessage();
    if (record.debugBaud() <= 0)
        return QCoreApplication::translate("RecordCheck", "调试串口波特率错误：%1")
            .arg(record.debugBaud());
    return pinProblem(record, chip, package);
}

} // namespace RecordCheck
