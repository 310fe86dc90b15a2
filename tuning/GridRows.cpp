/*
 * Describes the rows of the parameter grid: their grouping under headings, which editor each row
 * uses and its spin range, the texts a chooser row offers, and the conversion between a row's
 * stored option and its shown or edited text. Every row other than model and package reads the
 * record's option at index row - 2. VD, filter depth and key mode store an index into their full
 * option list.
 */
#include "tuning/GridRows.h"

#include "tuning/ProjectRules.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>

namespace GridRows {

using namespace ProjectRules;

QList<Group> groups()
{
    // QT_TRANSLATE_NOOP only marks the literals for extraction; they are translated here, at call
    // time, under the same "GridRows" context.
    const auto shown = [](const char* text) {
        return QCoreApplication::translate("GridRows", text);
    };
    return {
        {shown(QT_TRANSLATE_NOOP("GridRows", "MCU型号设置")), {ModelRow, PackageRow}},
        {shown(QT_TRANSLATE_NOOP("GridRows", "MCU系统设置")), {FoscRow}},
        {shown(QT_TRANSLATE_NOOP("GridRows", "触摸寄存器设置")), {DscrRow, VdRow, RbsRow}},
        {shown(QT_TRANSLATE_NOOP("GridRows", "触摸基线设置")),
         {ShortKeyRow, LongKeyRow, OverZeroRow, OverLowRow}},
        {shown(QT_TRANSLATE_NOOP("GridRows", "触摸阈值设置")),
         {TouchRatioRow, NoTouchRatioRow, TouchDebounceRow, ReleaseDebounceRow, LimitFactorRow}},
        {shown(QT_TRANSLATE_NOOP("GridRows", "其他设置")), {FilterDepthRow, KeyModeRow}},
    };
}

Editor editorOf(int row)
{
    switch (row) {
    case ModelRow:
    case PackageRow:
    case FoscRow:
    case VdRow:
    case RbsRow:
    case FilterDepthRow:
    case KeyModeRow:
        return Editor::Choice;
    case DscrRow:
    case TouchRatioRow:
    case NoTouchRatioRow:
    case TouchDebounceRow:
    case ReleaseDebounceRow:
    case LimitFactorRow:
        return Editor::Spin;
    // Any row not listed above, such as the baseline time rows, takes typed text.
    default:
        return Editor::Typed;
    }
}

int spinMin(int row)
{
    switch (row) {
    case TouchRatioRow:
        return 40;
    case NoTouchRatioRow:
        return 20;
    case TouchDebounceRow:
    case ReleaseDebounceRow:
        return 1;
    default:
        return 0;
    }
}

int spinMax(int row)
{
    switch (row) {
    case DscrRow:
    case TouchDebounceRow:
    case ReleaseDebounceRow:
    case LimitFactorRow:
        return 255;
    case TouchRatioRow:
    case NoTouchRatioRow:
        return 1000;
    // Non-spin rows get 0, which only has meaning for rows whose editor is Spin.
    default:
        return 0;
    }
}

namespace {

// The full option list whose index is the stored value, for rows that store an index.
std::optional<QStringList> indexedOptions(int row)
{
    switch (row) {
    case VdRow:
        return vdOptions();
    case FilterDepthRow:
        return filterOptions();
    case KeyModeRow:
        return keyModeOptions();
    default:
        return std::nullopt;
    }
}

} // namespace

QStringList options(int row, const ChipCatalogue& catalogue, const ChipDescription& chip)
{
    switch (row) {
    case ModelRow:
        return catalogue.modelNames();
    case PackageRow:
        return catalogue.packageOptions();
    case FoscRow:
        return foscOptions();
    case VdRow:
        // The VD chooser list depends on the series, but the stored index refers to the full
        // vdOptions() list used by indexedOptions.
        return vdOptionsFor(chip.series);
    case RbsRow:
        return rbsOptions();
    case FilterDepthRow:
        return filterOptions();
    case KeyModeRow:
        return keyModeOptions();
    default:
        return {};
    }
}

QString valueText(int row, const ProjectRecord& record, const ChipCatalogue& catalogue)
{
    if (row == ModelRow)
        return catalogue.currentModel();
    if (row == PackageRow)
        return catalogue.currentPackage();
    // Model and package live in the catalogue, so the remaining rows map to option row - 2.
    const int32_t stored = record.option(row - 2);
    if (const std::optional<QStringList> list = indexedOptions(row))
        // An index no list holds (a damaged file) shows as its number rather than nothing.
        return stored >= 0 && stored < list->size() ? list->at(stored) : QString::number(stored);
    return QString::number(stored);
}

std::optional<uint32_t> editValue(int row, const QString& text)
{
    if (const std::optional<QStringList> list = indexedOptions(row)) {
        // Text that is not in the full list gives nothing, and the edit is rejected.
        const qsizetype index = list->indexOf(text);
        if (index < 0)
            return std::nullopt;
        return uint32_t(index);
    }
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    // A sign, inner spaces or a decimal point reject the text.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok);
    // Too many digits saturate instead of being rejected: "99999999999" becomes 4294967295.
    if (!ok || value > std::numeric_limits<uint32_t>::max())
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(value);
}

int descriptionRows(double dpiX, double dpiY)
{
    const int d = int(std::ceil((dpiX + dpiY) / 2));
    // (d - 96) / 24 is integer division. At 96 dpi s is 1 and there are 10 rows; 120 dpi gives
    // 1.25 and 7 rows; 144 gives 1.5 and 5 rows; 168 gives 1.75 and 2 rows; 192 gives 0, which is
    // raised to 2. Below 96 dpi, s stays 1.
    const double s = std::max(1.0, 1 + 0.25 * ((d - 96) / 24));
    // Above 168 dpi the formula runs out of rows; keep two so the help stays readable.
    return std::max(2, int((2 - s) * 10));
}

} // namespace GridRows
