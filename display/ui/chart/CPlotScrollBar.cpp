/*
 * A scroll bar that drives its axis instead of its own position: each user action becomes a step
 * count passed to the axis, and the axis in turn calls follow to set the bar's range and position.
 * follow raises m_following while it changes range and value, so actions raised then are not taken
 * for the user's.
 */
#include "display/ui/chart/CPlotScrollBar.h"

#include "display/ui/chart/CPlotAxis.h"

#include <algorithm>

CPlotScrollBar::CPlotScrollBar(CPlotAxis* axis, QWidget* control)
    : QScrollBar(axis->isHorizontal() ? Qt::Horizontal : Qt::Vertical, control), m_axis(axis)
{
    setObjectName(QStringLiteral("PlotScrollBar%1").arg(kControlId));
    setPageStep(10);
    setSingleStep(1);
    hide();
    connect(this, &QAbstractSlider::actionTriggered, this, &CPlotScrollBar::onAction);
}

void CPlotScrollBar::setEnabledBar(bool enabled)
{
    m_enabled = enabled;
    setVisible(enabled && !m_autoHide);
}

void CPlotScrollBar::follow(int total, int position)
{
    m_following = true;
    setRange(0, std::max(0, total - 1));
    setValue(position);
    m_following = false;
}

void CPlotScrollBar::onAction(int action)
{
    if (m_following)
        return;
    const int old = value();
    int pos = old;
    switch (action) {
    case SliderSingleStepSub:
        if (pos > minimum())
            --pos;
        break;
    case SliderSingleStepAdd:
        // A single step forward stops nine short of the maximum: with maximum 99 the position goes
        // no further than 90.
        if (pos < maximum() - 9)
            ++pos;
        break;
    case SliderPageStepSub:
        pos = std::max(minimum(), pos - 10);
        break;
    case SliderPageStepAdd:
        pos = std::min(maximum(), pos + 10);
        break;
    case SliderToMinimum:
        pos = minimum();
        break;
    case SliderToMaximum:
        pos = maximum();
        break;
    case SliderMove:
        pos = sliderPosition();
        break;
    default:
        return;
    }
    // The axis moves by the steps we decided; its refresh then sets our position, which
    // the slider keeps when it finishes the action.
    m_axis->scrollBy(pos - old);
}
