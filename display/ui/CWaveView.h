#pragma once

#include "data/Channels.h"
#include "display/RedrawPacer.h"
#include "display/ThresholdLevels.h"
#include "display/chart/PlotAutoRange.h"
#include "display/ui/WaveDialogs.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

struct TouchFrame;
class CPlotCtrl;
class CPlotLineSeries;
class QMenu;
class QAction;
class AppProfile;

// The curve page: three stacked charts (BaseLine, RawData, Differ) with one line series
// per shown channel position, fed batch by batch from the acquisition.
class CWaveView : public QWidget
{
    Q_OBJECT
public:
    enum Kind
    {
        BaseLine = 0,
        RawData = 1,
        Differ = 2
    };
    static constexpr int kKinds = 3;
    static constexpr int kPositions = kChannelCount;
    static constexpr int kFirstChartId = 997;
    static constexpr int kMenuId = 132;
    // Height below which a chart stops being readable (title, ticks, a few pixels of curve):
    // the view asks for this much per shown chart so that a small window shrinks the panes.
    static constexpr int kMinChartHeight = 90;
    // Commands of the context menu.
    static constexpr int kCmdCompress = 32786;
    static constexpr int kCmdScroll = 32787;
    static constexpr int kCmdMaxPoint = 32788;
    static constexpr int kCmdClear = 32789;
    static constexpr int kCmdAxisRange = 32790;
    static constexpr int kCmdColours = 32791;
    static constexpr int kCmdThresholdLines = 32880;
    static constexpr int kCmdAutoRange = 32881;

    explicit CWaveView(QWidget* parent = nullptr);
    ~CWaveView() override;

    // Message 1124: a batch is in the record; copied before returning. The charts redraw
    // at most once per redraw interval: batches closer together are drawn together by the
    // interval's end.
    void addBatch(const TouchFrame& frame);
    int redrawInterval() const { return m_pacer.interval(); }
    // 0 draws every batch as it comes.
    void setRedrawInterval(int ms);
    // Messages 1125..1127: the pane changed bit `kind` of the display layout to `state`.
    void onDisplayLayoutChanged(int kind, bool state);
    // Message 1129 and "清屏": every series leaves the three charts.
    void removeAllSeries();
    // Message 1131: show or hide the series of one channel position on the shown charts.
    void setPositionVisible(int position, bool visible);
    // Message 1139: the Differ chart's time axis to 1..100.
    void setDifferTimeAxis();

    // The display layout: bit 0 BaseLine, bit 1 RawData, bit 2 Differ. The pane sets
    // bits directly, then calls onDisplayLayoutChanged.
    unsigned displayLayout() const { return m_displayLayout; }
    void setDisplayLayout(unsigned bits) { m_displayLayout = bits & 7u; }

    // The finger thresholds and release levels per channel number; the Differ chart draws
    // them for its shown curves. Without a choice of the user, lines show while a project
    // is open.
    void setThresholdLevels(const ThresholdLevels& levels, bool projectOpen);
    bool thresholdLinesShown() const;
    void setThresholdLinesShown(bool on);
    // The value axis of one chart follows its visible data ("自动纵坐标"); off restores
    // the profile's range.
    bool autoRange(int kind) const { return m_autoRange[kind]; }
    void setAutoRange(int kind, bool on);
    // The charts say "已暂停" while the display stands still.
    void setPaused(bool paused);
    bool paused() const { return m_paused; }
    // The mouse over chart `kind` at a pixel column: every shown chart reads out the
    // sample there, and keeps it while batches come; -1 hides the readout.
    void showReadout(int kind, int pixelX);
    // The chart the context menu acts on (自动纵坐标).
    int menuChart() const { return m_menuChart; }
    void setMenuChart(int kind);

    // Runs a command of the context menu by its id.
    void runCommand(int id);
    QMenu* contextMenu() const { return m_menu.get(); }

    // Replaces the dialogs (not owned; null restores the cancelling stand-in).
    void setDialogs(WaveDialogs* dialogs);
    // The program-wide channel colour table (not owned; null: the view's own copy).
    void setChannelColourTable(ChannelColourTable* table);
    const ChannelColourTable& channelColours() const { return *m_channelColours; }
    const std::array<uint32_t, 9>& chartColours() const { return m_chartColours; }

    CPlotCtrl* chart(int kind) const { return m_charts[kind]; }
    CPlotLineSeries* seriesAt(int kind, int position) const
    {
        return m_series[kind * kPositions + position];
    }
    unsigned maxPoint() const { return m_uiMaxPoint; }
    int removePoints() const { return m_bRemovePoints; }
    int axisMinimum(int kind) const { return m_axisMin[kind]; }
    int axisMaximum(int kind) const { return m_axisMax[kind]; }

signals:
    // Message 1128 to the main frame: the colours changed, the pane should refresh.
    void coloursChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void createCharts(const AppProfile& profile);
    void buildMenu();
    void layoutCharts();
    void applyChartColours();
    void applyAxisRanges(const std::array<int, 3>& minimum, const std::array<int, 3>& maximum);
    void applyColours(const ChannelColourTable& channel, const std::array<uint32_t, 9>& chart);
    void setRemovePoints(int value);
    void editMaxPoint();
    void editAxisRanges();
    void editColours();
    void removeSeries(int kind, int position);
    void popupMenu(int kind, const QPoint& at);
    void syncMenuChecks();
    void updateLevelLines();
    void fitAutoRanges();
    void fitAutoRange(int kind, int64_t now);
    void refreshReadout();
    // Lets the charts held since a paced batch redraw.
    void releaseCharts();

    std::array<CPlotCtrl*, kKinds> m_charts{};
    std::array<CPlotLineSeries*, kKinds * kPositions> m_series{};
    unsigned m_uiMaxPoint = 500;
    int m_bRemovePoints = 1;
    std::array<uint32_t, 9> m_chartColours{};
    std::array<int, kKinds> m_axisMin{};
    std::array<int, kKinds> m_axisMax{};
    unsigned m_displayLayout = 7;
    std::unique_ptr<QMenu> m_menu;
    QAction* m_compressAction = nullptr;
    QAction* m_scrollAction = nullptr;
    QAction* m_thresholdAction = nullptr;
    QAction* m_autoRangeAction = nullptr;

    std::array<uint8_t, kPositions> m_channelIds{};
    ThresholdLevels m_levels;
    bool m_projectOpen = false;
    int m_thresholdChoice = -1; // the profile's choice, -1: none yet
    std::array<bool, kKinds> m_autoRange{};
    std::array<PlotAutoRange, kKinds> m_fit;
    QElapsedTimer m_clock;
    bool m_paused = false;
    int m_menuChart = Differ;
    std::optional<double> m_cursorSample; // the sample read out, none: no readout
    RedrawPacer m_pacer;
    QTimer m_redrawTimer;              // draws the held charts when their redraw is due
    std::array<bool, kKinds> m_held{}; // suspended by a batch whose redraw is held

    WaveNoDialogs m_noDialogs;
    WaveDialogs* m_dialogs = &m_noDialogs;
    ChannelColourTable m_ownChannelColours{};
    ChannelColourTable* m_channelColours = &m_ownChannelColours;
};
