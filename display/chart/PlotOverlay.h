#pragma once

#include "display/chart/PlotScale.h"
#include "display/chart/PlotTypes.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class QPainter;

// A horizontal line across the plot at a value of the left axis.
struct PlotLevelLine
{
    double value = 0;
    QColor colour;
    Qt::PenStyle style = Qt::DashLine;
    bool operator==(const PlotLevelLine&) const = default;
};

// One line of the readout box: a curve's name and its value, in the curve's colour.
struct PlotReadoutEntry
{
    QString name;
    QColor colour;
    double value = 0;
    bool operator==(const PlotReadoutEntry&) const = default;
};

// What a chart draws over its cached image at every paint: level lines, the cursor line
// with its readout box, and a note in the corner. None of it touches the curves, so
// changing it costs a paint, never a redraw of the series.
class PlotOverlay
{
public:
    struct Colours
    {
        QColor text;
        QColor back;
        QColor frame;
    };

    const std::vector<PlotLevelLine>& levelLines() const { return m_levels; }
    // True when the lines changed.
    bool setLevelLines(std::vector<PlotLevelLine> lines);

    // The cursor at sample x, with the box's heading and lines.
    void showReadout(double x, const QString& heading, std::vector<PlotReadoutEntry> entries);
    void hideReadout() { m_cursorX.reset(); }
    std::optional<double> cursorX() const { return m_cursorX; }
    const QString& readoutHeading() const { return m_heading; }
    const std::vector<PlotReadoutEntry>& readout() const { return m_entries; }

    const QString& cornerNote() const { return m_note; }
    void setCornerNote(const QString& text) { m_note = text; }

    bool isEmpty() const { return m_levels.empty() && !m_cursorX && m_note.isEmpty(); }

    // Draws inside the plot rectangle with the scales of the last redraw.
    void draw(QPainter& painter, const PlotRect& plot, const PlotScale& x, const PlotScale& y,
              const Colours& colours) const;

private:
    void drawReadout(QPainter& painter, const QRect& inside, int cursor,
                     const Colours& colours) const;

    std::vector<PlotLevelLine> m_levels;
    std::optional<double> m_cursorX;
    QString m_heading;
    std::vector<PlotReadoutEntry> m_entries;
    QString m_note;
};
