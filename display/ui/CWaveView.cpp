/*
 * Drives three plot charts from acquisition batches. Each batch is appended to one line series per
 * chart and shown position, and masked, stale or vanished positions lose their series. Redraws are
 * paced: charts stay suspended until the pacer says a draw is due, either inside addBatch or when
 * the single-shot timer fires. Settings are read from the application profile at construction and
 * written back as the user changes them through the context menu and its dialogs. The layout bits
 * choose which charts show and how the view's height is split among them.
 */
#include "display/ui/CWaveView.h"

#include "data/AppProfile.h"
#include "data/TouchFrame.h"
#include "display/ui/chart/CPlotCtrl.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>
#include <bit>
#include <climits>
#include <utility>

namespace {
AppProfile::Kind kindOf(int k)
{
    // The chart index is cast straight to the profile's kind, so chart order and kind values
    // coincide.
    return AppProfile::Kind(k);
}

// The leading decimal number of a profile text; text that is no number reads as 0.
int leadingInt(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    // At most one sign is kept, then digits: "12abc" reads 12 and " -7 " reads -7. "-" alone or
    // "abc" fails the parse and gives 0.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    while (i < t.size() && t[i].isDigit())
        ++i;
    bool ok = false;
    const long long v = t.left(i).toLongLong(&ok);
    // Values beyond int are clamped, so "99999999999" gives INT_MAX. Digit runs too long for long
    // long fail toLongLong and give 0.
    return ok ? int(std::clamp<long long>(v, INT_MIN, INT_MAX)) : 0;
}

} // namespace

CWaveView::CWaveView(QWidget* parent) : QWidget(parent)
{
    // The profile is read once here: the point limit, the scroll mode, nine chart colours, the
    // channel colour of each position and the threshold-lines choice.
    const AppProfile profile;
    m_uiMaxPoint = unsigned(profile.maxPoint());
    m_bRemovePoints = profile.removePoints() ? 1 : 0;
    for (int i = 0; i < 9; ++i)
        m_chartColours[i] = profile.uiColor(QLatin1String(AppProfile::kUiColorKeys[i]));
    for (int ch = 0; ch < kPositions; ++ch)
        m_ownChannelColours[ch] = profile.tkColor(ch);
    m_thresholdChoice = profile.thresholdLines();
    // Every pacer call takes its milliseconds from this clock, both for batches and for timed
    // draws.
    m_clock.start();
    m_redrawTimer.setSingleShot(true);
    // A held draw that falls due with no new batch is done here, and the readout is refreshed
    // along with it.
    connect(&m_redrawTimer, &QTimer::timeout, this, [this] {
        releaseCharts();
        refreshReadout();
    });
    // The charts are created first because layoutCharts positions m_charts.
    createCharts(profile);
    buildMenu();
    layoutCharts();
}

CWaveView::~CWaveView() = default;

void CWaveView::createCharts(const AppProfile& profile)
{
    for (int k = 0; k < kKinds; ++k) {
        // Each chart gets id 997 + kind and reports menu requests and cursor moves tagged with
        // that kind. Leaving any chart hides the readout.
        auto* chart = new CPlotCtrl(this, kFirstChartId + k);
        m_charts[k] = chart;
        connect(chart, &CPlotCtrl::contextMenuRequested, this,
                [this, k](const QPoint& at) { popupMenu(k, at); });
        connect(chart, &CPlotCtrl::cursorMoved, this, [this, k](int x) { showReadout(k, x); });
        connect(chart, &CPlotCtrl::cursorLeft, this, [this] { showReadout(-1, 0); });
        // Axes, title and range are set under one suspension and shown by the single ResumeRefresh
        // at the end.
        chart->SuspendRefresh();
        chart->AttachAxis(PlotSlot::Bottom, new CPlotStandardAxis);
        chart->AttachAxis(PlotSlot::Left, new CPlotStandardAxis);
        chart->AddTitleLine(AppProfile::kindSection(kindOf(k)));
        chart->setGradient(false);
        int lo = leadingInt(profile.axisMin(kindOf(k)));
        const int hi = leadingInt(profile.axisMax(kindOf(k)));
        // A profile maximum below its minimum lowers the minimum. For example, min "50" and max
        // "20" give the range 20..20.
        if (hi < lo)
            lo = hi;
        m_axisMin[k] = lo;
        m_axisMax[k] = hi;
        CPlotAxis* left = chart->axis(PlotSlot::Left);
        left->SetRange(lo, hi);
        // The value axis starts manual at the profile range. The time axis is fully automatic from
        // an initial 0..100.
        left->SetAutoMode(CPlotAxis::Manual);
        CPlotAxis* bottom = chart->axis(PlotSlot::Bottom);
        bottom->SetRange(0, 100);
        bottom->SetAutoMode(CPlotAxis::FullAuto);
        chart->ResumeRefresh();
    }
    for (int k = 0; k < kKinds; ++k)
        m_autoRange[k] = profile.autoRange(kindOf(k));
    applyChartColours();
}

void CWaveView::buildMenu()
{
    m_menu = std::make_unique<QMenu>();
    // Each action carries its command id as data and triggers runCommand, the same path outside
    // callers use.
    auto add = [this](int id, const char* text) {
        QAction* a = m_menu->addAction(tr(text));
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
        return a;
    };
    m_compressAction = add(kCmdCompress, QT_TR_NOOP("压缩显示"));
    m_scrollAction = add(kCmdScroll, QT_TR_NOOP("滚动显示"));
    add(kCmdMaxPoint, QT_TR_NOOP("滚动显示数据最大个数设置"));
    add(kCmdAxisRange, QT_TR_NOOP("纵坐标轴设置"));
    add(kCmdColours, QT_TR_NOOP("颜色设置"));
    add(kCmdClear, QT_TR_NOOP("清屏"));
    m_menu->addSeparator();
    m_thresholdAction = add(kCmdThresholdLines, QT_TR_NOOP("显示阈值线"));
    m_autoRangeAction = add(kCmdAutoRange, QT_TR_NOOP("自动纵坐标"));
    m_thresholdAction->setCheckable(true);
    m_autoRangeAction->setCheckable(true);
    // The group makes compress and scroll mutually exclusive. The action that matches the
    // profile's mode starts checked.
    auto* group = new QActionGroup(m_menu.get());
    for (QAction* a : {m_compressAction, m_scrollAction}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    (m_bRemovePoints == 0 ? m_compressAction : m_scrollAction)->setChecked(true);
    syncMenuChecks();
}

void CWaveView::setDialogs(WaveDialogs* dialogs)
{
    // Null falls back to the member object, so m_dialogs never becomes null.
    m_dialogs = dialogs ? dialogs : &m_noDialogs;
}

void CWaveView::setChannelColourTable(ChannelColourTable* table)
{
    // As with the dialogs, null points back at the view's own table, so the colour pointer stays
    // usable.
    m_channelColours = table ? table : &m_ownChannelColours;
}

void CWaveView::layoutCharts()
{
    // Rows per layout, in the order BaseLine, RawData, Differ: 0 hidden, 1 whole area,
    // 2/3 top/bottom half, 4/5/6 top/middle/bottom third.
    static const int kRows[8][kKinds] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 3, 0},
                                         {0, 0, 1}, {2, 0, 3}, {0, 2, 3}, {4, 5, 6}};
    // Each shown chart asks for kMinChartHeight. Layout 5 (BaseLine and Differ) has two bits set
    // and asks for 180 pixels.
    setMinimumHeight(kMinChartHeight * std::popcount(m_displayLayout & 7u));
    const QRect r = rect();
    const int top = r.top(), h = r.height(), bottom = top + h;
    // All charts are suspended so the new geometry paints once, through ResumeRefreshTogether.
    for (CPlotCtrl* c : m_charts)
        c->SuspendRefresh();
    for (int k = 0; k < kKinds; ++k) {
        int y0 = 0, y1 = 0;
        // Layout 6 looks up rows {0, 2, 3}: BaseLine hides, RawData takes the top half and Differ
        // the bottom half.
        switch (kRows[m_displayLayout & 7u][k]) {
        case 1:
            y0 = top, y1 = bottom;
            break;
        case 2:
            y0 = top, y1 = top + h / 2;
            break;
        case 3:
            y0 = top + h / 2, y1 = bottom;
            break;
        case 4:
            y0 = top, y1 = top + h / 3;
            break;
        case 5:
            // The middle third is whatever lies between the outer thirds, so any rounding lands
            // there. With h = 100 the rows are 0..33, 33..67 and 67..100.
            y0 = top + h / 3, y1 = bottom - h / 3;
            break;
        case 6:
            y0 = bottom - h / 3, y1 = bottom;
            break;
        default:
            m_charts[k]->hide();
            continue;
        }
        m_charts[k]->setGeometry(r.left(), y0, r.width(), y1 - y0);
        m_charts[k]->show();
    }
    CPlotCtrl::ResumeRefreshTogether(m_charts);
}

void CWaveView::resizeEvent(QResizeEvent*)
{
    layoutCharts();
    repaint();
}

void CWaveView::onDisplayLayoutChanged(int kind, bool state)
{
    Q_UNUSED(kind);
    Q_UNUSED(state); // the pane has already set the bit
    // The layout bits are already set, so only the geometry needs recomputing.
    layoutCharts();
}

void CWaveView::addBatch(const TouchFrame& frame)
{
    // Counts are limited to the frame's array sizes before any indexing, and a negative sample
    // count becomes 0.
    const int m = std::clamp<int>(frame.sampleCount, 0, TouchFrame::kMaxSamples);
    const int n = std::min<int>(frame.channelCount, TouchFrame::kMaxChannels);
    const uint64_t mask = frame.displayMask;
    // The batch's channel ids stay in the view after the frame is gone.
    std::copy_n(frame.channelIds, n, m_channelIds.begin());
    double x[TouchFrame::kMaxSamples];
    double values[TouchFrame::kMaxSamples];
    for (int s = 0; s < m; ++s)
        x[s] = double(frame.sampleSerial[s]);
    // The second-set flags choose which arrays feed the charts. Differ follows showBase2 rather
    // than a flag of its own.
    const uint16_t* base = frame.showBase2 ? frame.baseLine2 : frame.baseLine;
    const uint16_t* raw = frame.showRaw2 ? frame.rawData2 : frame.rawData;
    const int16_t* differ = frame.showBase2 ? frame.differ2 : frame.differ;

    bool shown[kKinds];
    for (int k = 0; k < kKinds; ++k) {
        // A shown chart is suspended only once. m_held carries that across batches until a draw
        // releases it.
        shown[k] = !m_charts[k]->isHidden();
        if (shown[k] && !m_held[k]) {
            m_charts[k]->SuspendRefresh();
            m_held[k] = true;
        }
    }
    // A full redraw of a long run takes a good part of the interval: drawing every batch
    // of a burst would keep the user-interface thread from everything else. A redraw due
    // now begins chart by chart: one chart's plot is drawn on the helper threads while the
    // next chart's points are appended.
    const int64_t now = m_clock.elapsed();
    const bool drawNow = m_pacer.changed(now);
    CPlotCtrl::RedrawGroup redraws;
    for (int k = 0; k < kKinds; ++k) {
        if (!shown[k])
            continue;
        for (int p = 0; p < n; ++p) {
            // Bit p of displayMask stands for position p. A clear bit removes that position's
            // series from this chart.
            if (!(mask >> p & 1u)) {
                removeSeries(k, p);
                continue;
            }
            CPlotLineSeries*& slot = m_series[k * kPositions + p];
            // Samples missed while paused, on the data page or with the curve off: joining
            // the old points to the new ones would draw a ramp that looks like drift, so
            // the old points go.
            if (slot && slot->PointCount() > 0 &&
                double(slot->point(slot->PointCount() - 1).x) + 1 != x[0])
                removeSeries(k, p);
            // A new series is named TK plus the channel number and coloured from the table. A
            // channel number past the table is drawn white.
            if (!slot) {
                slot = new CPlotLineSeries(m_charts[k]);
                m_charts[k]->AttachSeries(slot);
                slot->SetOrdering(1);
                const unsigned ch = frame.channelIds[p];
                slot->setName(QStringLiteral("TK%1").arg(ch));
                slot->setColour(AppProfile::toColor(
                    ch < unsigned(kChannelCount) ? (*m_channelColours)[ch] : 0xFFFFFF));
            } else if (!slot->isVisible()) {
                // Hidden while the display stood still; shown again now that it is fed.
                slot->setVisible(true);
            }
            // TouchFrame::at turns a position and a sample into the index into the frame's arrays.
            // This gathers one position's values for this chart's kind.
            for (int s = 0; s < m; ++s) {
                const int i = TouchFrame::at(p, s);
                values[s] = k == BaseLine ? base[i] : k == RawData ? raw[i] : differ[i];
            }
            slot->AppendPoints(x, values, unsigned(m));
            // In scroll mode the oldest points go once the limit is passed: 520 points with a
            // limit of 500 drop 20. In compress mode every point is kept.
            if (m_bRemovePoints && slot->PointCount() > m_uiMaxPoint)
                slot->DropLeadingPoints(slot->PointCount() - m_uiMaxPoint);
        }
        // Positions the run no longer has: their curves would stop while the automatic
        // time axis kept spanning their old points, squeezing the live curves.
        for (int p = n; p < kPositions; ++p)
            removeSeries(k, p);
        fitAutoRange(k, now);
        // exchange clears the held flag, so only a chart that a batch actually suspended is
        // resumed, and only once.
        if (drawNow && std::exchange(m_held[k], false))
            redraws.resume(m_charts[k]);
    }
    if (drawNow) {
        // Charts that were held but have been hidden since are skipped by the loop above, so they
        // are released here.
        for (int k = 0; k < kKinds; ++k) // held while shown, hidden since
            if (std::exchange(m_held[k], false))
                redraws.resume(m_charts[k]);
        redraws.finish();
        // A draw has just happened, so any pending timer is cancelled. The pacer records when the
        // draw ended and how long it took.
        m_redrawTimer.stop();
        const int64_t end = m_clock.elapsed();
        m_pacer.drawn(end, end - now);
    } else if (!m_redrawTimer.isActive()) {
        // When the draw is not due yet, the timer starts only if idle. Later batches do not
        // restart it, so the deadline does not slide.
        m_redrawTimer.start(m_pacer.dueIn(m_clock.elapsed()));
    }
    updateLevelLines();
    refreshReadout();
}

void CWaveView::releaseCharts()
{
    // This is the same bookkeeping as a paced draw in addBatch: the held charts are released
    // together and the pacer is told the time taken.
    m_redrawTimer.stop();
    const int64_t start = m_clock.elapsed();
    std::vector<CPlotCtrl*> held;
    for (int k = 0; k < kKinds; ++k)
        if (std::exchange(m_held[k], false))
            held.push_back(m_charts[k]);
    CPlotCtrl::ResumeRefreshTogether(held); // draws the charts' images at once
    const int64_t end = m_clock.elapsed();
    m_pacer.drawn(end, end - start);
}

void CWaveView::setRedrawInterval(int ms)
{
    m_pacer.setInterval(ms);
    // A draw still pending is rescheduled under the new interval, counted from now.
    if (m_pacer.pending())
        m_redrawTimer.start(m_pacer.dueIn(m_clock.elapsed()));
}

void CWaveView::removeSeries(int kind, int position)
{
    CPlotLineSeries*& slot = m_series[kind * kPositions + position];
    if (!slot)
        return;
    // The slot is emptied after detaching, so the next batch for that position builds a fresh
    // series.
    m_charts[kind]->DetachSeries(slot->seriesId());
    slot = nullptr;
}

void CWaveView::removeAllSeries()
{
    for (int k = 0; k < kKinds; ++k) {
        m_charts[k]->SuspendRefresh();
        for (int p = 0; p < kPositions; ++p)
            removeSeries(k, p);
        // Each chart's auto-range fit state is reset together with its series.
        m_fit[k].reset();
        m_charts[k]->ResumeRefresh();
    }
    updateLevelLines();
    refreshReadout();
}

void CWaveView::setPositionVisible(int position, bool visible)
{
    if (position < 0 || position >= kPositions)
        return;
    // Only series on shown charts change visibility. Series on hidden charts keep their state.
    for (int k = 0; k < kKinds; ++k)
        if (!m_charts[k]->isHidden())
            if (CPlotLineSeries* s = m_series[k * kPositions + position])
                s->setVisible(visible);
    updateLevelLines();
    refreshReadout();
}

void CWaveView::setDifferTimeAxis()
{
    m_charts[Differ]->axis(PlotSlot::Bottom)->SetRange(1, 100);
}

void CWaveView::contextMenuEvent(QContextMenuEvent* event)
{
    // A right-click on the view itself opens the menu for the chart last recorded in m_menuChart.
    popupMenu(m_menuChart, event->globalPos());
}

void CWaveView::runCommand(int id)
{
    switch (id) {
    case kCmdCompress:
        setRemovePoints(0);
        break;
    case kCmdScroll:
        setRemovePoints(1);
        break;
    case kCmdMaxPoint:
        editMaxPoint();
        break;
    case kCmdAxisRange:
        editAxisRanges();
        break;
    case kCmdColours:
        editColours();
        break;
    case kCmdClear:
        removeAllSeries();
        break;
    case kCmdThresholdLines:
        setThresholdLinesShown(!thresholdLinesShown());
        break;
    case kCmdAutoRange:
        // Auto range toggles on the chart the menu was opened for.
        setAutoRange(m_menuChart, !m_autoRange[m_menuChart]);
        break;
    default:
        break;
    }
}

void CWaveView::setRemovePoints(int value)
{
    m_bRemovePoints = value;
    (value == 0 ? m_compressAction : m_scrollAction)->setChecked(true);
    // Every change is written to the profile at once.
    AppProfile().setRemovePoints(value != 0);
}

void CWaveView::editMaxPoint()
{
    unsigned value = m_uiMaxPoint;
    // The dialog edits a copy. The view and the profile change only when the dialog returns true.
    if (!m_dialogs->editMaxPoint(this, value))
        return;
    m_uiMaxPoint = value;
    AppProfile().setMaxPoint(int(value));
}

void CWaveView::editAxisRanges()
{
    // The dialog receives copies of the current ranges. Nothing changes unless it returns true.
    std::array<int, 3> lo = m_axisMin, hi = m_axisMax;
    if (m_dialogs->editAxisRanges(this, lo, hi))
        applyAxisRanges(lo, hi);
}

void CWaveView::applyAxisRanges(const std::array<int, 3>& minimum,
                                const std::array<int, 3>& maximum)
{
    AppProfile profile;
    for (int k = 0; k < kKinds; ++k) {
        // The dialog refuses a maximum below the minimum; should one arrive anyway the
        // axis shows it as at start-up, the minimum lowered to the maximum.
        m_axisMin[k] = std::min(minimum[k], maximum[k]);
        m_axisMax[k] = maximum[k];
        // The profile stores the ranges as text, which leadingInt reads back at start-up.
        profile.setAxisRange(kindOf(k), QString::number(m_axisMin[k]),
                             QString::number(m_axisMax[k]));
        // An automatic axis keeps following its data; the range applies when it is off.
        if (!m_autoRange[k])
            m_charts[k]->axis(PlotSlot::Left)->SetRange(m_axisMin[k], m_axisMax[k]);
    }
}

void CWaveView::editColours()
{
    // Both colour sets are edited as copies and applied only on true.
    ChannelColourTable channel = *m_channelColours;
    std::array<uint32_t, 9> chart = m_chartColours;
    if (m_dialogs->editColours(this, channel, chart))
        applyColours(channel, chart);
}

void CWaveView::applyColours(const ChannelColourTable& channel,
                             const std::array<uint32_t, 9>& chart)
{
    AppProfile profile;
    *m_channelColours = channel;
    for (int ch = 0; ch < kPositions; ++ch)
        profile.setTkColor(ch, channel[ch]);
    m_chartColours = chart;
    for (int i = 0; i < 9; ++i)
        profile.setUiColor(QLatin1String(AppProfile::kUiColorKeys[i]), chart[i]);
    applyChartColours();
    // The next batch re-creates the series in the new channel colours.
    removeAllSeries();
    emit coloursChanged();
}

void CWaveView::applyChartColours()
{
    enum
    {
        Back,
        Border,
        Title,
        LeftText,
        BottomText,
        LeftLine,
        BottomLine,
        LeftGrid,
        BottomGrid
    };
    // The enum values index the nine colours, which were loaded in kUiColorKeys order.
    auto c = [this](int i) { return AppProfile::toColor(m_chartColours[i]); };
    for (CPlotCtrl* chart : m_charts) {
        chart->SuspendRefresh();
        CPlotAxis* left = chart->axis(PlotSlot::Left);
        CPlotAxis* bottom = chart->axis(PlotSlot::Bottom);
        chart->setBackgroundColor(c(Back));
        chart->setBorderColor(c(Border));
        chart->setTitleColor(c(Title));
        left->setTextColor(c(LeftText));
        bottom->setTextColor(c(BottomText));
        left->setAxisColor(c(LeftLine));
        bottom->setAxisColor(c(BottomLine));
        left->grid().colour = c(LeftGrid);
        bottom->grid().colour = c(BottomGrid);
        // The redraw is requested under suspension and takes effect when refresh resumes.
        chart->Redraw();
        chart->ResumeRefresh();
    }
}
