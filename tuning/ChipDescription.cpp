/*
 * Turns pin labels from the device file into a touch channel number, a port code and a kind. It
 * also answers per-pin lookups for a chip and works out the pin drawing from a package name. All
 * numbers come from leadingNumber, which reads only ASCII decimal digits and returns -1 when there
 * are none. The callers turn that -1 into ProjectRecord::None or into 0.
 */
#include "tuning/ChipDescription.h"

#include <QCoreApplication>

namespace {

// Leading decimal digits of text as a number; nothing (or an absurd length) gives -1.
int leadingNumber(QStringView text)
{
    qsizetype digits = 0;
    // isDigit also accepts non-ASCII digits, which toInt would not read, so only code points below
    // 128 are counted.
    while (digits < text.size() && text[digits].isDigit() && text[digits].unicode() < 128)
        ++digits;
    // Ten digits could exceed the range of int, so at most nine are accepted. For example "12ab"
    // gives 12, and "x" gives -1.
    if (digits == 0 || digits > 9)
        return -1;
    return text.left(digits).toInt();
}

} // namespace

PinInfo::Kind PinInfo::kindOf(const QString& label)
{
    if (label.contains(QLatin1String("TK")))
        return Kind::Touch;
    if (label.contains(QLatin1String("GND")) || label.contains(QLatin1String("VDD")))
        return Kind::Power;
    return Kind::Plain;
}

int PinInfo::channelOf(const QString& label)
{
    const qsizetype at = label.indexOf(QLatin1String("TK"));
    if (at < 0)
        return ProjectRecord::None;
    // "P0.3/TK3" gives 3. A number of ProjectRecord::ChannelCount or more, such as "TK99", gives
    // None.
    const int n = leadingNumber(QStringView(label).mid(at + 2));
    // Only TK0 … TK35 exist; anything else would address past the channel tables.
    return n >= 0 && n < ProjectRecord::ChannelCount ? n : ProjectRecord::None;
}

int PinInfo::portOf(const QString& label)
{
    const qsizetype at = label.indexOf(QLatin1Char('P'));
    if (at < 0)
        return ProjectRecord::None;
    QString rest = label.mid(at + 1);
    // Dots are removed so that "P1.2/TK5" becomes "12/TK5", which reads as 12. That is port 1 and
    // bit 2.
    rest.remove(QLatin1Char('.'));
    const int code = leadingNumber(rest);
    return code >= 0 ? code : ProjectRecord::None;
}

PinInfo PinInfo::fromLabel(const QString& label)
{
    // The kind is not stored here; kind() works it out from the label every time it is asked.
    return PinInfo{label, channelOf(label), portOf(label)};
}

int ChipDescription::channelOfPin(int pin) const
{
    // Negative and too-large pin indices give None instead of reading past the array.
    return pin >= 0 && pin < PinCount ? pins[pin].channel : ProjectRecord::None;
}

int ChipDescription::portOfPin(int pin) const
{
    return pin >= 0 && pin < PinCount ? pins[pin].port : ProjectRecord::None;
}

PackageGeometry PackageGeometry::fromPackage(const QString& packageName)
{
    PackageGeometry g;
    // The count is the number right after the outline name ("SOP28" -> 28).
    const auto countAfter = [&](QLatin1String outline) {
        // The outline is always present here, because the caller has already checked contains().
        const qsizetype at = packageName.indexOf(outline);
        // A name with no number after the outline, such as "SOP", gives 0 pins rather than -1.
        return std::max(0, leadingNumber(QStringView(packageName).mid(at + outline.size())));
    };
    if (packageName.contains(QLatin1String("SOP"))) {
        g.rows = Rows::Two;
        // A two-row outline is capped at 36 pins, so "SOP40" is drawn with 36.
        g.pinCount = std::min(countAfter(QLatin1String("SOP")), 36);
    } else if (packageName.contains(QLatin1String("LQFP"))) {
        g.rows = Rows::Four;
        g.pinCount = countAfter(QLatin1String("LQFP"));
        // The pin table holds 50 labels, so 48 is the largest drawable four-row count.
        if (g.pinCount % 4 != 0 || g.pinCount > 48) {
            g.error = QCoreApplication::translate("PackageGeometry", "引脚数量错误");
            g.pinCount = 0;
        }
    } else {
        // A name containing both outlines counts as SOP, because that test comes first.
        g.placeholder = true;
        g.rows = Rows::Two;
        g.pinCount = 16;
        g.model = QStringLiteral("DEZ__");
        g.package = QStringLiteral("SOP-LQFP");
    }
    return g;
}
