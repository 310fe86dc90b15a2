#pragma once

#include "app/CQuillonDoc.h"
#include "app/ResourceSet.h"
#include "data/AppProfile.h"
#include "data/CLogFile.h"
#include "data/CsvFile.h"
#include "data/SettingsFile.h"
#include "display/DisplaySettingsCore.h"
#include "link/AcquisitionSink.h"
#include "support/PortMonitor.h"
#include "support/QXSupport.h"

#include <QHash>
#include <QMainWindow>
#include <array>
#include <memory>

class CCaptionWindow;
class CDebugView;
class CDisplaySettingsWnd;
class CQuillonTabView;
class CSheetView;
class KeyStatisticsView;
class Project;
class ProjectPage;
class CWaveView;
class DisplayDialogs;
class QAction;
class QDockWidget;
class QSocketNotifier;
class QToolBar;
class RunControl;
class StatusPanes;
class UiThreadSink;

// The main window: menus, toolbar, status bar, caption window and docking panes around the
// tabbed main view. It owns the device link and the run, routes every command to the piece
// that does the work, and receives the acquisition worker's reports on the UI thread.
class CMainFrame : public QMainWindow, public AcquisitionSink, public DisplayPaneHost
{
    Q_OBJECT
public:
    CMainFrame(const SettingsFile& settings, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Runs a command of the menus, toolbar, keys or status panes.
    void onCommand(int id);
    QAction* action(int id) const { return m_actions.value(id); }

    RunControl& runControl() { return *m_run; }
    CQuillonDoc& document() { return m_doc; }
    StatusPanes& statusPanes() { return *m_panes; }
    CQuillonTabView* tabView() const { return m_tabs; }
    CDebugView* debugView() const { return m_debugView; }
    CSheetView* sheetView() const { return m_sheetView; }
    KeyStatisticsView* keyStatisticsView() const { return m_keyStats; }
    CWaveView* waveView() const { return m_waveView; }
    Project& project() { return *m_project; }
    ProjectPage& projectPage() { return *m_page; }
    CCaptionWindow* captionWindow() const { return m_caption; }
    CDisplaySettingsWnd* displayPane() const { return m_displayDock; }
    QDockWidget* gridPane() const { return m_gridDock; }
    QDockWidget* thresholdPane() const { return m_thresholdDock; }
    QToolBar* mainToolBar() const { return m_toolbar; }
    QList<int> toolbarButtons() const;
    bool debugPageShown() const;
    int port() const { return m_port; }

    // Port discovery: takes the saved port when present, else the first one found.
    void discoverPort();
    // Looks for a newer version in the background when the settings ask for it.
    void startUpdateCheck();
    // Opens a file given on the command line as the document; a missing file is reported.
    bool openDocument(const QString& path);

    // AcquisitionSink, on the UI thread.
    void runStarted() override;
    void runEnded() override;
    void batchReady(const TouchFrame& frame) override;
    void linkStatus(const LinkStatus& status) override;
    void channelCountChanged(int channelCount) override;
    void showCaption(const QString& text, int hideAfterMs) override;
    void hideCaption() override;
    void appendRows(const TouchFrame& frame, bool firstBatch, int maxRows) override;
    void firstBatch(const TouchFrame& frame) override;
    void channelsLoaded(const TouchFrame& frame, bool markThresholds) override;
    bool positionShown(int position) override;
    void closeRequested() override;
    void logNotice(const QString& text) override;

    // DisplayPaneHost
    void sendKindToggled(int kind, bool flag) override;
    void sendPositionToggled(int position, bool flag) override;
    void setWaveLayoutBit(int kind, bool on) override;
    void setSheetKindBit(int kind, bool on) override;
    void activateTab(int tab) override;
    bool displayUpdatesOn() const override;
    uint32_t channelColour(int channel) const override;
    void setDisplayMask(uint64_t mask) override;
    void setShowSecondSets(bool on) override;

signals:
    // Serial ports may have come or gone (the port dialog refreshes its list).
    void devicesChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildPanes();
    void buildViews();
    void setToolbarButtons(const QList<int>& ids);
    void updateCommandStates();
    void outerPageChanged(int page);
    void innerPageChanged(int page);
    void portsChanged();
    // The waveform view's threshold lines, pause note and the rows counter pane.
    void wireChartAids();
    void showThresholdLines();
    void showRowCounter();
    void showPauseState();

    // Shows or hides a docking pane from the 视图 menu, only on the page it belongs to.
    void togglePane(QDockWidget* pane, bool onThisPage);
    void startRun();
    void openPortDialog();
    void openPowerDialog();
    void openDataLimitDialog();
    void saveData(bool askForName);
    void replayData();
    void openHelp();
    // Project commands (new, open, save, generate, ...) of the configuration page.
    void projectCommand(int id);
    void generateCode();
    void openDocumentFile();
    void showAbout();

    SettingsFile m_settings;
    ResourceSet m_resources;
    AppProfile m_profile;
    CLogFile m_log;
    CQXSupport m_device;
    CQuillonDoc m_doc;
    CsvFile m_dataFile;
    std::unique_ptr<UiThreadSink> m_uiSink;
    std::unique_ptr<RunControl> m_run;
    std::unique_ptr<Project> m_project;
    std::unique_ptr<ProjectPage> m_page;
    QXPortMonitor m_monitor;
    QSocketNotifier* m_monitorNotifier = nullptr;

    int m_debugMode = 1;
    int m_port = 0;
    int m_baud = 1000000;
    int m_power = 0;
    int m_maxRows = 2000;
    bool m_restart = false;
    bool m_exitConfirmed = false; // the exit question was answered for this close
    bool m_captionWasShown = false;
    int m_dataPage = 0;

    QHash<int, QAction*> m_actions;
    QToolBar* m_toolbar = nullptr;
    StatusPanes* m_panes = nullptr;
    CCaptionWindow* m_caption = nullptr;
    CQuillonTabView* m_tabs = nullptr;
    CDebugView* m_debugView = nullptr;
    CWaveView* m_waveView = nullptr;
    std::unique_ptr<DisplayDialogs> m_waveDialogs;
    ChannelColourTable m_channelColours{};
    CSheetView* m_sheetView = nullptr;
    KeyStatisticsView* m_keyStats = nullptr;
    QDockWidget* m_gridDock = nullptr;
    QDockWidget* m_thresholdDock = nullptr;
    CDisplaySettingsWnd* m_displayDock = nullptr;
};
