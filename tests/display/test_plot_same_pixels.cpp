// What a chart keeps from one redraw to the next (prepared labels and title lines) and what
// it writes without the painter (the raised edge) must never change a pixel.
#include "display/chart/CPlotTitle.h"
#include "display/ui/chart/CPlotCtrl.h"
#include "tests/common/TestApplication.h"
#include "tests/display/ImageDifference.h"

#include <QFontMetrics>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One chart of a waveform page: a time axis below, a value axis left, a title.
std::unique_ptr<CPlotCtrl> makeChart(QSize size)
{
    auto chart = std::make_unique<CPlotCtrl>();
    chart->resize(size);
    chart->setBackgroundColor(Qt::white);
    chart->AttachAxis(PlotSlot::Bottom, new CPlotStandardAxis);
    chart->AttachAxis(PlotSlot::Left, new CPlotStandardAxis);
    return chart;
}

CPlotStandardAxis* axisOf(CPlotCtrl& chart, PlotSlot slot)
{
    return static_cast<CPlotStandardAxis*>(chart.axis(slot));
}

// The change made before redraw `step`; a chart that made steps 0 to n in turn must look like
// a new chart that made them all before its first redraw.
void changeAt(CPlotCtrl& chart, int step)
{
    CPlotStandardAxis* time = axisOf(chart, PlotSlot::Bottom);
    CPlotStandardAxis* value = axisOf(chart, PlotSlot::Left);
    time->SetRange(step * 37.5, step * 37.5 + 500); // scrolling: new labels at every redraw
    switch (step) {
    case 0:
        value->SetRange(0, 4000);
        chart.AddTitleLine(QStringLiteral("原始数据 RawData"));
        break;
    case 3:
        value->setFont(QStringLiteral("Arial"), 100);
        break;
    case 4:
        chart.title().lineFonts[0] = QFont(QStringLiteral("Arial"), 14, QFont::Bold);
        break;
    case 5:
        value->SetRange(-50, 50);
        break;
    case 6:
        time->setInverted(true);
        break;
    case 7:
        value->SetRange(0, 0.5); // two decimals
        break;
    case 8:
        chart.AddTitleLine(QStringLiteral("TK0 ~ TK35"));
        chart.title().colour = Qt::blue;
        break;
    case 9:
        value->setManualTicks(0, 0.1, 3); // the same ticks with other labels
        value->SetRange(0, 0.5);
        break;
    case 10:
        value->setVisible(false);
        break;
    case 11:
        value->setVisible(true);
        value->setTextColor(Qt::red);
        break;
    case 12:
        chart.title().font.setPixelSize(20);
        chart.title().lines[0] = QStringLiteral("差值 Differ");
        break;
    default:
        break;
    }
}

constexpr int kSteps = 14;

class ChartRedrawPixels : public ::testing::TestWithParam<QSize>
{
protected:
    void SetUp() override { ensureApplication(); }
};

TEST_P(ChartRedrawPixels, RedrawAfterChangesEqualsAFreshChart)
{
    auto chart = makeChart(GetParam());
    for (int step = 0; step < kSteps; ++step) {
        SCOPED_TRACE(step);
        changeAt(*chart, step);
        chart->Redraw();
        chart->Redraw(); // a second redraw with nothing changed keeps its picture too
        auto fresh = makeChart(GetParam());
        fresh->SuspendRefresh();
        for (int s = 0; s <= step; ++s)
            changeAt(*fresh, s);
        fresh->ResumeRefresh();
        fresh->Redraw();
        ASSERT_EQ(firstDifference(chart->image(), fresh->image()), QString());
    }
}

// The raised edge as the painter's one-pixel lines draw it, for comparison.
QImage paintedEdge(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    auto frame = [&painter](QRect box, const QColor& tl, const QColor& br) {
        painter.setPen(tl);
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(br);
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
    };
    frame(image.rect(), QColor(227, 227, 227), QColor(105, 105, 105));
    frame(image.rect().adjusted(1, 1, -1, -1), Qt::white, QColor(160, 160, 160));
    return image;
}

class ChartEdgePixels : public ::testing::TestWithParam<QSize>
{
protected:
    void SetUp() override { ensureApplication(); }
};

TEST_P(ChartEdgePixels, RaisedEdgeHasThePaintersPixels)
{
    // A chart without axes or title leaves the two edge rings to the edge alone, unless it is
    // under six pixels across: then its plot frame, drawn later, covers part of them.
    CPlotCtrl chart;
    chart.resize(GetParam());
    chart.setBackgroundColor(Qt::white);
    chart.Redraw();
    const QImage expected = paintedEdge(GetParam());
    const QImage& image = chart.image();
    ASSERT_EQ(image.size(), expected.size());
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) {
                ASSERT_EQ(image.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
            }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChartEdgePixels,
                         ::testing::Values(QSize(1, 1), QSize(2, 2), QSize(6, 13), QSize(13, 6),
                                           QSize(6, 6), QSize(7, 9), QSize(30, 8), QSize(400, 300),
                                           QSize(1900, 330)));

INSTANTIATE_TEST_SUITE_P(Sizes, ChartRedrawPixels,
                         ::testing::Values(QSize(1, 1), QSize(2, 2), QSize(3, 5), QSize(4, 4),
                                           QSize(12, 12), QSize(30, 8), QSize(80, 36),
                                           QSize(400, 300), QSize(1900, 330)));

// The title as QPainter::drawText writes it line by line, for comparison.
void paintTitle(const CPlotTitle& title, QPainter& painter)
{
    painter.setPen(title.colour);
    int y = title.rect.top + 4;
    for (int i = 0; i < title.lines.size(); ++i) {
        const auto it = title.lineFonts.find(i);
        const QFont& f = it == title.lineFonts.end() ? title.font : it->second;
        const QFontMetrics fm(f);
        painter.setFont(f);
        const int w = fm.horizontalAdvance(title.lines[i]);
        painter.drawText((title.rect.left + title.rect.right - w) / 2, y + fm.ascent(),
                         title.lines[i]);
        y += fm.height() + 2;
    }
}

TEST(ChartTitlePixels, PreparedLinesDrawWhatDrawTextDraws)
{
    ensureApplication();
    // Each step changes the title the way its owner may, and the same title object draws.
    const std::vector<std::function<void(CPlotTitle&)>> steps = {
        [](CPlotTitle& t) { t.lines = {QStringLiteral("RawData")}; },
        [](CPlotTitle& t) {
            t.lines = {QStringLiteral("基线 BaseLine"), QStringLiteral("TK12")};
        },
        [](CPlotTitle& t) { t.lineFonts[1] = QFont(QStringLiteral("Arial"), 15, QFont::Bold); },
        [](CPlotTitle& t) { t.font.setPixelSize(17); },
        [](CPlotTitle& t) { t.colour = Qt::darkGreen; },
        [](CPlotTitle& t) { t.lines[0] = QStringLiteral("差值 Differ"); },
        [](CPlotTitle& t) { t.lineFonts.clear(); },
        [](CPlotTitle& t) {
            t.lines.append(QStringLiteral("a very long third line, wider than the chart"));
        },
    };
    CPlotTitle title;
    for (size_t step = 0; step < steps.size(); ++step) {
        SCOPED_TRACE(step);
        steps[step](title);
        for (int width : {300, 41}) {
            PlotRect area{3, 3 + int(step), width - 3, 200};
            title.layout(area);
            QImage image(width, 200, QImage::Format_RGB32), expected = image;
            image.fill(Qt::white);
            expected.fill(Qt::white);
            {
                QPainter painter(&image);
                title.draw(painter);
                QPainter reference(&expected);
                paintTitle(title, reference);
            }
            ASSERT_EQ(firstDifference(image, expected), QString()) << width;
        }
    }
}

} // namespace
