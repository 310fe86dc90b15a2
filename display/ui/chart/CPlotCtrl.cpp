#include "display/ui/chart/CPlotCtrl.h"

#include "display/chart/PlotBands.h"
#include "display/chart/PlotRaster.h"
#include "display/chart/PlotReadout.h"
#include "display/chart/PlotZoom.h"
#include "display/ui/chart/CPlotScrollBar.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {
constexpr PlotSlot kSlotOrder[] = {PlotSlot::Left, PlotSlot::Bottom, PlotSlot::Right,
                                   PlotSlot::Top};

const QColor kPalette[10] = {{255, 0, 0},   {0, 150, 0},   {0, 0, 255},   {255, 255, 0},
                             {0, 255, 255}, {255, 128, 0}, {128, 0, 128}, {128, 128, 0},
                             {255, 0, 255}, {64, 128, 128}};

// The button face of the desktop the charts were first drawn on.
const QColor kButtonFace(240, 240, 240);
} // namespace

CPlotCtrl::CPlotCtrl(QWidget* parent, int id)
    : QWidget(parent), m_id(id), m_gradient1(kButtonFace), m_gradient2(kButtonFace),
      m_background(kButtonFace)
{
    setObjectName(QString::fromLatin1(kWindowClass));
    // The image covers every pixel: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The right button pans; a menu opened on its press would take the drag (and run the
    // item under the release). The menu comes from a click instead.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The value readout follows the mouse without a button held.
    setMouseTracking(true);
    m_legend.control = this;
    m_title.control = this;
}

CPlotCtrl::~CPlotCtrl()
{
    m_series.clear();
    for (auto& axis : m_axes)
        axis.reset();
}

QColor CPlotCtrl::paletteColour(unsigned index)
{
    return kPalette[index % 10];
}

void CPlotCtrl::SuspendRefresh()
{
    --m_refresh;
    if (m_refresh > 0 && m_redrawPending) {
        m_redrawPending = false;
        Redraw();
    }
}

void CPlotCtrl::ResumeRefresh()
{
    ++m_refresh;
    if (m_refresh > 0 && m_redrawPending) {
        m_redrawPending = false;
        Redraw();
    }
}

void CPlotCtrl::Redraw()
{
    if (beginRedraw())
        finishRedraw();
}

void CPlotCtrl::RedrawGroup::resume(CPlotCtrl* chart)
{
    ++chart->m_refresh;
    if (chart->m_refresh > 0 && std::exchange(chart->m_redrawPending, false) &&
        chart->beginRedraw())
        m_begun.push_back(chart);
}

void CPlotCtrl::RedrawGroup::finish()
{
    for (CPlotCtrl* chart : m_begun)
        chart->finishRedraw();
    m_begun.clear();
}

void CPlotCtrl::ResumeRefreshTogether(std::span<CPlotCtrl* const> charts)
{
    // Each chart's plot bands run on the helpers while this thread lays out and frames the
    // next chart.
    RedrawGroup group;
    for (CPlotCtrl* chart : charts)
        group.resume(chart);
}

bool CPlotCtrl::beginRedraw()
{
    if (width() <= 0 || height() <= 0)
        return false;
    if (m_refresh <= 0) {
        m_redrawPending = true;
        return false;
    }
    Q_ASSERT(!m_plotBands); // the last redraw is finished
    if (m_image.size() != size()) {
        m_image = QImage(size(), QImage::Format_RGB32);
        m_cleanRows.forget(); // nothing in a new image is the background yet
    }
    const PlotRect area = layOut({3, 3, width() - 3, height() - 3});
    const PlotRect seriesRect{m_plot.left, m_plot.top, m_plot.right + 1, m_plot.bottom + 1};
    for (auto& [id, s] : m_series)
        s->setDrawingRect(seriesRect);
    // Taken once, before any thread draws: a shared image is copied here, not under a band.
    const PlotPixels pixels(m_image);
    // The plot and the frame around it touch different pixels: with no text reaching into
    // the plot, the plot is drawn band by band on the helpers while this thread draws the
    // frame, and the picture is the same as drawn one after the other.
    if (plotFilledInBands()) {
        m_cleanRows.begin(plotBox().adjusted(1, 1, -1, -1), seriesRect.left, seriesRect.right - 1,
                          m_background.rgb());
        m_plotBands.emplace(seriesRect.left, seriesRect.right - 1, plotJob(pixels, true));
    } else {
        m_cleanRows.forget(); // the plot is filled whole, perhaps over text
    }
    {
        QPainter painter(&m_image);
        drawBackground(painter, m_plotBands ? plotBox() : QRect());
    }
    drawFrame(area);
    return true;
}

void CPlotCtrl::finishRedraw()
{
    const PlotPixels pixels(m_image);
    const bool banded = m_plotBands.has_value() || curvesDrawInBands();
    if (m_plotBands) {
        m_plotBands->wait();
        m_plotBands.reset();
    } else if (banded) {
        PlotBands::run(m_plot.left, m_plot.right, plotJob(pixels, false));
    } else {
        drawPlotOnOneThread(pixels);
    }
    if (banded)
        for (auto& [id, s] : m_series)
            s->noteDrawn();
    drawLabelsAndLegend();
    placeScrollBars();
    ++m_redrawCount;
    update();
}

void CPlotCtrl::drawBackground(QPainter& painter, const QRect& skip)
{
    const QRect r = rect();
    if (m_gradient) {
        QLinearGradient g(r.topLeft(), m_gradientKind == 0 ? r.topRight() : r.bottomLeft());
        g.setColorAt(0, m_gradient1);
        g.setColorAt(1, m_gradient2);
        painter.fillRect(r, g);
    } else if (skip.isEmpty()) {
        painter.fillRect(r, m_background);
    } else {
        // The plot itself is filled band by band with its curves.
        painter.fillRect(QRect(r.left(), r.top(), r.width(), skip.top() - r.top()), m_background);
        painter.fillRect(QRect(QPoint(r.left(), skip.bottom() + 1), r.bottomRight()), m_background);
        painter.fillRect(
            QRect(QPoint(r.left(), skip.top()), QPoint(skip.left() - 1, skip.bottom())),
            m_background);
        painter.fillRect(
            QRect(QPoint(skip.right() + 1, skip.top()), QPoint(r.right(), skip.bottom())),
            m_background);
    }
    if (m_edgeStyle == 0)
        return;
    // Raised edge: light outer and inner lines top-left, dark bottom-right. Written straight
    // into the image: the painter's one-pixel lines cost more than the rest of the background.
    painter.end();
    PlotRaster raster(m_image, m_image.rect());
    auto frame = [&raster](QRect box, QRgb tl, QRgb br) {
        raster.line(box.topLeft(), box.topRight(), tl);
        raster.line(box.topLeft(), box.bottomLeft(), tl);
        raster.line(box.bottomLeft(), box.bottomRight(), br);
        raster.line(box.topRight(), box.bottomRight(), br);
    };
    frame(r, qRgb(227, 227, 227), qRgb(105, 105, 105));
    frame(r.adjusted(1, 1, -1, -1), qRgb(255, 255, 255), qRgb(160, 160, 160));
}

PlotRect CPlotCtrl::layOut(PlotRect area)
{
    m_title.layout(area);
    m_legend.layout(area);
    m_plot = area;
    for (PlotSlot slot : kSlotOrder)
        if (CPlotAxis* a = axis(slot)) {
            a->placeOn(m_plot, area);
            a->shrinkPlot(m_plot, area);
        }
    for (PlotSlot slot : kSlotOrder)
        if (CPlotAxis* a = axis(slot))
            a->placeOn(m_plot, area);
    return area;
}

bool CPlotCtrl::curvesDrawInBands() const
{
    return std::all_of(m_series.begin(), m_series.end(),
                       [](const auto& entry) { return entry.second->drawsInBands(); });
}

bool CPlotCtrl::plotFilledInBands() const
{
    // The plot's background is then filled after the text instead of before it: the same
    // picture as long as no text reaches into the plot. Titles and the labels of the
    // horizontal axes are laid out beside it; those of a vertical axis only while its margin
    // is sized to fit them.
    if (m_gradient || m_plot.left >= m_plot.right || m_plot.top >= m_plot.bottom ||
        PlotBands::bandsFor(m_plot.width() + 1) < 2 || !curvesDrawInBands())
        return false;
    for (PlotSlot slot : {PlotSlot::Left, PlotSlot::Right})
        if (const CPlotAxis* a = axis(slot); a && a->isVisible() && !a->autoMargin())
            return false;
    return true;
}

QRect CPlotCtrl::plotBox() const
{
    return QRect(QPoint(m_plot.left, m_plot.top), QPoint(m_plot.right, m_plot.bottom));
}

void CPlotCtrl::drawFrame(PlotRect area)
{
    {
        QPainter painter(&m_image);
        m_title.draw(painter);
        // A chart too short for its labels cuts them rather than writing over the title.
        painter.setClipRect(QRect(QPoint(area.left, area.top), QPoint(area.right, area.bottom)));
        for (PlotSlot slot : kSlotOrder)
            if (CPlotAxis* a = axis(slot))
                a->drawText(painter);
    }
    // Outside the plot: nothing drawn in it meets them.
    PlotRaster frame(m_image, m_image.rect());
    for (PlotSlot slot : kSlotOrder)
        if (const CPlotAxis* a = axis(slot))
            a->drawLines(frame);
}

PlotBands::Job CPlotCtrl::plotJob(const PlotPixels& pixels, bool fillBackground)
{
    // Within a band in the same order as the plot drawn whole, so every pixel ends the same.
    // Filling, the band clears only the rows it drew on the last time (the others hold the
    // background still) and marks those it draws on now.
    return [this, pixels, fillBackground](int left, int right) {
        const PlotPixels drawing = fillBackground ? m_cleanRows.clear(pixels, left, right) : pixels;
        drawGridAndBorder(drawing, left, right, fillBackground);
        for (const auto& [id, s] : m_series)
            s->drawColumns(drawing, left, right);
        drawLevelLines(drawing, left, right);
    };
}

void CPlotCtrl::drawPlotOnOneThread(const PlotPixels& pixels)
{
    const int left = m_plot.left, right = m_plot.right;
    drawGridAndBorder(pixels, left, right);
    for (auto& [id, s] : m_series)
        s->drawAll(m_image);
    drawLevelLines(pixels, left, right);
}

void CPlotCtrl::drawLabelsAndLegend()
{
    const bool labels = std::any_of(m_series.begin(), m_series.end(), [](const auto& entry) {
        const auto* base = dynamic_cast<const CPlotSeriesBase<SPlotPoint>*>(entry.second.get());
        return base && !base->pointLabels().empty();
    });
    if (!labels && !m_legend.visible)
        return;
    m_cleanRows.forget(); // drawn over the plot, unseen by the record
    QPainter painter(&m_image);
    painter.setClipRect(QRect(m_plot.left, m_plot.top, m_plot.width(), m_plot.height()));
    for (auto& [id, s] : m_series)
        s->drawPointLabels(painter);
    painter.setClipping(false);
    m_legend.draw(painter);
}

QRect CPlotCtrl::columnsOf(int left, int right) const
{
    return QRect(QPoint(left, 0), QPoint(right, m_image.height() - 1));
}

void CPlotCtrl::drawGridAndBorder(const PlotPixels& pixels, int left, int right,
                                  bool onBackground) const
{
    const QRect columns = columnsOf(left, right);
    PlotRaster inside(pixels,
                      QRect(m_plot.left, m_plot.top, m_plot.width(), m_plot.height()) & columns);
    // A grid in the background's colour (the waveform view's time grid is, by default)
    // changes only what was drawn before it: on a plot just cleared, that is the lines of
    // the grids before it where they cross. Its vertical lines are drawn there alone, so
    // that they do not have every row cleared the next time. Where the plot was not
    // cleared, text may reach into it: every grid is then drawn whole.
    const QRgb background = m_background.rgb();
    bool blank = onBackground, verticalLines = !onBackground;
    std::vector<int> lineRows; // rows of the horizontal grid lines drawn so far
    for (PlotSlot slot : kSlotOrder) {
        const CPlotAxis* a = axis(slot);
        if (!a || !a->grid().visible)
            continue;
        const CPlotGrid& grid = a->grid();
        const bool unseen = grid.colour.rgb() == background;
        if (unseen && blank)
            continue;
        if (grid.horizontal && unseen && !verticalLines) {
            inside.dashedVerticalsOnRows(grid.tickPositions.data(), grid.tickPositions.size(),
                                         m_plot.bottom, m_plot.top, lineRows, grid.colour.rgb());
            continue;
        }
        grid.draw(inside, m_plot);
        blank = false;
        if (grid.horizontal)
            verticalLines = true;
        else
            lineRows.insert(lineRows.end(), grid.tickPositions.begin(), grid.tickPositions.end());
    }
    // The border is drawn whole every time, over whatever reached it: its sides cross
    // every row, and marking them would have every row cleared.
    PlotPixels unmarked = pixels;
    unmarked.drawnRows = nullptr;
    PlotRaster frame(unmarked, columns);
    const QRgb border = m_border.rgb();
    const PlotRect& p = m_plot;
    frame.line({p.left, p.top}, {p.right, p.top}, border);
    frame.line({p.right, p.top}, {p.right, p.bottom}, border);
    frame.line({p.right, p.bottom}, {p.left, p.bottom}, border);
    frame.line({p.left, p.bottom}, {p.left, p.top}, border);
}

void CPlotCtrl::drawLevelLines(const PlotPixels& pixels, int left, int right) const
{
    const CPlotAxis* axis = this->axis(PlotSlot::Left);
    if (!axis || m_levels.empty())
        return;
    const QRect inside(m_plot.left + 1, m_plot.top + 1, m_plot.width() - 1, m_plot.height() - 1);
    PlotRaster raster(pixels, inside & columnsOf(left, right));
    for (const PlotLevelLine& l : m_levels) {
        const int y = axis->ValueToPixel(l.value);
        // The pattern counts from the plot's left edge whatever part is drawn.
        if (l.dotted)
            raster.dottedHorizontal(y, m_plot.left + 1, m_plot.right - 1, l.rgb);
        else
            raster.dashedHorizontal(y, m_plot.left + 1, m_plot.right - 1, l.rgb);
    }
}

void CPlotCtrl::placeScrollBars()
{
    const QRect inner =
        QRect(m_plot.left, m_plot.top, m_plot.width(), m_plot.height()).adjusted(1, 1, -1, -1);
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (auto& a : m_axes) {
        if (!a || !a->scrollBar())
            continue;
        QRect r = inner;
        if (a->isHorizontal()) {
            if (a->isSecondary())
                r.setHeight(extent);
            else
                r.setTop(inner.bottom() - extent + 1);
        } else {
            if (a->isSecondary())
                r.setLeft(inner.right() - extent + 1);
            else
                r.setWidth(extent);
        }
        a->scrollBar()->setGeometry(r);
    }
}

void CPlotCtrl::AttachAxis(PlotSlot slot, CPlotAxis* axis)
{
    const bool horizontal = slot == PlotSlot::Bottom || slot == PlotSlot::Top;
    axis->install(this, horizontal, slot == PlotSlot::Right || slot == PlotSlot::Top);
    std::unique_ptr<CPlotAxis> old = std::move(m_axes[int(slot)]);
    m_axes[int(slot)].reset(axis);
    if (!old)
        return;
    // Series drawn against the replaced axis move to its successor rather than keep a
    // pointer to a destroyed axis.
    for (auto& [id, s] : m_series) {
        if (s->horizontalAxis() == old.get())
            s->bindAxes(axis, s->verticalAxis());
        if (s->verticalAxis() == old.get())
            s->bindAxes(s->horizontalAxis(), axis);
    }
    for (CPlotSeries* s : old->relatedSeries())
        axis->addRelatedSeries(s);
}

unsigned CPlotCtrl::AttachSeries(CPlotSeries* series)
{
    series->setDrawingRect(m_plot);
    series->setColour(paletteColour(unsigned(m_series.size())));
    Redraw();
    CPlotAxis* bottom = axis(PlotSlot::Bottom);
    CPlotAxis* left = axis(PlotSlot::Left);
    series->bindAxes(bottom, left);
    const unsigned id = series->seriesId();
    m_series[id].reset(series);
    SuspendRefresh();
    if (left) {
        left->addRelatedSeries(series);
        left->RefreshAutoRange();
    }
    if (bottom) {
        bottom->addRelatedSeries(series);
        bottom->RefreshAutoRange();
    }
    Redraw();
    ResumeRefresh();
    return id;
}

void CPlotCtrl::DetachSeries(unsigned id)
{
    auto it = m_series.find(id);
    if (it == m_series.end())
        return;
    std::unique_ptr<CPlotSeries> series = std::move(it->second);
    m_series.erase(it);
    SuspendRefresh();
    for (PlotSlot slot : {PlotSlot::Left, PlotSlot::Bottom})
        if (CPlotAxis* a = axis(slot)) {
            a->removeRelatedSeries(series.get());
            a->RefreshAutoRange();
        }
    series.reset();
    Redraw();
    ResumeRefresh();
}

CPlotSeries* CPlotCtrl::series(unsigned id) const
{
    const auto it = m_series.find(id);
    return it == m_series.end() ? nullptr : it->second.get();
}

void CPlotCtrl::ResetZoom()
{
    SuspendRefresh();
    for (PlotSlot slot : {PlotSlot::Bottom, PlotSlot::Left, PlotSlot::Top, PlotSlot::Right})
        if (CPlotAxis* a = axis(slot))
            a->resetZoom();
    Redraw();
    ResumeRefresh();
}

void CPlotCtrl::AddTitleLine(const QString& text)
{
    m_title.lines.append(text);
    Redraw();
}

void CPlotCtrl::setBackgroundColor(const QColor& c)
{
    m_background = c;
    Redraw();
}

void CPlotCtrl::setBorderColor(const QColor& c)
{
    m_border = c;
    Redraw();
}

void CPlotCtrl::setGradient(bool on)
{
    m_gradient = on;
    Redraw();
}

void CPlotCtrl::setTitleColor(const QColor& c)
{
    m_title.colour = c;
    Redraw();
}

void CPlotCtrl::paintEvent(QPaintEvent*)
{
    if (!m_firstPaintDone) {
        m_firstPaintDone = true;
        Redraw();
    }
    QPainter painter(this);
    if (m_image.isNull())
        painter.fillRect(rect(), m_background);
    else
        painter.drawImage(0, 0, m_image);
    const CPlotAxis* bottom = axis(PlotSlot::Bottom);
    if (!m_overlay.isEmpty() && bottom && !m_image.isNull())
        m_overlay.draw(painter, m_plot, bottom->scale(), overlayColours());
    if (m_zoomActive) {
        painter.setPen(QPen(m_zoomColour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(m_zoomStart, m_zoomEnd).normalized());
    }
}

void CPlotCtrl::resizeEvent(QResizeEvent*)
{
    m_image = QImage();
    Redraw();
}

bool CPlotCtrl::insidePlot(QPoint p) const
{
    return p.x() >= m_plot.left && p.x() <= m_plot.right && p.y() >= m_plot.top &&
           p.y() <= m_plot.bottom;
}

void CPlotCtrl::forwardToSeries(QMouseEvent* event)
{
    for (auto& [id, s] : m_series)
        s->notifyMouse(event);
}

void CPlotCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_zoomEnabled) {
        m_zoomActive = true;
        m_zoomStart = m_zoomEnd = p;
    } else if (event->button() == Qt::RightButton) {
        m_rightHeld = true;
        m_panning = false;
        m_panPress = m_lastPan = p;
    }
    forwardToSeries(event);
}

void CPlotCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A release seen by someone else must not leave panning on.
    if (!(event->buttons() & Qt::RightButton))
        m_rightHeld = false;
    if (m_rightHeld && !m_panning && !plotIsClick(m_panPress, p))
        m_panning = true;
    if (m_rightHeld && m_panning && m_panEnabled && p != m_lastPan) {
        SuspendRefresh();
        for (PlotSlot slot : {PlotSlot::Left, PlotSlot::Right})
            if (CPlotAxis* a = axis(slot))
                a->PanBy(m_lastPan.y(), p.y());
        for (PlotSlot slot : {PlotSlot::Bottom, PlotSlot::Top})
            if (CPlotAxis* a = axis(slot))
                a->PanBy(m_lastPan.x(), p.x());
        Redraw();
        ResumeRefresh();
        repaint();
        m_lastPan = p;
    }
    if (m_zoomActive) {
        m_zoomEnd = p;
        update();
    }
    // Auto-hiding scroll bars show only while the cursor is over them.
    for (auto& a : m_axes) {
        CPlotScrollBar* bar = a ? a->scrollBar() : nullptr;
        if (bar && bar->isEnabledBar() && bar->autoHide())
            bar->setVisible(bar->geometry().contains(p));
    }
    setCursor(m_standardCursor || !insidePlot(p) ? Qt::ArrowCursor : Qt::BlankCursor);
    if (insidePlot(p))
        emit cursorMoved(p.x());
    else
        emit cursorLeft();
    forwardToSeries(event);
}

void CPlotCtrl::leaveEvent(QEvent*)
{
    emit cursorLeft();
}

void CPlotCtrl::setLevelLines(std::vector<PlotLevelLine> lines)
{
    if (lines == m_levels)
        return;
    m_levels = std::move(lines);
    Redraw();
}

void CPlotCtrl::setCornerNote(const QString& text)
{
    if (text == m_overlay.cornerNote())
        return;
    m_overlay.setCornerNote(text);
    update();
}

std::optional<double> CPlotCtrl::sampleNear(int pixelX) const
{
    const CPlotAxis* bottom = axis(PlotSlot::Bottom);
    if (!bottom)
        return std::nullopt;
    const double x = bottom->PixelToValue(pixelX);
    std::optional<double> best;
    for (const auto& [id, s] : m_series) {
        const auto* points = dynamic_cast<const CPlotSeriesBase<SPlotPoint>*>(s.get());
        if (!points || !s->isVisible())
            continue;
        if (const auto i = PlotReadout::nearestIndex(points->store(), x)) {
            const double sx = points->point(*i).x;
            if (!best || std::abs(sx - x) < std::abs(*best - x))
                best = sx;
        }
    }
    return best;
}

void CPlotCtrl::showReadoutAt(double x)
{
    std::vector<PlotReadoutEntry> entries;
    entries.reserve(m_series.size());
    for (const auto& [id, s] : m_series) {
        const auto* points = dynamic_cast<const CPlotSeriesBase<SPlotPoint>*>(s.get());
        if (!points || !s->isVisible())
            continue;
        if (const auto y = PlotReadout::valueAt(points->store(), x))
            entries.push_back(
                {s->name().isEmpty() ? QStringLiteral("#%1").arg(id) : s->name(), s->colour(), *y});
    }
    if (entries.empty()) {
        // The sample has left every curve (scrolled out, or the curves went).
        hideReadout();
        return;
    }
    m_overlay.showReadout(x, QString::number(x, 'f', 0), std::move(entries));
    updateReadoutArea();
}

void CPlotCtrl::hideReadout()
{
    if (!m_overlay.cursorX())
        return;
    m_overlay.hideReadout();
    updateReadoutArea();
}

void CPlotCtrl::updateReadoutArea()
{
    const CPlotAxis* bottom = axis(PlotSlot::Bottom);
    const QRect now =
        bottom ? m_overlay.readoutArea(m_plot, bottom->scale(), font(), overlayColours()) : QRect();
    update(m_readoutArea.united(now));
    m_readoutArea = now;
}

void CPlotCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const bool click =
            m_rightHeld && !m_panning && plotIsClick(m_panPress, event->position().toPoint());
        m_rightHeld = false;
        m_panning = false;
        if (click)
            emit contextMenuRequested(event->globalPosition().toPoint());
    } else if (event->button() == Qt::LeftButton && m_zoomActive) {
        m_zoomActive = false;
        m_zoomEnd = event->position().toPoint();
        const QPoint a = m_zoomStart, b = m_zoomEnd;
        if (b.x() < a.x() || b.y() < a.y()) {
            ResetZoom();
        } else if (b.x() != a.x() && b.y() != a.y()) {
            for (auto& axis : m_axes) {
                if (!axis)
                    continue;
                const int p1 = axis->isHorizontal() ? a.x() : a.y();
                const int p2 = axis->isHorizontal() ? b.x() : b.y();
                const double v1 = axis->PixelToValue(p1), v2 = axis->PixelToValue(p2);
                axis->ZoomTo(std::min(v1, v2), std::max(v1, v2));
            }
            Redraw();
        }
        update();
    }
    forwardToSeries(event);
}

void CPlotCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    forwardToSeries(event);
}

void CPlotCtrl::wheelEvent(QWheelEvent* event)
{
    CPlotAxis* bottom = axis(PlotSlot::Bottom);
    CPlotAxis* left = axis(PlotSlot::Left);
    const int delta = event->angleDelta().y() ? event->angleDelta().y() : event->angleDelta().x();
    if (!bottom || !left || delta == 0)
        return;
    const QPoint p = event->position().toPoint();
    const int s = delta > 0 ? 1 : -1;
    const auto [x0, x1] =
        plotWheelRange(bottom->minimum(), bottom->maximum(), bottom->PixelToValue(p.x()), s);
    const auto [y0, y1] =
        plotWheelRange(left->minimum(), left->maximum(), left->PixelToValue(p.y()), s);
    if (x0 < x1 && y0 < y1) {
        bottom->ZoomTo(x0, x1);
        left->ZoomTo(y0, y1);
        Redraw();
    }
    event->accept();
}
