#pragma once

#include "display/chart/CPlotTitle.h"
#include "display/chart/PlotBands.h"
#include "display/chart/PlotCleanRows.h"
#include "display/chart/PlotOverlay.h"
#include "display/chart/PlotTypes.h"
#include "display/ui/chart/CPlotAxis.h"
#include "display/ui/chart/CPlotLegend.h"
#include "display/ui/chart/CPlotSeries.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct PlotPixels;

// A line chart window. Everything is drawn into an off-screen image that paint only
// copies; changes are bracketed by SuspendRefresh / ResumeRefresh so that many of them
// cost one redraw.
class CPlotCtrl : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char* kWindowClass = "PlotCtrl";
    using SeriesMap = std::map<unsigned, std::unique_ptr<CPlotSeries>>;

    explicit CPlotCtrl(QWidget* parent = nullptr, int id = 0);
    ~CPlotCtrl() override;

    int id() const { return m_id; }

    void Redraw();
    void SuspendRefresh();
    void ResumeRefresh();
    // Redraws of several charts overlapped: a chart resumed through the group begins a due
    // redraw at once (layout, frame, the plot's bands started on the helper threads) and
    // is finished with the others. Until then the chart and its series must not change;
    // other charts may (the next chart's points are appended meanwhile).
    class RedrawGroup
    {
    public:
        RedrawGroup() = default;
        RedrawGroup(const RedrawGroup&) = delete;
        RedrawGroup& operator=(const RedrawGroup&) = delete;
        ~RedrawGroup() { finish(); }
        // As ResumeRefresh, with the redraw only begun.
        void resume(CPlotCtrl* chart);
        // Finishes the begun redraws in the order they began.
        void finish();

    private:
        std::vector<CPlotCtrl*> m_begun;
    };
    static void ResumeRefreshTogether(std::span<CPlotCtrl* const> charts);
    int refreshCounter() const { return m_refresh; }
    bool redrawPending() const { return m_redrawPending; }
    // Full redraws done so far.
    int redrawCount() const { return m_redrawCount; }

    // Takes ownership; an axis already in the slot is destroyed first.
    void AttachAxis(PlotSlot slot, CPlotAxis* axis);
    CPlotAxis* axis(PlotSlot slot) const { return m_axes[int(slot)].get(); }
    // Takes ownership and returns the series id.
    unsigned AttachSeries(CPlotSeries* series);
    void DetachSeries(unsigned id);
    CPlotSeries* series(unsigned id) const;
    const SeriesMap& seriesMap() const { return m_series; }
    void ResetZoom();

    void AddTitleLine(const QString& text);
    CPlotTitle& title() { return m_title; }
    CPlotLegend& legend() { return m_legend; }

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& c);
    QColor borderColor() const { return m_border; }
    void setBorderColor(const QColor& c);
    bool gradient() const { return m_gradient; }
    void setGradient(bool on);
    void setTitleColor(const QColor& c);
    void setPanEnabled(bool on) { m_panEnabled = on; }
    void setZoomEnabled(bool on) { m_zoomEnabled = on; }

    // The bitmap and the plotting rectangle of the last redraw (null before the first).
    const QImage& image() const { return m_image; }
    // The image for a series to draw into between redraws.
    QImage& imageForDrawing()
    {
        m_cleanRows.forget();
        return m_image;
    }
    PlotRect plotRect() const { return m_plot; }

    static QColor paletteColour(unsigned index);

    // Drawn over the cached image: changing these repaints, it never redraws the curves.
    const PlotOverlay& overlay() const { return m_overlay; }
    // Level lines are drawn into the image over the curves (a change redraws).
    const std::vector<PlotLevelLine>& levelLines() const { return m_levels; }
    void setLevelLines(std::vector<PlotLevelLine> lines);
    void setCornerNote(const QString& text);
    // The x of the stored sample nearest to a pixel column, over the visible curves.
    std::optional<double> sampleNear(int pixelX) const;
    // The cursor line at sample x and a box with each visible curve's value there.
    void showReadoutAt(double x);
    void hideReadout();

signals:
    // A right click without movement: the owner shows its context menu there.
    void contextMenuRequested(const QPoint& globalPos);
    // The mouse moved over the plot (pixel column) or left it.
    void cursorMoved(int pixelX);
    void cursorLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // A redraw in two halves: the layout and frame, with the plot's bands started; then the
    // plot finished and the rest drawn. False when there is nothing to draw.
    bool beginRedraw();
    void finishRedraw();
    // Places the title, legend and axes in the area and sets the plot rectangle; returns
    // the area left to the axes and plot.
    PlotRect layOut(PlotRect area);
    // Everything but the plot rectangle `skip` (when not empty); ends the painter: the edge
    // is then written straight into the image.
    void drawBackground(QPainter& painter, const QRect& skip);
    // The title, axis labels and axis lines: everything drawn outside the plot.
    void drawFrame(PlotRect area);
    // The plot's pixels in columns [left, right]: background (when asked), grid, border,
    // curves and level lines.
    PlotBands::Job plotJob(const PlotPixels& pixels, bool fillBackground);
    void drawPlotOnOneThread(const PlotPixels& pixels);
    void drawLabelsAndLegend();
    bool curvesDrawInBands() const;
    // The plot's background filled with the curves, band by band (see the definition).
    bool plotFilledInBands() const;
    // The plot rectangle with its frame.
    QRect plotBox() const;
    QRect columnsOf(int left, int right) const;
    // onBackground: the plot's columns were just filled with the background.
    void drawGridAndBorder(const PlotPixels& pixels, int left, int right,
                           bool onBackground = false) const;
    // The level lines' pixels in the columns [left, right].
    void drawLevelLines(const PlotPixels& pixels, int left, int right) const;
    void placeScrollBars();
    PlotOverlay::Colours overlayColours() const { return {m_title.colour, m_background, m_border}; }
    // Repaints where the cursor and box were and where they go now.
    void updateReadoutArea();
    void forwardToSeries(QMouseEvent* event);
    bool insidePlot(QPoint p) const;

    int m_id;
    int m_refresh = 1;
    bool m_redrawPending = false;
    int m_redrawCount = 0;
    std::optional<PlotBands> m_plotBands; // between the two halves of a redraw
    PlotCleanRows m_cleanRows;            // the plot's rows holding only the background
    QImage m_image;
    bool m_firstPaintDone = false;
    bool m_gradient = false;
    QColor m_gradient1, m_gradient2;
    int m_gradientKind = 1;
    QColor m_background;
    QColor m_border{Qt::black};
    int m_edgeStyle = 5; // raised outer and inner edge
    PlotRect m_plot;
    SeriesMap m_series;
    std::array<std::unique_ptr<CPlotAxis>, 4> m_axes;
    CPlotLegend m_legend;
    CPlotTitle m_title;
    bool m_panEnabled = true;
    bool m_rightHeld = false;
    bool m_panning = false; // the right button moved beyond a click
    QPoint m_panPress;
    QPoint m_lastPan;
    bool m_zoomEnabled = true;
    bool m_zoomActive = false;
    QPoint m_zoomStart, m_zoomEnd;
    QColor m_zoomColour{Qt::white};
    bool m_standardCursor = true;
    PlotOverlay m_overlay;
    QRect m_readoutArea; // where the cursor and box were last put
    std::vector<PlotLevelLine> m_levels;
};
