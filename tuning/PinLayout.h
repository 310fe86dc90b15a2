#pragma once

#include "tuning/ChipDescription.h"

#include <QList>
#include <QRect>
#include <QSize>

// Where the pin assignment view draws everything, in drawing coordinates: the package
// with its pins 30 pixels apart, and the palette of markers. Pure arithmetic, so the
// drop rules and the tests work on the same rectangles the view paints.
namespace PinLayout {

constexpr QSize CanvasSize{1920, 1600};
constexpr int Pitch = 30;
constexpr QSize MarkerSize{28, 20};

enum class Side
{
    Left,   // pins run downwards, labels to the left
    Bottom, // pins run rightwards, labels below (drawn upright)
    Right,  // pins run upwards, labels to the right
    Top     // pins run leftwards, labels above (drawn upright)
};

struct PinPlace
{
    Side side = Side::Left;
    QRect stub;   // the pin's lead at the package outline
    QRect number; // the pin number, inside the outline
    QRect label;  // the pin's label, outside
    QRect marker; // where the KEY / TX marker of the pin sits, beyond the label
    QRect hit;    // what a dropped marker must touch: lead, label and marker spot
};

// The package outline for a geometry (an empty rectangle without pins).
QRect bodyRect(const PackageGeometry& geometry);
// Pins counter-clockwise from pin 1: two rows put pins 1 … N/2 down the left side and the
// rest up the right; four rows put N/4 on each side, left, bottom, right, top.
QList<PinPlace> placePins(const PackageGeometry& geometry);

// The palette.
QRect txBox();
QRect baudBox();
QRect keyBox();
QRect comboCaption(int group);
QRect comboSlot(int group, int k);

// A dragged marker centred on the cursor.
QRect markerAt(QPoint cursor);
// The drop test: any corner of the dragged rectangle inside target.
bool touches(const QRect& dragged, const QRect& target);

} // namespace PinLayout
