// A plot drawn in bands clears only the rows it drew on the time before. Whatever happens
// between redraws, the picture must be the one drawn from scratch.
#include "display/chart/PlotBands.h"
#include "display/ui/chart/CPlotCtrl.h"
#include "tests/common/TestApplication.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <functional>
#include <gtest/gtest.h>
#include <malloc.h>
#include <optional>
#include <random>

namespace {

constexpr int kSeries = 12;

// A scrolling chart: series of sample-numbered points, a window of 500 samples.
class ScrollingChart
{
public:
    ScrollingChart() : m_chart(std::make_unique<CPlotCtrl>())
    {
        m_chart->resize(1200, 300);
        m_chart->setBackgroundColor(Qt::white);
        m_chart->setGradient(false); // as the waveform view has it: the plot drawn in bands
        m_chart->AttachAxis(PlotSlot::Bottom, new CPlotStandardAxis);
        m_chart->AttachAxis(PlotSlot::Left, new CPlotStandardAxis);
        m_chart->axis(PlotSlot::Left)->SetRange(0, 1000);
        m_chart->axis(PlotSlot::Left)->grid().colour = Qt::gray;
        // The time grid as the waveform view has it, in the background's colour: a visible
        // one would cross every row, and every row would be cleared every time.
        m_chart->axis(PlotSlot::Bottom)->grid().colour = Qt::white;
        m_chart->SuspendRefresh();
        for (int k = 0; k < kSeries; ++k) {
            auto* s = new CPlotLineSeries(m_chart.get());
            s->SetOrdering(1);
            s->setColour(QColor::fromHsv(k * 30, 255, 200));
            m_ids.push_back(m_chart->AttachSeries(s));
        }
        append(500);
        m_chart->ResumeRefresh();
    }

    CPlotCtrl& chart() { return *m_chart; }
    CPlotLineSeries* series(int k)
    {
        return m_gone[size_t(k)] ? nullptr
                                 : static_cast<CPlotLineSeries*>(m_chart->series(m_ids[size_t(k)]));
    }
    // n more samples per series, the oldest dropped beyond 500 if asked; series 0's at
    // `level` if given.
    void append(int n, std::optional<double> level = {}, bool drop = true)
    {
        for (int k = 0; k < kSeries; ++k) {
            CPlotLineSeries* s = series(k);
            if (!s)
                continue;
            std::vector<double> x, y;
            for (int i = 0; i < n; ++i) {
                x.push_back(m_next + i);
                y.push_back(80 * k + 40 + std::uniform_int_distribution<int>(-25, 25)(m_rng));
                if (k == 0 && level)
                    y.back() = *level;
            }
            s->AppendPoints(x.data(), y.data(), unsigned(n));
            if (drop && s->PointCount() > 500)
                s->DropLeadingPoints(s->PointCount() - 500);
        }
        m_next += n;
        m_chart->axis(PlotSlot::Bottom)->SetRange(std::max(0, m_next - 500), m_next - 1);
    }
    void remove(int k)
    {
        m_chart->DetachSeries(m_ids[size_t(k)]);
        m_gone[size_t(k)] = true;
    }

private:
    std::unique_ptr<CPlotCtrl> m_chart;
    std::vector<unsigned> m_ids;
    std::vector<bool> m_gone = std::vector<bool>(kSeries);
    std::mt19937 m_rng{7}; // both charts draw the same numbers
    int m_next = 0;
};

struct Step
{
    const char* what;
    std::function<void(ScrollingChart&)> change;
};

const Step kSteps[] = {
    {"nothing changed", [](ScrollingChart&) {}},
    {"scrolled a batch on", [](ScrollingChart& c) { c.append(40); }},
    {"a curve removed", [](ScrollingChart& c) { c.remove(3); }},
    {"level lines added",
     [](ScrollingChart& c) {
         c.chart().setLevelLines({{130, qRgb(255, 0, 0), false}, {610, qRgb(0, 0, 255), true}});
     }},
    {"level lines moved and one gone",
     [](ScrollingChart& c) {
         c.chart().setLevelLines({{420, qRgb(255, 0, 0), false}});
     }},
    {"value grid in the background's colour",
     [](ScrollingChart& c) { c.chart().axis(PlotSlot::Left)->grid().colour = Qt::white; }},
    {"value axis narrowed: curves leave through the top",
     [](ScrollingChart& c) { c.chart().axis(PlotSlot::Left)->SetRange(200, 700); }},
    {"new points drawn straight into the image between redraws",
     [](ScrollingChart& c) {
         // With no redraw due, each series draws its new segments at once. Series 0's
         // reach rows no curve drew on before, nor draws on at the next redraw, when the
         // value axis has changed.
         c.chart().Redraw();
         c.append(7, 241, false);
         c.chart().axis(PlotSlot::Left)->SetRange(0, 1000);
     }},
    {"image made anew at the same size",
     [](ScrollingChart& c) {
         // Memory handed out filled with a pattern, not zeros or an old picture, so that
         // pixels the redraw leaves alone show.
         const QImage keep = c.chart().image(); // the old pixels stay alive elsewhere
         mallopt(M_MMAP_THRESHOLD, 1 << 26);
         mallopt(M_PERTURB, 0x5a);
         QResizeEvent event(c.chart().size(), c.chart().size());
         QCoreApplication::sendEvent(&c.chart(), &event);
         mallopt(M_PERTURB, 0);
     }},
    {"legend shown", [](ScrollingChart& c) { c.chart().legend().visible = true; }},
    {"legend hidden", [](ScrollingChart& c) { c.chart().legend().visible = false; }},
    {"background changed", [](ScrollingChart& c) { c.chart().setBackgroundColor(Qt::black); }},
    {"scrolled on after all that", [](ScrollingChart& c) { c.append(40); }},
};

} // namespace

TEST(PlotCleanRowsTest, EveryRedrawAfterAChangeEqualsThePlotDrawnFromScratch)
{
    // The same changes to two charts: one redrawn in bands as a waveform is, clearing
    // what it drew before; the other drawn on one thread, whole, every time.
    ensureApplication();
    ScrollingChart banded, whole;
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        step.change(banded);
        banded.chart().Redraw();
        PlotBands::setEnabled(false);
        step.change(whole);
        whole.chart().Redraw();
        PlotBands::setEnabled(true);
        ASSERT_GT(PlotBands::bandsFor(banded.chart().plotRect().width()), 1);
        ASSERT_EQ(banded.chart().image(), whole.chart().image());
        // And once more with nothing changed: only the rows just drawn on are cleared.
        banded.chart().Redraw();
        ASSERT_EQ(banded.chart().image(), whole.chart().image());
    }
}
