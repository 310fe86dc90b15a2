/*
 * Renders the tuning report as a PDF in memory, then saves it with one atomic write. write lays
 * out A4 portrait pages at 150 dpi and draws the summary on the first page: title, run
 * particulars, the detector settings line and the statistics table. After that it starts a new
 * page for every eight keys and places their plots in a grid of two columns and four rows. Each
 * plot draws the Differ envelope into an off-screen image with the chart raster, then frames it
 * and adds tick marks with the painter. All fixed sizes in the drawing are device pixels at 150
 * dpi.
 */
#include "display/KeyReport.h"

#include "data/CsvRunWriter.h"
#include "data/KeyStatistics.h"
#include "display/KeyStatisticsTable.h"
#include "display/chart/PlotRaster.h"
#include "display/chart/PlotScale.h"
#include "display/chart/PlotTicks.h"
#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace {
constexpr int kDpi = 150;
constexpr int kPlotColumns = 2;
constexpr int kPlotRows = 4;
const QRgb kDifferColour = qRgb(0x20, 0x50, 0xb0);
const QRgb kThresholdColour = qRgb(0xd0, 0x30, 0x30);
const QRgb kReleaseColour = qRgb(0x2e, 0xa0, 0x43);

// Every text in the report uses this one family; only the size and the weight vary.
QFont font(double points, bool bold = false)
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Empty particulars print as a dash, so no line ends in a bare colon.
QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

// Title, particulars and the table; returns the y below them.
void drawSummary(QPainter& p, const QRect& page, const KeyStatistics& stats,
                 const KeyReport::RunInfo& info)
{
    // y is the top of the next thing drawn; each block, and each table row through drawRow, moves
    // it down.
    int y = page.top();
    p.setFont(font(16, true));
    p.drawText(QRect(page.left(), y, page.width(), 60), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("KeyReport", "按键调试报告"));
    y += 70;
    const KeyDetectorSettings& s = stats.settings();
    const QStringList lines = {
        QCoreApplication::translate("KeyReport", "日期：%1")
            .arg(info.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
        QCoreApplication::translate("KeyReport", "数据：%1（%2 个样本）")
            .arg(orDash(info.source))
            .arg(stats.samples()),
        QCoreApplication::translate("KeyReport", "端口：%1    固件版本：%2")
            .arg(orDash(info.port), orDash(info.firmware)),
        QCoreApplication::translate("KeyReport", "芯片：%1    项目：%2")
            .arg(orDash(info.chip), orDash(info.project)),
        QCoreApplication::translate(
            "KeyReport", "触摸判定：确认比例 %1 %，释放比例 %2 %，确认消抖 %3，释放消抖 %4，"
                         "最短触摸 %5 个样本；合格：信噪比 ≥ %6")
            .arg(s.confirmRatio)
            .arg(s.releaseRatio)
            .arg(s.touchDebounce)
            .arg(s.releaseDebounce)
            .arg(s.minTouchSamples)
            .arg(s.minSnr),
    };
    p.setFont(font(9));
    for (const QString& line : lines) {
        p.drawText(QRect(page.left(), y, page.width(), 30), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 32;
    }
    y += 20;

    const QStringList headers = KeyStatisticsTable::headers();
    const int cols = int(headers.size());
    // One weight per table column, ten in the same order as the column enum; each column takes its
    // share of the page width. On a page 1098 pixels wide, the weights total 10.2 and the first
    // column gets int(1098 * 0.8 / 10.2) = 86 pixels.
    const double weights[] = {0.8, 0.8, 1.1, 1.0, 0.8, 0.8, 1.9, 0.8, 0.8, 1.4};
    double total = 0;
    for (double w : weights)
        total += w;
    // x holds cols + 1 cell edges. Truncating each width keeps the last edge at or inside the
    // right side of the page.
    std::vector<int> x(size_t(cols) + 1, page.left());
    for (int c = 0; c < cols; ++c)
        x[size_t(c) + 1] = x[size_t(c)] + int(page.width() * weights[c] / total);
    constexpr int rowHeight = 30;
    // The lambda captures y by reference and advances it, so successive rows stack under the
    // header.
    auto drawRow = [&](const QStringList& texts, const QColor& verdict, bool header) {
        p.setFont(font(7.5, header));
        for (int c = 0; c < cols; ++c) {
            const QRect cell(x[size_t(c)], y, x[size_t(c) + 1] - x[size_t(c)], rowHeight);
            if (header)
                p.fillRect(cell, QColor(0xe8, 0xe8, 0xe8));
            else if (c == KeyStatisticsTable::Verdict && verdict.isValid())
                p.fillRect(cell, verdict.lighter(170));
            p.drawRect(cell);
            p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignCenter, texts[c]);
        }
        y += rowHeight;
    };
    p.setPen(QPen(Qt::black, 1));
    // A default QColor is invalid, so the header row gets no verdict tint.
    drawRow(headers, {}, true);
    for (const KeyStatistics::KeyRow& row : stats.rows()) {
        QStringList texts;
        for (int c = 0; c < cols; ++c)
            texts << KeyStatisticsTable::cell(row, c);
        drawRow(texts, KeyStatisticsTable::verdictColour(row), false);
    }
}

// One key: its Differ envelope over the run drawn by the chart raster, the finger
// threshold and the release level dashed across it, ticks on both axes.
void drawKeyPlot(QPainter& p, const QRect& box, const KeyStatistics& stats,
                 const KeyStatistics::KeyRow& row)
{
    // The envelope holds a low and a high Differ value per bin, each bin covering binSamples
    // samples.
    const KeyDetector::Envelope& e = stats.detector(row.channel).envelope();
    const KeyDetectorSettings& s = stats.settings();
    const int threshold = row.threshold;
    const int release = s.offLevel(row.channel);

    p.setFont(font(8, true));
    p.setPen(Qt::black);
    p.drawText(QRect(box.left(), box.top(), box.width(), 30), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("KeyReport", "TK%1  信噪比 %2  %3")
                   .arg(row.channel)
                   .arg(KeyStatisticsTable::cell(row, KeyStatisticsTable::Snr),
                        KeyStatistics::verdictText(row)));
    p.setFont(font(6.5));
    p.drawText(
        QRect(box.left(), box.top() + 30, box.width(), 24), Qt::AlignLeft | Qt::AlignVCenter,
        QCoreApplication::translate("KeyReport", "红：手指阈值 %1    绿：释放 %2    蓝：Differ")
            .arg(threshold)
            .arg(release));

    // The margins around the plot leave 70 pixels on the left for the value labels, 62 above for
    // the two caption lines and room below for the sample labels.
    const QRect plot(box.left() + 70, box.top() + 62, box.width() - 80, box.height() - 100);
    // The range always contains zero, the threshold, the release level and every bin's extremes,
    // so both dashed lines fall inside the plot.
    int low = std::min(0, release);
    int high = std::max(threshold, release);
    for (int b = 0; b < e.bins; ++b) {
        low = std::min<int>(low, e.low[b]);
        high = std::max<int>(high, e.high[b]);
    }
    // A padding of a tenth of the span, at least 1, keeps the extremes off the frame. For example,
    // low −20 and high 180 give a pad of 20 and a scale from −40 to 220.
    const int pad = std::max(1, (high - low) / 10);
    // The minimum maps to the bottom pixel row (height − 1) and the maximum to row 0, so larger
    // values are drawn higher.
    PlotScale ys{double(low - pad), double(high + pad), plot.height() - 1, 0, false, false};
    const int64_t samples = int64_t(e.bins) * e.binSamples;
    // The floor of 1 keeps the sample range from being empty when the envelope has no bins.
    PlotScale xs{0, double(std::max<int64_t>(samples, 1)), 0, plot.width() - 1, true, false};

    QImage image(plot.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    PlotRaster raster(image, image.rect());
    // Each pixel column draws the bin under it, b = x * bins / width, clamped to the last bin.
    // With 500 bins and a width of 1000, columns 0 and 1 both show bin 0 and column 999 shows bin
    // 499. Without bins, the loop draws nothing.
    for (int x = 0; x < plot.width() && e.bins > 0; ++x) {
        const int b = std::min(e.bins - 1, int(int64_t(x) * e.bins / plot.width()));
        raster.line(QPoint(x, ys.valueToPixel(e.low[b])), QPoint(x, ys.valueToPixel(e.high[b])),
                    kDifferColour);
    }
    raster.dashedHorizontal(ys.valueToPixel(threshold), 0, plot.width() - 1, kThresholdColour);
    raster.dashedHorizontal(ys.valueToPixel(release), 0, plot.width() - 1, kReleaseColour);
    p.drawImage(plot.topLeft(), image);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(plot);

    p.setFont(font(5.5));
    // The tick step is chosen from the plot's length on the page, but the ticks are placed with ys
    // and offset by plot.top(), because ys works in image rows.
    PlotScale yTicks = ys;
    yTicks.start = plot.bottom();
    yTicks.end = plot.top();
    const PlotTickStep yStep = plotTickStep(yTicks);
    for (double v :
         plotTickValues(yTicks, plotFirstTick(ys.minimum, yStep.increment), yStep.increment)) {
        const int y = plot.top() + ys.valueToPixel(v);
        p.drawLine(plot.left() - 6, y, plot.left(), y);
        p.drawText(QRect(box.left(), y - 12, 60, 24), Qt::AlignRight | Qt::AlignVCenter,
                   plotTickLabel(v, yStep.decimals));
    }
    PlotScale xTicks = xs;
    xTicks.start = plot.left();
    xTicks.end = plot.right();
    PlotTickStep xStep = plotTickStep(xTicks);
    xStep.increment *= 3; // labels of up to seven digits need more room than the grid
    // Sample ticks start at 0, the first sample of the run.
    for (double v : plotTickValues(xTicks, plotFirstTick(0, xStep.increment), xStep.increment)) {
        const int x = plot.left() + xs.valueToPixel(v);
        p.drawLine(x, plot.bottom(), x, plot.bottom() + 6);
        p.drawText(QRect(x - 60, plot.bottom() + 6, 120, 24), Qt::AlignCenter,
                   plotTickLabel(v, xStep.decimals));
    }
}
} // namespace

namespace KeyReport {

// The whole PDF is built in a buffer first, so nothing reaches the disk until the document is
// complete.
bool write(const QString& path, const KeyStatistics& stats, const RunInfo& info, QString* errorText)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(kDpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        writer.setTitle(QCoreApplication::translate("KeyReport", "按键调试报告"));
        writer.setCreator(QStringLiteral("Quillon"));
        QPainter painter(&writer);
        const QRect page = writer.pageLayout().paintRectPixels(kDpi);
        // The painter is used from the origin, so the drawing area is the page's paint rectangle
        // moved to 0,0.
        const QRect area(0, 0, page.width(), page.height());
        drawSummary(painter, area, stats, info);

        const QList<KeyStatistics::KeyRow> rows = stats.rows();
        const int perPage = kPlotColumns * kPlotRows;
        const int cellWidth = area.width() / kPlotColumns;
        const int cellHeight = area.height() / kPlotRows;
        // A page starts at keys 0, 8, 16 and so on. Ten keys fill the second page with eight plots
        // and put two on the third. Slot 5 lands in column 1, row 2.
        for (int i = 0; i < rows.size(); ++i) {
            if (i % perPage == 0)
                writer.newPage();
            const int slot = i % perPage;
            // Each cell gives up 20 pixels on its right and bottom as a gap between plots.
            const QRect box(area.left() + (slot % kPlotColumns) * cellWidth,
                            area.top() + (slot / kPlotColumns) * cellHeight, cellWidth - 20,
                            cellHeight - 20);
            drawKeyPlot(painter, box, stats, rows[i]);
        }
    }
    const AtomicFile::Result result = AtomicFile::write(path, pdf.data());
    // The error text is set only when the write fails and the caller passed somewhere to put it.
    if (result != AtomicFile::Result::Ok && errorText)
        *errorText = CsvRunWriter::failureText(result, path);
    return result == AtomicFile::Result::Ok;
}

} // namespace KeyReport
