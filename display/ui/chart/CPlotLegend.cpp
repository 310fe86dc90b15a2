/*
 * Sizes and draws a chart's legend from its control's series. layout measures each visible, named
 * series, stacks the entries across or down with 2-pixel gaps and a 4-pixel margin, then places
 * the box at its own position or docks it centred on one side, taking its room plus a 2-pixel gap
 * off the area. draw repeats the same measures to put each entry where layout counted it.
 */
#include "display/ui/chart/CPlotLegend.h"

#include "display/ui/chart/CPlotCtrl.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {
QFont legendFont(const CPlotLegend& legend)
{
    QFont f(legend.fontFace);
    // The size is kept at least one pixel, whatever the conversion gives.
    f.setPixelSize(std::max(1, plotFontPixels(legend.fontSize)));
    return f;
}

template <class F> void forEachEntry(const CPlotLegend& legend, F f)
{
    // Layout and draw share this filter, so the box is sized for exactly the entries drawn in it.
    for (const auto& [id, s] : legend.control->seriesMap())
        if (s->isVisible() && !s->name().isEmpty())
            f(*s);
}
} // namespace

void CPlotLegend::layout(PlotRect& area)
{
    // Cleared first so that a hidden, unattached or empty legend leaves an empty rect, which draw
    // skips.
    rect = {};
    if (!visible || !control)
        return;
    const QFontMetrics fm(legendFont(*this));
    const int entryH = std::max(sampleHeight, fm.height());
    int w = 0, h = 0, n = 0;
    forEachEntry(*this, [&](const CPlotSeries& s) {
        const int ew = sampleWidth + 4 + fm.horizontalAdvance(s.name());
        if (horizontalLayout) {
            w += (n ? 2 : 0) + ew;
            h = entryH;
        } else {
            w = std::max(w, ew);
            h += (n ? 2 : 0) + entryH;
        }
        ++n;
    });
    if (n == 0)
        return;
    // Example: two horizontal entries with 16-pixel samples and 40-pixel names are 60 wide each,
    // 122 together, 130 with the margins.
    w += 8;
    h += 8;
    if (!docked) {
        rect = {left, top, left + w, top + h};
        return;
    }
    const int midY = (area.top + area.bottom - h) / 2, midX = (area.left + area.right - w) / 2;
    switch (dockSide) {
    case 1:
        rect = {area.left, midY, area.left + w, midY + h};
        area.left += w + 2;
        break;
    case 2:
        rect = {midX, area.top, midX + w, area.top + h};
        area.top += h + 2;
        break;
    case 3:
        rect = {midX, area.bottom - h, midX + w, area.bottom};
        area.bottom -= h + 2;
        break;
    default:
        rect = {area.right - w, midY, area.right, midY + h};
        area.right -= w + 2;
        break;
    }
}

void CPlotLegend::draw(QPainter& painter) const
{
    if (!visible || rect.width() <= 0 || rect.height() <= 0)
        return;
    const QRect box(rect.left, rect.top, rect.width(), rect.height());
    if (shadow)
        painter.fillRect(box.translated(shadowDepth, shadowDepth), shadowColour);
    if (!transparent)
        painter.fillRect(box, background);
    painter.setPen(Qt::black);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    const QFont font = legendFont(*this);
    const QFontMetrics fm(font);
    painter.setFont(font);
    const int entryH = std::max(sampleHeight, fm.height());
    int x = box.left() + 4, y = box.top() + 4;
    forEachEntry(*this, [&](const CPlotSeries& s) {
        s.drawLegendSample(painter,
                           QRect(x, y + (entryH - sampleHeight) / 2, sampleWidth, sampleHeight));
        painter.setPen(Qt::black);
        const int tx = x + sampleWidth + 4;
        painter.drawText(tx, y + (entryH - fm.height()) / 2 + fm.ascent(), s.name());
        if (horizontalLayout)
            x = tx + fm.horizontalAdvance(s.name()) + 2;
        else
            y += entryH + 2;
    });
}
