/*
 * Holds one chart axis: its current value range alongside an unzoomed copy, its pixel span on the
 * plot, its tick marks and its grid, and it draws the axis line, ticks, labels and title. SetRange
 * and applyAutoRange set both the current and the unzoomed range. Zoom, pan and scroll move only
 * the current range, and resetZoom copies the unzoomed range back. placeOn fixes the pixel span,
 * recomputes automatic ticks, builds the marks and fills the grid positions. shrinkPlot and the
 * draw methods then use those marks. After every range change the scroll bar is refollowed,
 * comparing the current range with the full range of the related series.
 */
#include "display/ui/chart/CPlotAxis.h"

#include "display/chart/PlotRaster.h"
#include "display/chart/PlotZoom.h"
#include "display/ui/chart/CPlotCtrl.h"
#include "display/ui/chart/CPlotScrollBar.h"
#include "display/ui/chart/CPlotSeries.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

void CPlotGrid::draw(PlotRaster& raster, const PlotRect& plot) const
{
    if (!visible)
        return;
    const QRgb rgb = colour.rgb();
    if (horizontal) {
        // A horizontal axis draws vertical dashed lines at its tick x positions, and a vertical
        // axis draws horizontal ones. The positions list is empty while the axis is hidden,
        // because placeOn leaves it cleared.
        raster.dashedVerticals(tickPositions.data(), tickPositions.size(), plot.bottom, plot.top,
                               rgb);
        return;
    }
    for (int p : tickPositions)
        raster.dashedHorizontal(p, plot.left, plot.right, rgb);
}

QSize CPlotAxisLabel::size() const
{
    if (text.isEmpty())
        return {0, 0};
    const QFontMetrics fm(font);
    const QSize s(fm.horizontalAdvance(text), fm.height());
    // A vertical axis title is drawn rotated, so its width and height swap.
    return horizontal ? s : s.transposed();
}

CPlotAxis::CPlotAxis()
{
    setFont(m_fontFace, m_fontSize);
}

CPlotAxis::~CPlotAxis()
{
    delete m_scrollBar; // a child of the control; goes with the axis
}

void CPlotAxis::install(CPlotCtrl* control, bool horizontal, bool secondary)
{
    m_control = control;
    m_horizontal = horizontal;
    m_secondary = secondary;
    m_grid.control = control;
    m_grid.horizontal = horizontal;
    m_title.control = control;
    m_title.horizontal = horizontal;
    // install may be called again; the scroll bar from the previous call is deleted before a new
    // one is made.
    delete m_scrollBar;
    m_scrollBar = new CPlotScrollBar(this, control);
}

PlotScale CPlotAxis::scale() const
{
    return PlotScale{m_minimum, m_maximum, m_start, m_end, m_horizontal, m_inverted};
}

void CPlotAxis::redrawControl()
{
    if (m_control)
        m_control->Redraw();
}

void CPlotAxis::SetRange(double minimum, double maximum)
{
    // Setting the unzoomed range as well makes this the range resetZoom returns to. Any zoom is
    // dropped.
    m_minimum = m_unzoomedMin = minimum;
    m_maximum = m_unzoomedMax = maximum;
    refreshScrollBar();
    redrawControl();
}

void CPlotAxis::SetAutoMode(int mode)
{
    m_autoMode = mode;
    RefreshAutoRange();
}

void CPlotAxis::setInverted(bool inverted)
{
    m_inverted = inverted;
    redrawControl();
}

void CPlotAxis::setVisible(bool visible)
{
    m_visible = visible;
    redrawControl();
}

void CPlotAxis::setTextColor(const QColor& c)
{
    m_textColor = c;
    redrawControl();
}

void CPlotAxis::setAxisColor(const QColor& c)
{
    m_axisColor = c;
    redrawControl();
}

void CPlotAxis::setFont(const QString& face, int tenthsOfPoint)
{
    m_fontFace = face;
    m_fontSize = tenthsOfPoint;
    m_font = QFont(face);
    m_font.setPixelSize(std::max(1, plotFontPixels(tenthsOfPoint)));
    m_fontHeight = QFontMetrics(m_font).height();
    m_labels = PlotLabelFont(m_font);
    for (Marks& m : m_marks)
        m.valid = false;
    m_title.font = m_font;
}

void CPlotAxis::setAutoMargin(bool on, int margin)
{
    m_autoMargin = on;
    if (!on)
        m_marginSize = margin;
}

void CPlotAxis::addRelatedSeries(CPlotSeries* series)
{
    if (std::find(m_related.begin(), m_related.end(), series) == m_related.end())
        m_related.push_back(series);
}

void CPlotAxis::removeRelatedSeries(CPlotSeries* series)
{
    m_related.erase(std::remove(m_related.begin(), m_related.end(), series), m_related.end());
}

bool CPlotAxis::seriesRange(double& lo, double& hi, bool screen) const
{
    // Only visible series with points count. A hidden or empty first series must not
    // pull zero into the range: the time axis would jump back to the run's start.
    bool any = false;
    for (const CPlotSeries* s : m_related) {
        double a = 0, b = 0;
        bool has;
        if (m_horizontal)
            has = screen ? s->xRangeInYWindow(a, b) : s->xRange(a, b);
        else
            has = screen ? s->yRangeInXWindow(a, b) : s->yRange(a, b);
        if (!has)
            continue;
        lo = any ? std::min(lo, a) : a;
        hi = any ? std::max(hi, b) : b;
        any = true;
    }
    if (!any)
        lo = hi = 0;
    return any;
}

void CPlotAxis::RefreshAutoRange()
{
    refreshScrollBar();
    if (m_autoMode == Manual)
        return;
    double lo = 0, hi = 0;
    // The return value is ignored. When no series has points, both lo and hi are 0, so the range
    // becomes 0..0.
    seriesRange(lo, hi, m_autoMode == ScreenAuto);
    applyAutoRange(lo, hi);
}

void CPlotAxis::applyAutoRange(double lo, double hi)
{
    // An unchanged range skips the scroll bar update and the redraw.
    if (lo == m_minimum && hi == m_maximum)
        return;
    m_minimum = m_unzoomedMin = lo;
    m_maximum = m_unzoomedMax = hi;
    refreshScrollBar();
    redrawControl();
}

void CPlotAxis::ZoomTo(double a, double b)
{
    // A zero-width range is never zoomed, panned or scrolled.
    if (!m_zoomAllowed || m_maximum == m_minimum)
        return;
    // Only the current range moves; the unzoomed range stays for resetZoom. This method does not
    // redraw, whereas scrollBy redraws itself.
    std::tie(m_minimum, m_maximum) = plotZoomRange(a, b, m_zoomLimit);
    refreshScrollBar();
}

void CPlotAxis::PanBy(int fromPixel, int toPixel)
{
    // Dragging from the pixel showing value 10 to the one showing 12 gives d = -2. The range
    // shifts down by 2, so the curve follows the mouse.
    const double d = PixelToValue(fromPixel) - PixelToValue(toPixel);
    ZoomTo(m_minimum + d, m_maximum + d);
}

void CPlotAxis::resetZoom()
{
    m_minimum = m_unzoomedMin;
    m_maximum = m_unzoomedMax;
    refreshScrollBar();
}

void CPlotAxis::refreshScrollBar()
{
    if (!m_scrollBar)
        return;
    double lo = 0, hi = 0;
    seriesRange(lo, hi, false);
    const PlotScrollSteps steps = plotScrollSteps(lo, hi, m_minimum, m_maximum);
    m_scrollBar->follow(steps.total, plotScrollBarPosition(steps, m_horizontal, m_inverted));
}

void CPlotAxis::scrollBy(int steps)
{
    if (steps == 0)
        return;
    // The step is a tenth of the visible span. For example, a range of 0..50 scrolled by 3 steps
    // forward becomes 15..65.
    const double step = (m_maximum - m_minimum) / 10.0;
    const double d = (plotScrollForward(m_horizontal, m_inverted) ? step : -step) * steps;
    ZoomTo(m_minimum + d, m_maximum + d);
    redrawControl();
}

namespace {
// Finds the marks of given values in a list of marks; both in ascending order.
class LabelSource
{
public:
    LabelSource(const std::vector<PlotTickMark>& marks, bool usable)
        : m_marks(usable ? &marks : nullptr)
    {
    }
    const PlotTickMark* find(double value)
    {
        if (!m_marks)
            return nullptr;
        // The cursor only moves forward, so values must be asked for in ascending order. A whole
        // pass over the tick values costs one walk through the list.
        while (m_next < m_marks->size() && (*m_marks)[m_next].value < value)
            ++m_next;
        // A label is reused only when its value is exactly equal.
        if (m_next < m_marks->size() && (*m_marks)[m_next].value == value)
            return &(*m_marks)[m_next];
        return nullptr;
    }

private:
    const std::vector<PlotTickMark>* m_marks;
    size_t m_next = 0;
};

bool sameScale(const PlotScale& a, const PlotScale& b)
{
    return a.minimum == b.minimum && a.maximum == b.maximum && a.start == b.start &&
           a.end == b.end && a.horizontal == b.horizontal && a.inverted == b.inverted;
}
} // namespace

void CPlotAxis::refreshMarks()
{
    const PlotScale sc = scale();
    const PlotTickParameters ticks = tickParameters();
    auto current = [&](const Marks& m) {
        return m.valid && m.ticks == ticks && sameScale(m.scale, sc);
    };
    // Two caches are kept: m_marks[0] holds the marks of the current placement and m_marks[1]
    // those of the previous one. Swapping them keeps both alternating placements cached.
    if (current(m_marks[0]))
        return;
    std::swap(m_marks[0], m_marks[1]);
    if (current(m_marks[0]))
        return;
    // A scrolling axis keeps most of its tick values: their labels are taken over from the
    // marks of this placement in the redraw before, or else of the other placement, instead
    // of being formatted and made again.
    Marks& next = m_marks[0];
    const auto usable = [&](const Marks& m) {
        // The label text depends on the decimals, so a cache made with other decimals cannot lend
        // its labels.
        return m.valid && m.ticks.decimals == ticks.decimals;
    };
    LabelSource before(next.marks, usable(next)), other(m_marks[1].marks, usable(m_marks[1]));
    std::vector<PlotTickMark> fresh;
    for (double v : tickValues()) {
        const int p = sc.valueToPixel(v);
        // Tick values that fall off the pixel span get no mark.
        if (!sc.contains(p))
            continue;
        const PlotTickMark* known = before.find(v);
        if (!known)
            known = other.find(v);
        fresh.push_back({v, p, known ? known->label : m_labels.label(tickLabel(v))});
    }
    next.marks.swap(fresh);
    next.scale = sc;
    next.ticks = ticks;
    next.valid = true;
}

QSize CPlotAxis::largestLabel() const
{
    QSize largest(0, 0);
    for (const PlotTickMark& mark : marks()) {
        largest.setWidth(std::max(largest.width(), mark.label.width()));
        // The height is the font height as soon as any mark exists. With no marks the size stays
        // 0x0, and shrinkPlot reserves no label room.
        largest.setHeight(m_fontHeight);
    }
    return largest;
}

void CPlotAxis::placeOn(const PlotRect& plot, const PlotRect& area)
{
    m_rect = area;
    if (m_horizontal) {
        m_start = plot.left;
        m_end = plot.right;
        if (m_secondary)
            m_rect.bottom = plot.top;
        else
            m_rect.top = plot.bottom;
    } else {
        // A vertical axis starts at the plot's bottom, so larger values map to pixels further up.
        m_start = plot.bottom;
        m_end = plot.top;
        if (m_secondary)
            m_rect.left = plot.right;
        else
            m_rect.right = plot.left;
    }
    // Manually set ticks are kept; only automatic ticks are recomputed for the new span.
    if (m_automaticTicks)
        recomputeTicks();
    refreshMarks();
    // The grid is known with the placement: it may be drawn before, or while, the axis.
    m_grid.tickPositions.clear();
    if (m_visible)
        for (const PlotTickMark& mark : marks())
            m_grid.tickPositions.push_back(mark.pixel);
}

void CPlotAxis::shrinkPlot(PlotRect& plot, const PlotRect& area)
{
    if (!m_visible)
        return;
    const QSize label = largestLabel();
    const QSize title = m_title.size();
    if (m_horizontal) {
        if (m_autoMargin)
            m_marginSize = title.height() + label.height() + 6;
        if (m_secondary)
            plot.top = std::max(plot.top, area.top + m_marginSize);
        else
            plot.bottom = std::min(plot.bottom, area.bottom - m_marginSize);
        // Half the widest label plus 3 pixels is kept clear on the right, so the label centred on
        // the last tick is not cut off.
        plot.right = std::min(plot.right, area.right - label.width() / 2 - 3);
    } else {
        if (m_autoMargin)
            m_marginSize = title.width() + label.width() + 10;
        if (m_secondary)
            plot.right = std::min(plot.right, area.right - m_marginSize);
        else
            plot.left = std::max(plot.left, area.left + m_marginSize);
        plot.top = std::max(plot.top, area.top + label.height() / 2 + 3);
    }
}

void CPlotAxis::drawText(QPainter& painter) const
{
    if (!m_visible)
        return;
    painter.setFont(m_font); // the font labels laid out as static text were prepared with
    painter.setPen(m_textColor);
    const QSize title = m_title.size();
    const int h = m_fontHeight;
    {
        PlotLabelPainter labels(painter);
        for (const PlotTickMark& mark : marks()) {
            const int p = mark.pixel, w = mark.label.width();
            QPoint topLeft;
            if (m_horizontal)
                topLeft = {p - w / 2, m_secondary ? m_rect.bottom - h - 5 : m_rect.top + 5};
            else
                topLeft = {m_secondary ? m_rect.left + 6 : m_rect.left + title.width() + 4,
                           p - h / 2};
            labels.draw(mark.label, topLeft);
        }
    }
    if (!m_title.text.isEmpty()) {
        painter.setFont(m_title.font);
        painter.setPen(m_title.colour);
        const int mid = (m_start + m_end) / 2;
        if (m_horizontal) {
            const int y = m_secondary ? m_rect.top : m_rect.bottom - title.height();
            painter.drawText(QRect(mid - title.width() / 2, y, title.width(), title.height()),
                             Qt::AlignCenter, m_title.text);
        } else {
            // Written upwards, left of the labels (right of them on the right side).
            const int x = m_secondary ? m_rect.right - title.width() : m_rect.left;
            painter.save();
            // After the move to the title's lower-left corner and the -90° turn, the text runs
            // upward. The box is title.height() wide and title.width() high, because size()
            // returned the transposed size.
            painter.translate(x, mid + title.height() / 2);
            painter.rotate(-90);
            painter.drawText(QRect(0, 0, title.height(), title.width()), Qt::AlignCenter,
                             m_title.text);
            painter.restore();
        }
    }
}

void CPlotAxis::drawLines(PlotRaster& raster) const
{
    if (!m_visible)
        return;
    const QRgb rgb = m_axisColor.rgb();
    if (m_horizontal) {
        // The axis line sits one pixel inside the margin band on the side facing the plot. The
        // ticks run 3 pixels from it into the band.
        const int y = m_secondary ? m_rect.bottom - 1 : m_rect.top + 1;
        raster.line({m_start, y}, {m_end, y}, rgb);
    } else {
        const int x = m_secondary ? m_rect.left + 1 : m_rect.right - 1;
        raster.line({x, m_start}, {x, m_end}, rgb);
    }
    for (const PlotTickMark& mark : marks()) {
        const int p = mark.pixel;
        if (m_horizontal) {
            const int y0 = m_secondary ? m_rect.bottom - 1 : m_rect.top + 1;
            const int y1 = m_secondary ? m_rect.bottom - 4 : m_rect.top + 4;
            raster.line({p, y0}, {p, y1}, rgb);
        } else {
            const int x0 = m_secondary ? m_rect.left + 1 : m_rect.right - 1;
            const int x1 = m_secondary ? m_rect.left + 4 : m_rect.right - 4;
            raster.line({x0, p}, {x1, p}, rgb);
        }
    }
}

void CPlotStandardAxis::setManualTicks(double first, double increment, int decimals)
{
    // With manual ticks, placeOn no longer calls recomputeTicks, so these values stay until the
    // next call.
    m_automaticTicks = false;
    m_firstTick = first;
    m_tickIncrement = increment;
    m_labelDecimals = decimals;
}

void CPlotStandardAxis::recomputeTicks()
{
    const PlotTickStep step = plotTickStep(scale());
    m_tickIncrement = step.increment;
    m_labelDecimals = step.decimals;
    // The first tick comes from the axis minimum and the increment just chosen, so it has to be
    // computed after the increment.
    m_firstTick = plotFirstTick(minimum(), m_tickIncrement);
}

std::vector<double> CPlotStandardAxis::tickValues() const
{
    return plotTickValues(scale(), m_firstTick, m_tickIncrement);
}

QString CPlotStandardAxis::tickLabel(double value) const
{
    return plotTickLabel(value, m_labelDecimals);
}

PlotTickParameters CPlotStandardAxis::tickParameters() const
{
    return {m_firstTick, m_tickIncrement, m_labelDecimals};
}
