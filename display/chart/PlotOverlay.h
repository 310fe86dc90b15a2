#pragma once

#include "display/chart/PlotScale.h"
#include "display/chart/PlotTypes.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <optional>
#include <vector>

class QPainter;

// One line of the readout box: a curve's name and its value, in the curve's colour.
struct PlotReadoutEntry
{
    QString name;
    QColor colour;
    double value = 0;
    bool operator==(const PlotReadoutEntry&) const = default;
};

// What a chart draws over its cached image at every paint: the cursor line with its
// readout box, and a note in the corner. None of it touches the curves, so changing it
// costs a paint, never a redraw of the series. The box is laid out once per content and
// kept as an image: a batch that only moves it costs a copy.
class PlotOverlay
{
public:
    struct Colours
    {
        QColor text;
        QColor back;
        QColor frame;
        bool operator==(const Colours&) const = default;
    };

    // The cursor at sample x, with the box's heading and lines.
    void showReadout(double x, const QString& heading, std::vector<PlotReadoutEntry> entries);
    void hideReadout() { m_cursorX.reset(); }
    std::optional<double> cursorX() const { return m_cursorX; }
    const QString& readoutHeading() const { return m_heading; }
    const std::vector<PlotReadoutEntry>& readout() const { return m_entries; }

    const QString& cornerNote() const { return m_note; }
    void setCornerNote(const QString& text) { m_note = text; }

    bool isEmpty() const { return !m_cursorX && m_note.isEmpty(); }

    // Draws inside the plot rectangle with the scales of the last redraw.
    void draw(QPainter& painter, const PlotRect& plot, const PlotScale& x,
              const Colours& colours) const;
    // Where the cursor line and the readout box go (empty without a cursor in the plot),
    // so that a move repaints only there. Lays the box out when its content changed.
    QRect readoutArea(const PlotRect& plot, const PlotScale& x, const QFont& font,
                      const Colours& colours) const;

private:
    static QRect inside(const PlotRect& plot);
    // Lays the box out unless the one kept fits the content, font, height and colours.
    void prepareBox(const QFont& font, const QRect& inside, const Colours& colours) const;
    // The box beside the cursor, on the side with room.
    QRect boxRect(const QRect& inside, int cursor) const;
    void renderBox(const QFont& font, int maxHeight, const Colours& colours) const;
    // Texts laid out once and reused: names never change and values repeat, and laying
    // a text out costs far more than drawing it.
    const QStaticText& text(const QString& s) const;

    std::optional<double> m_cursorX;
    QString m_heading;
    std::vector<PlotReadoutEntry> m_entries;
    QString m_note;
    mutable QHash<QString, QStaticText> m_texts;
    mutable QImage m_box; // null: to be laid out at the next paint
    mutable QFont m_boxFont;
    mutable int m_boxMaxHeight = 0;
    mutable Colours m_boxColours;
};
