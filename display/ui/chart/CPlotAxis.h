#pragma once

#include "display/chart/PlotLabels.h"
#include "display/chart/PlotScale.h"
#include "display/chart/PlotTicks.h"
#include "display/chart/PlotTypes.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class CPlotCtrl;
class CPlotSeries;
class CPlotScrollBar;
class PlotRaster;
class QPainter;

// Dashed lines across the plot at the tick positions of one axis.
class CPlotGrid
{
public:
    QColor colour{128, 128, 128};
    CPlotCtrl* control = nullptr;
    bool visible = true;
    std::vector<int> tickPositions;
    bool horizontal = true; // grid of a horizontal axis: vertical lines

    void draw(PlotRaster& raster, const PlotRect& plot) const;
};

// A tick inside an axis, ready to draw: its pixel and its prepared label.
struct PlotTickMark
{
    double value = 0;
    int pixel = 0;
    PlotLabel label;
};

// The title of an axis; empty titles take no room.
class CPlotAxisLabel
{
public:
    CPlotCtrl* control = nullptr;
    QString text;
    QFont font;
    QColor colour{Qt::black};
    bool horizontal = true;

    QSize size() const;
};

class CPlotAxis
{
public:
    enum AutoMode
    {
        Manual = 0,
        FullAuto = 1,
        ScreenAuto = 2
    };

    CPlotAxis();
    virtual ~CPlotAxis();
    CPlotAxis(const CPlotAxis&) = delete;
    CPlotAxis& operator=(const CPlotAxis&) = delete;

    void SetRange(double minimum, double maximum);
    void SetAutoMode(int mode);
    void RefreshAutoRange();
    int ValueToPixel(double value) const { return scale().valueToPixel(value); }
    double PixelToValue(int pixel) const { return scale().pixelToValue(pixel); }
    void ZoomTo(double a, double b);
    void PanBy(int fromPixel, int toPixel);
    void resetZoom();

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double unzoomedMinimum() const { return m_unzoomedMin; }
    double unzoomedMaximum() const { return m_unzoomedMax; }
    int autoMode() const { return m_autoMode; }
    bool isHorizontal() const { return m_horizontal; }
    bool isInverted() const { return m_inverted; }
    void setInverted(bool inverted);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isSecondary() const { return m_secondary; }
    int startPixel() const { return m_start; }
    int endPixel() const { return m_end; }
    PlotScale scale() const;

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& c);
    QColor axisColor() const { return m_axisColor; }
    void setAxisColor(const QColor& c);
    void setFont(const QString& face, int tenthsOfPoint);
    CPlotGrid& grid() { return m_grid; }
    const CPlotGrid& grid() const { return m_grid; }
    CPlotAxisLabel& title() { return m_title; }
    CPlotScrollBar* scrollBar() const { return m_scrollBar; }
    void setZoomAllowed(bool allowed) { m_zoomAllowed = allowed; }
    void setZoomLimit(double limit) { m_zoomLimit = limit; }
    void setAutoMargin(bool on, int margin = 0);
    bool autoMargin() const { return m_autoMargin; }
    int marginSize() const { return m_marginSize; }

    const std::vector<CPlotSeries*>& relatedSeries() const { return m_related; }
    void addRelatedSeries(CPlotSeries* series);
    void removeRelatedSeries(CPlotSeries* series);

    // Installed by CPlotCtrl::AttachAxis.
    void install(CPlotCtrl* control, bool horizontal, bool secondary);
    CPlotCtrl* control() const { return m_control; }

    // Laying out and drawing, driven by the control's redraw.
    void placeOn(const PlotRect& plot, const PlotRect& area);
    void shrinkPlot(PlotRect& plot, const PlotRect& area);
    void drawText(QPainter& painter) const;
    void drawLines(PlotRaster& raster) const;
    void refreshScrollBar();
    // Shifts the range by a tenth of it per scroll step, as the scroll bar moves.
    void scrollBy(int steps);

protected:
    virtual void recomputeTicks() = 0;
    virtual std::vector<double> tickValues() const = 0;
    virtual QString tickLabel(double value) const = 0;
    // Equal parameters on an equal scale give equal ticks, and a tick value's label
    // depends on the value and the parameters' decimals alone.
    virtual PlotTickParameters tickParameters() const = 0;

    bool m_automaticTicks = true;

private:
    bool seriesRange(double& lo, double& hi, bool screen) const;
    void applyAutoRange(double lo, double hi);
    QSize largestLabel() const;
    // The marks of the current placement; computed only when the scale or the ticks moved.
    void refreshMarks();
    const std::vector<PlotTickMark>& marks() const { return m_marks[0].marks; }
    void redrawControl();

    CPlotCtrl* m_control = nullptr;
    bool m_horizontal = true;
    bool m_inverted = false;
    int m_autoMode = Manual;
    bool m_visible = true;
    bool m_secondary = false;
    double m_maximum = 0, m_minimum = 0;
    double m_unzoomedMin = 0, m_unzoomedMax = 0;
    int m_start = 0, m_end = 0;
    PlotRect m_rect;
    int m_fontSize = 80;
    QString m_fontFace = QStringLiteral("Microsoft Sans Serif");
    QFont m_font;
    int m_fontHeight = 0;
    PlotLabelFont m_labels;
    struct Marks
    {
        bool valid = false;
        PlotScale scale;
        PlotTickParameters ticks;
        std::vector<PlotTickMark> marks;
    };
    // The latest placement's marks first. A redraw places an axis twice, the second time
    // often on another length, so the marks of both are kept.
    std::array<Marks, 2> m_marks;
    QColor m_textColor{Qt::black};
    QColor m_axisColor{Qt::black};
    CPlotGrid m_grid;
    CPlotAxisLabel m_title;
    std::vector<CPlotSeries*> m_related;
    bool m_autoMargin = true;
    int m_marginSize = 0;
    bool m_zoomAllowed = true;
    double m_zoomLimit = 0.001;
    CPlotScrollBar* m_scrollBar = nullptr; // a child window of the control
};

// The linear axis, the one kind the program uses.
class CPlotStandardAxis : public CPlotAxis
{
public:
    double firstTick() const { return m_firstTick; }
    double tickIncrement() const { return m_tickIncrement; }
    int labelDecimals() const { return m_labelDecimals; }
    std::vector<double> ticks() const { return tickValues(); }
    QString label(double value) const { return tickLabel(value); }
    // Fixes the ticks instead of recomputing them at every redraw.
    void setManualTicks(double first, double increment, int decimals);

protected:
    void recomputeTicks() override;
    std::vector<double> tickValues() const override;
    QString tickLabel(double value) const override;
    PlotTickParameters tickParameters() const override;

private:
    double m_firstTick = 0;
    double m_tickIncrement = 0;
    int m_labelDecimals = 0;
};
