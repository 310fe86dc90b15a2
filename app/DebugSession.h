#pragma once

#include "app/CQuillonDoc.h"
#include "app/CommandStates.h"
#include "app/SessionRules.h"
#include "data/Channels.h"
#include "data/CsvFile.h"
#include "display/DisplaySettingsCore.h"
#include "link/AcquisitionSink.h"
#include "link/RunSettings.h"
#include "support/PortMonitor.h"
#include "support/QXSupport.h"

#include <QObject>
#include <array>
#include <memory>

class CCaptionWindow;
class CDebugView;
class CDisplaySettingsWnd;
class CLogFile;
class CSheetView;
class CWaveView;
class KeyStatisticsView;
class ProjectPage;
class RunControl;
class StatusPanes;
class UiThreadSink;

// The debugging page's session: the device link and its run, the run settings, the
// recorded document, the channel colour table and the routing of the worker's reports and
// the display pane's requests to the views. The main window builds the views and hands
// them over; everything here works without a main window.
class DebugSession : public QObject, public AcquisitionSink, public DisplayPaneHost
{
    Q_OBJECT
public:
    // The views the session reports to; the main window (or a test) owns them.
    struct Views
    {
        CWaveView* wave = nullptr;
        CSheetView* sheet = nullptr;
        CDebugView* debug = nullptr;
        StatusPanes* panes = nullptr;
        CCaptionWindow* caption = nullptr;
        ProjectPage* page = nullptr;
        KeyStatisticsView* keyStats = nullptr;
    };

    // Run settings, colours and position buttons come from the profile; baud is the
    // settings file's initial rate.
    DebugSession(int baud, CLogFile& log, QObject* parent = nullptr);
    ~DebugSession() override;

    // Before any run: the views, then the display pane (built with this session as its host).
    void attach(const Views& views);
    void setDisplayPane(CDisplaySettingsWnd* pane) { m_displayPane = pane; }
    // Stops the run and waits for its worker; later reports are dropped. Call before the
    // views go.
    void shutDown();

    RunControl& runControl() { return *m_run; }
    CQuillonDoc& document() { return m_doc; }
    const RunSettings& settings() const { return m_settings; }

    // Page routing: the configuration page stops the run; the debugging page's inner tab
    // (0 = curves, 1 = data) chooses the view that gets the batches.
    void showDebugPage(bool shown);
    bool debugPageShown() const { return m_debugPage; }
    void showDataPage(int page);

    // Runs the run, alert, display and data file commands; false for any other command.
    bool command(int id);
    // The run's part of the command states.
    CommandInputs commandInputs() const;

    // The user's link choices.
    void setLink(int port, int baud);
    void showBaud(int baud);
    void setPowerChoice(int choice);
    void setMaxRows(int maxRows);
    // Takes the saved port when present, else the first one found.
    void discoverPort();

    // A confirmation caption, not shown over a running debugging display.
    void announce(const QString& text);
    // Names an existing file as the document; a missing file is reported.
    bool openDocument(const QString& path);

    // A close of the main window: stops a run first when one goes on.
    SessionRules::CloseStep prepareClose();
    // The caption hides with a minimised window and comes back when it is maximised.
    void windowStateChanged(bool minimised, bool maximised);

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
    void closeRequested() override { emit closeWanted(); }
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
    // The run's state changed in a way the command states show.
    void stateChanged();
    // The run ended after a close asked for it to: close again.
    void closeWanted();
    // Serial ports may have come or gone.
    void devicesChanged();

private:
    void portsChanged();
    // The waveform view's threshold lines and pause note, and the rows counter pane.
    void showThresholdLines();
    void showRowCounter();
    void showPauseState();
    void saveData(bool askForName);
    void replayData();

    CLogFile& m_log;
    CQXSupport m_device;
    CQuillonDoc m_doc;
    CsvFile m_dataFile;
    RunSettings m_settings;
    ChannelColourTable m_colours{};
    // The position buttons' state pushed to the run, and how many positions the last
    // loaded channel list has (only those can change).
    uint64_t m_shownPositions = 0;
    int m_listedPositions = 0;
    std::unique_ptr<UiThreadSink> m_uiSink;
    std::unique_ptr<RunControl> m_run;
    QXPortMonitor m_monitor;
    Views m_views;
    CDisplaySettingsWnd* m_displayPane = nullptr;
    bool m_debugPage = false;
    int m_dataPage = 0;
    bool m_captionWasShown = false;
};
