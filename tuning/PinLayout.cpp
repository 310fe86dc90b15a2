/*
 * Computes the drawing rectangles of the pin assignment view. perSide and along fix each pin's
 * position along a side. place stacks the stub, label and marker outward from the outline, with
 * the number inside it, and makes hit their union. bodyRect sizes the outline so one pitch is left
 * at each end of a side. The palette rectangles are fixed, and touches is the corner test that
 * drops use.
 */
#include "tuning/PinLayout.h"

namespace PinLayout {

namespace {

constexpr QPoint BodyOrigin{720, 260};
constexpr int BodyWidth = 180; // two-row packages
constexpr int StubLength = 16;
constexpr int StubWidth = 14;
constexpr int LabelLength = 120;
constexpr int LabelThickness = 22;
constexpr int Gap = 6;

int perSide(const PackageGeometry& g)
{
    // Integer division drops leftover pins: 10 pins in four rows give 2 per side, so only 8 are
    // placed.
    return g.rows == PackageGeometry::Rows::Two ? g.pinCount / 2 : g.pinCount / 4;
}

// Offset of the k-th pin along a side from the side's start, leaving one pitch at the ends.
int along(int k)
{
    // k = 0 gives 30 and k = n − 1 gives n × 30, leaving one pitch before the end of a side of
    // length (n + 1) × 30.
    return Pitch + k * Pitch;
}

PinPlace place(Side side, QPoint at, const QRect& body)
{
    PinPlace p;
    p.side = side;
    const QSize m = MarkerSize;
    switch (side) {
    case Side::Left:
        // QRect's right() and bottom() are left + width − 1 and top + height − 1. That is why the
        // right and bottom cases add 1 to sit just outside the outline.
        p.stub = QRect(body.left() - StubLength, at.y() - StubWidth / 2, StubLength, StubWidth);
        p.number = QRect(body.left() + 4, at.y() - 10, 30, 20);
        p.label = QRect(p.stub.left() - Gap - LabelLength, at.y() - LabelThickness / 2, LabelLength,
                        LabelThickness);
        p.marker =
            QRect(p.label.left() - Gap - m.width(), at.y() - m.height() / 2, m.width(), m.height());
        break;
    case Side::Right:
        p.stub = QRect(body.right() + 1, at.y() - StubWidth / 2, StubLength, StubWidth);
        p.number = QRect(body.right() - 34, at.y() - 10, 30, 20);
        p.label = QRect(p.stub.right() + 1 + Gap, at.y() - LabelThickness / 2, LabelLength,
                        LabelThickness);
        p.marker = QRect(p.label.right() + 1 + Gap, at.y() - m.height() / 2, m.width(), m.height());
        break;
    case Side::Bottom:
        p.stub = QRect(at.x() - StubWidth / 2, body.bottom() + 1, StubWidth, StubLength);
        p.number = QRect(at.x() - 14, body.bottom() - 24, 28, 20);
        p.label = QRect(at.x() - LabelThickness / 2, p.stub.bottom() + 1 + Gap, LabelThickness,
                        LabelLength);
        p.marker = QRect(at.x() - m.width() / 2, p.label.bottom() + 1 + Gap, m.width(), m.height());
        break;
    case Side::Top:
        p.stub = QRect(at.x() - StubWidth / 2, body.top() - StubLength, StubWidth, StubLength);
        p.number = QRect(at.x() - 14, body.top() + 4, 28, 20);
        p.label = QRect(at.x() - LabelThickness / 2, p.stub.top() - Gap - LabelLength,
                        LabelThickness, LabelLength);
        p.marker =
            QRect(at.x() - m.width() / 2, p.label.top() - Gap - m.height(), m.width(), m.height());
        break;
    }
    // united gives the bounding rectangle, so hit also covers the gaps between stub, label and
    // marker.
    p.hit = p.stub.united(p.label).united(p.marker);
    return p;
}

} // namespace

QRect bodyRect(const PackageGeometry& geometry)
{
    const int n = perSide(geometry);
    // Without pins the outline is still 180 × 60 at BodyOrigin.
    if (n <= 0)
        return QRect(BodyOrigin, QSize(BodyWidth, 2 * Pitch));
    // Example: 16 pins in two rows give n = 8 and a 180 × 270 outline at (720, 260). Pin 1 sits at
    // y 290, pin 9 at y 500 on the right, and pin 16 at y 290 on the right.
    const int length = (n + 1) * Pitch;
    if (geometry.rows == PackageGeometry::Rows::Two)
        return QRect(BodyOrigin, QSize(BodyWidth, length));
    return QRect(BodyOrigin, QSize(length, length));
}

QList<PinPlace> placePins(const PackageGeometry& geometry)
{
    QList<PinPlace> pins;
    const int n = perSide(geometry);
    if (n <= 0)
        return pins;
    const QRect body = bodyRect(geometry);
    // total is 2n or 4n, which can be less than pinCount.
    const int total = geometry.rows == PackageGeometry::Rows::Two ? 2 * n : 4 * n;
    for (int i = 0; i < total; ++i) {
        const int side = i / n;
        const int k = i % n;
        if (geometry.rows == PackageGeometry::Rows::Two) {
            if (side == 0)
                pins.append(place(Side::Left, {0, body.top() + along(k)}, body));
            else
                pins.append(place(Side::Right, {0, body.bottom() + 1 - along(k)}, body));
            continue;
        }
        switch (side) {
        case 0:
            pins.append(place(Side::Left, {0, body.top() + along(k)}, body));
            break;
        case 1:
            pins.append(place(Side::Bottom, {body.left() + along(k), 0}, body));
            break;
        case 2:
            pins.append(place(Side::Right, {0, body.bottom() + 1 - along(k)}, body));
            break;
        default:
            // Top pins run from the right end towards the left, closing the counter-clockwise
            // order.
            pins.append(place(Side::Top, {body.right() + 1 - along(k), 0}, body));
            break;
        }
    }
    return pins;
}

QRect txBox()
{
    return QRect(40, 40, 70, 30);
}

QRect baudBox()
{
    return QRect(130, 40, 200, 30);
}

QRect keyBox()
{
    return QRect(40, 90, 70, 30);
}

QRect comboCaption(int group)
{
    return QRect(40, 150 + group * 44, 110, 30);
}

QRect comboSlot(int group, int k)
{
    return QRect(160 + k * 80, 150 + group * 44, 70, 30);
}

QRect markerAt(QPoint cursor)
{
    // Example: a cursor at (100, 100) gives QRect(86, 90, 28, 20).
    return QRect(cursor - QPoint(MarkerSize.width() / 2, MarkerSize.height() / 2), MarkerSize);
}

bool touches(const QRect& dragged, const QRect& target)
{
    // Only the corners are tested, so a dragged rectangle that spans a target without any of its
    // corners inside it does not count.
    return target.contains(dragged.topLeft()) || target.contains(dragged.topRight()) ||
           target.contains(dragged.bottomLeft()) || target.contains(dragged.bottomRight());
}

} // namespace PinLayout
