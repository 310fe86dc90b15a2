#pragma once

#include <QScrollBar>

class CPlotAxis;

// The scroll bar of an axis: hidden until enabled, but its range and position always
// follow the axis so that it is right the moment it shows.
class CPlotScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    static constexpr int kControlId = 100;

    CPlotScrollBar(CPlotAxis* axis, QWidget* control);

    bool isEnabledBar() const { return m_enabled; }
    void setEnabledBar(bool enabled);
    bool autoHide() const { return m_autoHide; }
    void setAutoHide(bool autoHide) { m_autoHide = autoHide; }

    // Range 0 .. total - 1 with a page of 10, at the given position.
    void follow(int total, int position);

private:
    void onAction(int action);

    CPlotAxis* m_axis;
    bool m_enabled = false;
    bool m_autoHide = true;
    bool m_following = false;
};
