#pragma once

#include "data/Channels.h"
#include "display/ui/WaveDialogs.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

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

    explicit CWaveView(QWidget* parent = nullptr);
    ~CWaveView() override;

    // Message 1124: a batch is in the record; copied before returning.
    void addBatch(const TouchFrame& frame);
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

    WaveNoDialogs m_noDialogs;
    WaveDialogs* m_dialogs = &m_noDialogs;
    ChannelColourTable m_ownChannelColours{};
    ChannelColourTable* m_channelColours = &m_ownChannelColours;
};
