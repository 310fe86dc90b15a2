#pragma once

#include "tuning/ChipCatalogue.h"
#include "tuning/ChipDescription.h"
#include "tuning/ProjectRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// What the parameter grid shows, free of any widget: its six groups, how each of the
// seventeen rows is edited, the text a row shows for the record, and the value a typed or
// chosen text hands to the project's rules.
namespace GridRows {

enum class Editor
{
    Choice, // a fixed option list
    Spin,   // a typed number with spin buttons over a range
    Typed   // a typed number without spin buttons
};

struct Group
{
    QString caption;
    QList<int> rows;
};

// The six groups in display order, with their rows (captions in the interface language).
QList<Group> groups();

Editor editorOf(int row);
// Spin range of a Spin row (0, 0 for other rows).
int spinMin(int row);
int spinMax(int row);

// Option list of a Choice row: the catalogue's models, the current model's packages,
// the fixed lists; VD leaves out "2" for chip series 1.
QStringList options(int row, const ChipCatalogue& catalogue, const ChipDescription& chip);

// The text row shows: model and package from the catalogue, option texts for VD, filter
// and key mode (by stored index, so a series-1 chip still shows what index 0 means),
// numbers for the rest.
QString valueText(int row, const ProjectRecord& record, const ChipCatalogue& catalogue);

// The value a text of rows 2 … 16 stands for: the option index for VD, filter and key
// mode, the number for every other row. Numbers too large for 32 bits saturate, so the
// row's own range rule refuses them with its message. Nothing: not a value of the row
// (an unknown option, a text that is not a number).
std::optional<uint32_t> editValue(int row, const QString& text);

// Description rows by screen scale: s = 1 + 0.25 × ((d − 96) / 24), at least 1, d the mean
// dpi rounded up; rows = (2 − s) × 10 truncated (96 dpi: 10, 120: 7, 144: 5), at least 2.
int descriptionRows(double dpiX, double dpiY);

// Name column: two thirds of the grid width minus 15 pixels, in integers.
inline int nameColumnWidth(int gridWidth)
{
    return gridWidth / 3 * 2 - 15;
}

} // namespace GridRows
