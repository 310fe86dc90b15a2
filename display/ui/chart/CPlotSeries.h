#pragma once

#include "display/chart/PlotPointStore.h"
#include "display/chart/PlotTypes.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class CPlotAxis;
class CPlotCtrl;
class QMouseEvent;
class QPainter;
struct PlotPixels;

// A label drawn beside one point; the program attaches none.
struct CPlotPointLabel
{
    QString text;
    QColor colour{Qt::black};
};

// Told about mouse events over a series; the program registers none.
class CPlotMouseListener
{
public:
    virtual ~CPlotMouseListener() = default;
    virtual void seriesMouseEvent(unsigned seriesId, QMouseEvent* event) = 0;
};

// One curve of a chart: bound to the control's bottom and left axes, drawn in its colour.
class CPlotSeries
{
public:
    explicit CPlotSeries(CPlotCtrl* control);
    virtual ~CPlotSeries();
    CPlotSeries(const CPlotSeries&) = delete;
    CPlotSeries& operator=(const CPlotSeries&) = delete;

    virtual unsigned PointCount() const = 0;
    virtual QPoint pointPixel(unsigned index) const = 0;
    // Extremes for automatic axes: false when the series is invisible or empty.
    virtual bool yRange(double& lo, double& hi) const = 0;
    virtual bool xRange(double& lo, double& hi) const = 0;
    virtual bool xRangeInYWindow(double& lo, double& hi) const = 0;
    virtual bool yRangeInXWindow(double& lo, double& hi) const = 0;
    virtual bool hitTest(QPoint pixel) const = 0;
    virtual bool visibleIndexRange(unsigned& first, unsigned& last) const = 0;
    virtual void drawLegendSample(QPainter& painter, const QRect& box) const = 0;
    virtual void drawNew() = 0;
    virtual void drawAll(QImage& image) = 0;
    // A curve of plain one-pixel lines can be drawn band by band (see PlotBands):
    // drawColumns writes only its pixels in the columns [left, right] of the drawing rect,
    // so bands of one image may be drawn on several threads at once. Once the bands cover
    // every column, noteDrawn counts the points as drawn, as drawAll does.
    virtual bool drawsInBands() const { return false; }
    virtual void drawColumns(const PlotPixels& /*image*/, int /*left*/, int /*right*/) const {}
    virtual void noteDrawn() {}
    virtual void drawPointLabels(QPainter& painter) const = 0;
    virtual void notifyMouse(QMouseEvent* event) = 0;
    virtual void SetOrdering(int ordering) = 0;

    unsigned seriesId() const { return m_id; }
    CPlotCtrl* control() const { return m_control; }
    CPlotAxis* horizontalAxis() const { return m_hAxis; }
    CPlotAxis* verticalAxis() const { return m_vAxis; }
    void bindAxes(CPlotAxis* horizontal, CPlotAxis* vertical);

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);
    bool shadow() const { return m_shadow; }
    void setShadow(bool on);
    QColor shadowColour() const { return m_shadowColour; }
    int shadowDepth() const { return m_shadowDepth; }
    void setDrawingRect(const PlotRect& r) { m_drawRect = r; }
    PlotRect drawingRect() const { return m_drawRect; }
    void setMouseListener(CPlotMouseListener* listener) { m_listener = listener; }

protected:
    void redrawControl();

    CPlotCtrl* m_control;
    CPlotAxis* m_vAxis = nullptr;
    CPlotAxis* m_hAxis = nullptr;
    QString m_name;
    bool m_visible = true;
    bool m_shadow = false;
    QColor m_colour{Qt::red};
    QColor m_shadowColour{150, 150, 150};
    int m_shadowDepth = 2;
    PlotRect m_drawRect;
    unsigned m_id;
    bool m_notifyMove = true;
    bool m_notifyButtons = false;
    CPlotMouseListener* m_listener = nullptr;
};

template <class TPoint> class CPlotSeriesBase;

// The point-holding series: the store, the index already drawn into the bitmap and the
// (unused) point labels.
template <> class CPlotSeriesBase<SPlotPoint> : public CPlotSeries
{
public:
    using CPlotSeries::CPlotSeries;

    unsigned PointCount() const override { return m_points.count(); }
    SPlotPoint point(unsigned i) const { return m_points.at(i); }
    QPoint pointPixel(unsigned index) const override;
    bool yRange(double& lo, double& hi) const override;
    bool xRange(double& lo, double& hi) const override;
    bool xRangeInYWindow(double& lo, double& hi) const override;
    bool yRangeInXWindow(double& lo, double& hi) const override;
    bool hitTest(QPoint pixel) const override;
    bool visibleIndexRange(unsigned& first, unsigned& last) const override;
    void drawPointLabels(QPainter& painter) const override;
    void notifyMouse(QMouseEvent* event) override;
    void SetOrdering(int ordering) override;
    int ordering() const { return m_points.ordering(); }

    unsigned lastDrawnIndex() const { return m_lastDrawn; }
    const PlotPointStore& store() const { return m_points; }
    std::map<unsigned, CPlotPointLabel>& pointLabels() { return m_labels; }
    const std::map<unsigned, CPlotPointLabel>& pointLabels() const { return m_labels; }

protected:
    PlotPointStore m_points;
    unsigned m_lastDrawn = 0;
    std::map<unsigned, CPlotPointLabel> m_labels;
};

// Points given as parallel x and y arrays.
class CPlotXYSeries : public CPlotSeriesBase<SPlotPoint>
{
public:
    using CPlotSeriesBase<SPlotPoint>::CPlotSeriesBase;

    void AppendPoints(const double* xs, const double* ys, unsigned n);
    void DropLeadingPoints(unsigned n);

private:
    // The automatic axes follow the points after they changed.
    void refreshAutoRanges();
};

// Straight (or smoothed) lines through the points.
class CPlotLineSeries : public CPlotXYSeries
{
public:
    using CPlotXYSeries::CPlotXYSeries;

    int penWidth() const { return m_penWidth; }
    void setPenWidth(int width);
    int penStyle() const { return m_penStyle; }
    void setPenStyle(int style);
    bool smooth() const { return m_smooth; }
    void setSmooth(bool on);

    void drawLegendSample(QPainter& painter, const QRect& box) const override;
    void drawNew() override;
    void drawAll(QImage& image) override;
    bool drawsInBands() const override { return !m_smooth && plainPen(); }
    void drawColumns(const PlotPixels& image, int left, int right) const override;
    void noteDrawn() override;

private:
    bool plainPen() const { return m_penWidth <= 1 && m_penStyle == 0; }
    bool canDraw() const { return m_visible && m_hAxis && m_vAxis; }
    // The visible points with one more on each side: the segments entering and leaving
    // the plot.
    bool drawnRange(unsigned& first, unsigned& last) const;
    // Narrows [first, last] to the points whose segments reach the columns [left, right],
    // keeping the segments that enter and leave them.
    void narrowToColumns(int left, int right, unsigned& first, unsigned& last) const;
    void drawWithPainter(QImage& image, const std::vector<QPoint>& pts, const QColor& colour,
                         const QRect& clip) const;
    void drawSmooth(QImage& image, const QRect& clip) const;

    int m_penWidth = 1;
    int m_penStyle = 0; // solid
    bool m_smooth = false;
};
