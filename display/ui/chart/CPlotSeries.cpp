/*
 * Implements a chart's series: point storage, range queries for automatic axes, and drawing line
 * curves into the control's cached image. A full redraw calls drawAll, or drawColumns for each
 * band when drawsInBands holds, then noteDrawn; between redraws AppendPoints draws only the
 * segments after m_lastDrawn through drawNew, so m_lastDrawn must follow every shift of the point
 * indices, as DropLeadingPoints keeps it. Appearance setters ask the control for a full redraw.
 * Pixels come from the bound axes, and the curve drawing returns early while either axis is
 * unbound.
 */
#include "display/ui/chart/CPlotSeries.h"

#include "display/chart/PlotRaster.h"
#include "display/ui/chart/CPlotAxis.h"
#include "display/ui/chart/CPlotCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {
// One counter for the whole process, so each series gets a distinct id, starting at 0.
std::atomic<unsigned> g_nextSeriesId{0};

QRect clipOf(const PlotRect& r)
{
    return QRect(r.left, r.top, r.width(), r.height());
}

// Vertices reused from one draw to the next: a full redraw touches every series.
std::vector<QPoint>& scratch()
{
    // One buffer per thread: bands drawn at once on several threads each trace into their own
    // vector.
    static thread_local std::vector<QPoint> points;
    return points;
}

Qt::PenStyle qtPenStyle(int style)
{
    // Style 0, and any number not listed, gives a solid line.
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}
} // namespace

CPlotSeries::CPlotSeries(CPlotCtrl* control) : m_control(control), m_id(g_nextSeriesId++) {}

CPlotSeries::~CPlotSeries() = default;

void CPlotSeries::bindAxes(CPlotAxis* horizontal, CPlotAxis* vertical)
{
    m_hAxis = horizontal;
    m_vAxis = vertical;
}

void CPlotSeries::redrawControl()
{
    if (m_control)
        m_control->Redraw();
}

void CPlotSeries::setVisible(bool visible)
{
    m_visible = visible;
    redrawControl();
}

void CPlotSeries::setColour(const QColor& colour)
{
    m_colour = colour;
    redrawControl();
}

void CPlotSeries::setShadow(bool on)
{
    m_shadow = on;
    redrawControl();
}

QPoint CPlotSeriesBase<SPlotPoint>::pointPixel(unsigned index) const
{
    // Without both axes, or for an index past the end, this returns the point (0, 0).
    if (!m_hAxis || !m_vAxis || index >= m_points.count())
        return {};
    const SPlotPoint p = m_points.at(index);
    return {m_hAxis->ValueToPixel(p.x), m_vAxis->ValueToPixel(p.y)};
}

bool CPlotSeriesBase<SPlotPoint>::yRange(double& lo, double& hi) const
{
    if (!m_visible || m_points.count() == 0)
        return false;
    lo = m_points.minY();
    hi = m_points.maxY();
    return true;
}

bool CPlotSeriesBase<SPlotPoint>::xRange(double& lo, double& hi) const
{
    if (!m_visible || m_points.count() == 0)
        return false;
    lo = m_points.minX();
    hi = m_points.maxX();
    return true;
}

namespace {

// The range of one coordinate over the points whose other coordinate lies inside the
// axis window; false when no point does.
template <typename Points>
bool rangeInWindow(const Points& points, const CPlotAxis& window, bool insideIsY, double& lo,
                   double& hi)
{
    bool any = false;
    // Bounds are inclusive; the first point inside the window seeds both lo and hi.
    for (unsigned i = 0; i < points.count(); ++i) {
        const SPlotPoint p = points.at(i);
        const double inside = insideIsY ? p.y : p.x;
        const double value = insideIsY ? p.x : p.y;
        if (inside < window.minimum() || inside > window.maximum())
            continue;
        lo = any ? std::min(lo, value) : value;
        hi = any ? std::max(hi, value) : value;
        any = true;
    }
    return any;
}

} // namespace

bool CPlotSeriesBase<SPlotPoint>::xRangeInYWindow(double& lo, double& hi) const
{
    return m_visible && m_vAxis && rangeInWindow(m_points, *m_vAxis, true, lo, hi);
}

bool CPlotSeriesBase<SPlotPoint>::yRangeInXWindow(double& lo, double& hi) const
{
    return m_visible && m_hAxis && rangeInWindow(m_points, *m_hAxis, false, lo, hi);
}

bool CPlotSeriesBase<SPlotPoint>::hitTest(QPoint pixel) const
{
    for (unsigned i = 0; i < m_points.count(); ++i)
        if ((pointPixel(i) - pixel).manhattanLength() <= 3)
            return true;
    return false;
}

bool CPlotSeriesBase<SPlotPoint>::visibleIndexRange(unsigned& first, unsigned& last) const
{
    const unsigned n = m_points.count();
    if (n == 0)
        return false;
    const int order = m_points.ordering();
    const CPlotAxis* axis = order == PlotPointStore::ByY ? m_vAxis : m_hAxis;
    // With no ordering, or no axis for the ordered coordinate, every point counts as visible.
    if (order == PlotPointStore::None || !axis) {
        first = 0;
        last = n - 1;
        return true;
    }
    const bool byY = order == PlotPointStore::ByY;
    first = m_points.search(axis->minimum(), 0, byY);
    // The search for the end starts at first, as the points are ordered along that coordinate.
    last = m_points.search(axis->maximum(), first, byY);
    return true;
}

void CPlotSeriesBase<SPlotPoint>::drawPointLabels(QPainter& painter) const
{
    for (const auto& [index, label] : m_labels) {
        // Labels for indices past the last point are skipped.
        if (index >= m_points.count())
            continue;
        painter.setPen(label.colour);
        painter.drawText(pointPixel(index) + QPoint(3, -3), label.text);
    }
}

void CPlotSeriesBase<SPlotPoint>::notifyMouse(QMouseEvent* event)
{
    if (!m_listener)
        return;
    const bool move = event->type() == QEvent::MouseMove;
    // Moves reach the listener when m_notifyMove is set, presses and other events when
    // m_notifyButtons is.
    if ((move && m_notifyMove) || (!move && m_notifyButtons))
        m_listener->seriesMouseEvent(m_id, event);
}

void CPlotSeriesBase<SPlotPoint>::SetOrdering(int ordering)
{
    m_points.setOrdering(ordering);
}

void CPlotXYSeries::refreshAutoRanges()
{
    if (m_hAxis)
        m_hAxis->RefreshAutoRange();
    if (m_vAxis)
        m_vAxis->RefreshAutoRange();
}

void CPlotXYSeries::AppendPoints(const double* xs, const double* ys, unsigned n)
{
    m_points.append(xs, ys, n);
    if (!m_control)
        return;
    // The axis refreshes are bracketed so that any redraws they ask for collapse into one at most.
    m_control->SuspendRefresh();
    refreshAutoRanges();
    m_control->ResumeRefresh();
    // With a full redraw already due, drawing the new segments now would be wasted.
    if (!m_control->redrawPending()) {
        drawNew();
        m_control->update();
    }
}

void CPlotXYSeries::DropLeadingPoints(unsigned n)
{
    // n is clamped to the count, so asking to drop more points than there are empties the store.
    n = std::min(n, m_points.count());
    m_points.dropLeading(n);
    // Example: with m_lastDrawn 10, dropping 4 points leaves it 6 and dropping 12 leaves it 0; a
    // label at index 7 moves to 3.
    m_lastDrawn = m_lastDrawn >= n ? m_lastDrawn - n : 0;
    // Labels follow their points; those of dropped points go.
    std::map<unsigned, CPlotPointLabel> kept;
    for (auto& [index, label] : m_labels)
        if (index >= n)
            kept.emplace(index - n, std::move(label));
    m_labels.swap(kept);
    if (!m_control)
        return;
    m_control->SuspendRefresh();
    refreshAutoRanges();
    // The kept points move to new indices and pixels, so the whole image is redrawn; inside the
    // bracket that redraw joins the axis changes in one.
    m_control->Redraw();
    m_control->ResumeRefresh();
}

void CPlotLineSeries::setPenWidth(int width)
{
    m_penWidth = width;
    redrawControl();
}

void CPlotLineSeries::setPenStyle(int style)
{
    m_penStyle = style;
    redrawControl();
}

void CPlotLineSeries::setSmooth(bool on)
{
    m_smooth = on;
    redrawControl();
}

void CPlotLineSeries::drawLegendSample(QPainter& painter, const QRect& box) const
{
    // The legend sample is a horizontal line through the box's middle, in the curve's pen.
    painter.setPen(QPen(m_colour, m_penWidth, qtPenStyle(m_penStyle)));
    const int y = box.center().y();
    painter.drawLine(box.left(), y, box.right(), y);
}

void CPlotLineSeries::drawWithPainter(QImage& image, const std::vector<QPoint>& pts,
                                      const QColor& colour, const QRect& clip) const
{
    QPainter painter(&image);
    painter.setClipRect(clip);
    painter.setPen(QPen(colour, m_penWidth, qtPenStyle(m_penStyle)));
    painter.drawPolyline(pts.data(), int(pts.size()));
}

void CPlotLineSeries::drawSmooth(QImage& image, const QRect& clip) const
{
    const unsigned n = m_points.count();
    if (n < 2)
        return;
    // Catmull-Rom tangents turned into cubic Bezier control points.
    QPainterPath path;
    // Indices are clamped, so the end points are reused as the missing neighbours before the first
    // and after the last point.
    auto at = [&](int i) { return QPointF(pointPixel(unsigned(std::clamp(i, 0, int(n) - 1)))); };
    path.moveTo(at(0));
    for (int i = 0; i + 1 < int(n); ++i)
        path.cubicTo(at(i) + (at(i + 1) - at(i - 1)) / 6.0, at(i + 1) - (at(i + 2) - at(i)) / 6.0,
                     at(i + 1));
    QPainter painter(&image);
    painter.setClipRect(clip);
    // The shadow is drawn first so the curve lies over it.
    if (m_shadow) {
        painter.setPen(QPen(m_shadowColour, m_penWidth, qtPenStyle(m_penStyle)));
        painter.drawPath(path.translated(m_shadowDepth, m_shadowDepth));
    }
    painter.setPen(QPen(m_colour, m_penWidth, qtPenStyle(m_penStyle)));
    painter.drawPath(path);
}

bool CPlotLineSeries::drawnRange(unsigned& first, unsigned& last) const
{
    if (!visibleIndexRange(first, last))
        return false;
    // Example: visible points 5..9 of 20 become 4..10; at either end of the store nothing is
    // added.
    if (first > 0)
        --first;
    if (last + 1 < m_points.count())
        ++last;
    return true;
}

void CPlotLineSeries::narrowToColumns(int left, int right, unsigned& first, unsigned& last) const
{
    if (m_points.ordering() != PlotPointStore::ByX)
        return; // no order to search: every band walks all points, clipped
    // Pixel columns follow the point order, backwards on an inverted axis.
    const PlotScale xs = m_hAxis->scale();
    const PlotPixelMapper toX(xs);
    const int dir = xs.inverted ? -1 : 1;
    // On an inverted axis the pixels are negated so they still rise with the index, and the bounds
    // swap: columns 10..20 become -20..-10, and a point at column 15 gives -15, inside.
    const int lo = dir > 0 ? left : -right, hi = dir > 0 ? right : -left;
    auto firstAtLeast = [&](int bound) {
        // Binary search within [first, last] for the first point whose signed column reaches
        // bound; last + 1 when none does.
        unsigned a = first, b = last + 1;
        while (a < b) {
            const unsigned mid = a + (b - a) / 2;
            if (dir * toX(m_points.xAt(mid)) < bound)
                a = mid + 1;
            else
                b = mid;
        }
        return a;
    };
    const unsigned in = firstAtLeast(lo);      // the first point at or past the band's start
    const unsigned out = firstAtLeast(hi + 1); // the first point past its end
    // The point before the band starts the segment entering it; the one past the band ends
    // the segment leaving it. Both lie in columns outside the band, so the partial columns
    // a narrowed trace gives them are never seen.
    if (in > first)
        first = in - 1;
    if (out < last)
        last = out;
}

void CPlotLineSeries::drawColumns(const PlotPixels& image, int left, int right) const
{
    if (!canDraw() || image.rect.isEmpty())
        return;
    unsigned first = 0, last = 0;
    if (!drawnRange(first, last))
        return;
    const QRect clip =
        clipOf(m_drawRect) & QRect(QPoint(left, m_drawRect.top), QPoint(right, m_drawRect.bottom));
    if (clip.isEmpty())
        return;
    // The shadow is the curve moved by its depth: its points reach a little further.
    const int reach = m_shadow ? std::abs(m_shadowDepth) : 0;
    narrowToColumns(clip.left() - reach, clip.right() + reach, first, last);
    // Fewer than two points left means no segment crosses the band.
    if (first >= last)
        return;
    std::vector<QPoint>& pts = scratch();
    m_points.tracePixels(first, last, m_hAxis->scale(), m_vAxis->scale(), pts);
    PlotRaster raster(image, clip);
    // The shadow is the traced points shifted by its depth and drawn first, so the curve covers it
    // where they meet.
    if (m_shadow) {
        std::vector<QPoint> shade(pts);
        for (QPoint& p : shade)
            p += QPoint(m_shadowDepth, m_shadowDepth);
        raster.polyline(shade.data(), int(shade.size()), m_shadowColour.rgb());
    }
    raster.polyline(pts.data(), int(pts.size()), m_colour.rgb());
}

void CPlotLineSeries::noteDrawn()
{
    unsigned first = 0, last = 0;
    if (canDraw() && drawnRange(first, last))
        m_lastDrawn = m_smooth ? m_points.count() - 1 : last;
}

void CPlotLineSeries::drawAll(QImage& image)
{
    if (!canDraw() || image.isNull())
        return;
    // One band spanning the whole drawing rect, so a full draw on one thread gives the same pixels
    // as the banded one.
    if (drawsInBands()) {
        const QRect clip = clipOf(m_drawRect);
        drawColumns(PlotPixels(image), clip.left(), clip.right());
        noteDrawn();
        return;
    }
    unsigned first = 0, last = 0;
    if (!drawnRange(first, last))
        return;
    const QRect clip = clipOf(m_drawRect);
    // A single point makes no segment; it is still noted as drawn.
    if (first != last) {
        if (m_smooth) {
            drawSmooth(image, clip);
        } else {
            std::vector<QPoint>& pts = scratch();
            m_points.tracePixels(first, last, m_hAxis->scale(), m_vAxis->scale(), pts);
            if (m_shadow) {
                std::vector<QPoint> shade(pts);
                for (QPoint& p : shade)
                    p += QPoint(m_shadowDepth, m_shadowDepth);
                drawWithPainter(image, shade, m_shadowColour, clip);
            }
            drawWithPainter(image, pts, m_colour, clip);
        }
    }
    noteDrawn();
}

void CPlotLineSeries::drawNew()
{
    if (!m_visible || !m_control || !m_hAxis || !m_vAxis)
        return;
    // Drawing into the image between redraws makes the control forget which plot rows hold only
    // background.
    QImage& image = m_control->imageForDrawing();
    if (image.isNull())
        return;
    // A shadow or smoothed curve is drawn again in full rather than segment by segment.
    if (m_shadow || m_smooth) {
        drawAll(image);
        return;
    }
    // Same clip as the full draw, so the two give the same pixels.
    const PlotRect p = m_control->plotRect();
    const QRect clip(p.left, p.top, p.width() + 1, p.height() + 1);
    PlotRaster raster(image, clip);
    std::vector<QPoint> seg(2);
    // Each pass draws the segment from the last drawn point to the next one: with 5 points and
    // m_lastDrawn 2 it draws 2-3 and 3-4 and leaves m_lastDrawn at 4.
    while (m_lastDrawn + 1 < m_points.count()) {
        seg[0] = pointPixel(m_lastDrawn);
        seg[1] = pointPixel(m_lastDrawn + 1);
        // One-pixel solid lines go through the raster as in the full draw; other pens use a
        // painter.
        if (plainPen())
            raster.line(seg[0], seg[1], m_colour.rgb());
        else
            drawWithPainter(image, seg, m_colour, clip);
        ++m_lastDrawn;
    }
}
