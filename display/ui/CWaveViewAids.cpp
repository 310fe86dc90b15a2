// The waveform view's aids for reading the curves: threshold lines on the Differ chart,
// automatic value axes, the value readout under the mouse and the pause note.
#include "data/AppProfile.h"
#include "display/ui/CWaveView.h"
#include "display/ui/chart/CPlotCtrl.h"

#include <QAction>
#include <QMenu>

void CWaveView::popupMenu(int kind, const QPoint& at)
{
    setMenuChart(kind);
    m_menu->popup(at);
}

void CWaveView::setMenuChart(int kind)
{
    if (kind < 0 || kind >= kKinds)
        return;
    m_menuChart = kind;
    syncMenuChecks();
}

void CWaveView::syncMenuChecks()
{
    if (m_thresholdAction)
        m_thresholdAction->setChecked(thresholdLinesShown());
    if (m_autoRangeAction)
        m_autoRangeAction->setChecked(m_autoRange[m_menuChart]);
}

void CWaveView::setThresholdLevels(const ThresholdLevels& levels, bool projectOpen)
{
    m_levels = levels;
    m_projectOpen = projectOpen;
    syncMenuChecks();
    updateLevelLines();
}

bool CWaveView::thresholdLinesShown() const
{
    return m_thresholdChoice >= 0 ? m_thresholdChoice != 0 : m_projectOpen;
}

void CWaveView::setThresholdLinesShown(bool on)
{
    m_thresholdChoice = on ? 1 : 0;
    AppProfile().setThresholdLines(on);
    syncMenuChecks();
    updateLevelLines();
}

void CWaveView::updateLevelLines()
{
    std::vector<PlotLevelLine> lines;
    if (thresholdLinesShown()) {
        for (int p = 0; p < kPositions; ++p) {
            const CPlotLineSeries* s = m_series[Differ * kPositions + p];
            if (!s || !s->isVisible())
                continue;
            const std::optional<ThresholdLevel> level = m_levels.of(m_channelIds[p]);
            if (!level)
                continue;
            lines.push_back({level->threshold, s->colour().rgb(), false});
            if (level->release)
                lines.push_back({*level->release, s->colour().rgb(), true});
        }
    }
    m_charts[Differ]->setLevelLines(std::move(lines));
}

void CWaveView::setAutoRange(int kind, bool on)
{
    if (kind < 0 || kind >= kKinds)
        return;
    m_autoRange[kind] = on;
    m_fit[kind].reset();
    AppProfile().setAutoRange(AppProfile::Kind(kind), on);
    syncMenuChecks();
    CPlotCtrl* chart = m_charts[kind];
    chart->SuspendRefresh();
    if (on)
        fitAutoRanges();
    else
        chart->axis(PlotSlot::Left)->SetRange(m_axisMin[kind], m_axisMax[kind]);
    chart->ResumeRefresh();
}

void CWaveView::fitAutoRanges()
{
    const int64_t now = m_clock.elapsed();
    for (int k = 0; k < kKinds; ++k)
        fitAutoRange(k, now);
}

void CWaveView::fitAutoRange(int k, int64_t now)
{
    if (!m_autoRange[k] || m_charts[k]->isHidden())
        return;
    CPlotAxis* left = m_charts[k]->axis(PlotSlot::Left);
    // A zoomed or panned axis is the user's: fitting would throw the zoom away.
    if (left->minimum() != left->unzoomedMinimum() || left->maximum() != left->unzoomedMaximum())
        return;
    bool any = false;
    double lo = 0, hi = 0;
    for (int p = 0; p < kPositions; ++p) {
        const CPlotLineSeries* s = m_series[k * kPositions + p];
        double a = 0, b = 0;
        if (!s || !s->yRangeInXWindow(a, b))
            continue;
        lo = any ? std::min(lo, a) : a;
        hi = any ? std::max(hi, b) : b;
        any = true;
    }
    if (!any)
        return;
    if (const auto range = m_fit[k].update(lo, hi, now))
        left->SetRange(range->lo, range->hi);
}

void CWaveView::setPaused(bool paused)
{
    m_paused = paused;
    for (CPlotCtrl* chart : m_charts)
        chart->setCornerNote(paused ? tr("已暂停") : QString());
}

void CWaveView::showReadout(int kind, int pixelX)
{
    m_cursorSample = kind >= 0 && kind < kKinds ? m_charts[kind]->sampleNear(pixelX) : std::nullopt;
    refreshReadout();
}

void CWaveView::refreshReadout()
{
    // The cursor stays on its sample while new batches move the curves under it, so a
    // value can be read off a moving curve; the mouse moving picks the sample anew.
    for (CPlotCtrl* chart : m_charts) {
        if (m_cursorSample && !chart->isHidden())
            chart->showReadoutAt(*m_cursorSample);
        else
            chart->hideReadout();
    }
}
