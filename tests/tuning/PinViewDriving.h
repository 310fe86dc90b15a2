#pragma once

#include "tuning/ui/COptionView.h"

#include <QPoint>
#include <QString>
#include <QTest>

// Driving the pin view as a user does, for the project page tests.
namespace PinViewDriving {

// Index of the first pin whose label contains text, or -1.
inline int pinLabelled(const COptionView& view, const QString& text)
{
    const auto& pins = view.assignment().pins();
    for (int i = 0; i < pins.size(); ++i)
        if (pins[i].label.contains(text))
            return i;
    return -1;
}

// A real drag on the view's canvas.
inline void drag(const COptionView& view, QPoint from, QPoint to)
{
    QWidget* canvas = view.canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, (from + to) / 2);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
}

} // namespace PinViewDriving
