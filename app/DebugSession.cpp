/*
 * Sits between the main window, the run control and the views. It holds the run settings, the
 * document of recorded rows and the channel colours. As an AcquisitionSink wrapped by a
 * UiThreadSink, it receives the run's reports and routes them to the views and panes. The
 * constructor reads the settings and shown positions from the profile and creates the run. attach
 * must precede any call that touches m_views. Batches and display toggles go to the sheet when the
 * data tab (page 1) is current, and to the wave view otherwise.
 */
#include "app/DebugSession.h"

#include "app/CDebugView.h"
#include "app/CommandIds.h"
#include "app/StatusPanes.h"
#include "data/AppProfile.h"
#include "data/CLogFile.h"
#include "display/RowCounter.h"
#include "display/ThresholdLevels.h"
#include "display/ui/CCaptionWindow.h"
#include "display/ui/CDisplaySettingsDlg.h"
#include "display/ui/CDisplaySettingsWnd.h"
#include "display/ui/CSheetView.h"
#include "display/ui/CWaveView.h"
#include "display/ui/KeyStatisticsView.h"
#include "link/ConnectionRules.h"
#include "link/PortChoice.h"
#include "link/RunControl.h"
#include "link/RunFlags.h"
#include "link/UiThreadSink.h"
#include "platform/ModuleDir.h"
#include "platform/Prompt.h"
#include "platform/Result.h"
#include "support/PortDiscovery.h"
#include "tuning/Project.h"
#include "tuning/ui/CPropertiesWnd.h"
#include "tuning/ui/CTKTHRDlg.h"
#include "tuning/ui/CTKTHRWnd.h"
#include "tuning/ui/ProjectPage.h"

#include <QFileInfo>
#include <QSocketNotifier>

DebugSession::DebugSession(int baud, CLogFile& log, QObject* parent) : QObject(parent), m_log(log)
{
    const AppProfile profile;
    m_settings.mode = DebugMode(profile.debugMode());
    m_settings.powerChoice = profile.vol();
    m_settings.maxRows = profile.maxThDataCount();
    m_settings.baud = uint32_t(baud);
    // Each entry of m_colours is read from the profile by its index.
    for (int i = 0; i < int(m_colours.size()); ++i)
        m_colours[size_t(i)] = profile.tkColor(i);
    for (int p = 0; p < DisplaySettingsCore::kPositionCount; ++p)
        if (profile.mfcButtonCheck(DisplaySettingsCore::kFirstPositionIndex + p))
            m_shownPositions |= uint64_t(1) << p;

    m_device.SetModuleFolder(ModuleDir::path().toStdString());
    // The sink is made before the run, which keeps a reference to it.
    m_uiSink = std::make_unique<UiThreadSink>(static_cast<AcquisitionSink&>(*this));
    m_run = std::make_unique<RunControl>(m_device, *m_uiSink);
    m_run->setShownPositions(m_shownPositions);

    // Port hotplug is watched only when the monitor has a valid descriptor. Otherwise ports are
    // found only by explicit discovery.
    if (m_monitor.fd() >= 0) {
        auto* notifier = new QSocketNotifier(m_monitor.fd(), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &DebugSession::portsChanged);
    }
}

DebugSession::~DebugSession()
{
    shutDown();
}

void DebugSession::shutDown()
{
    // m_run is null after the first call, so the destructor's call after the window's own call
    // does nothing.
    if (!m_run)
        return;
    // The run is stopped before the sink is released. The run is destroyed last.
    m_run->stop();
    // Releases a worker waiting on this thread, so destroying the run cannot hang.
    m_uiSink->shutDown();
    m_run.reset();
}

void DebugSession::attach(const Views& views)
{
    m_views = views;
    // The wave view is given m_colours by its address.
    m_views.wave->setChannelColourTable(&m_colours);
    // A colour changed in the chart is reloaded into the display pane, if one has been set.
    connect(m_views.wave, &CWaveView::coloursChanged, this, [this] {
        if (m_displayPane)
            m_displayPane->form()->reloadColours();
    });
    m_views.panes->setText(pane::Baud, QString::number(m_settings.baud));
    m_views.panes->setText(pane::Power,
                           ConnectionRules::powerChoices().value(m_settings.powerChoice));
    m_views.panes->setText(pane::Mode, SessionRules::modeText(m_settings.mode));

    // Threshold lines follow the editor as the user types and the project as it changes.
    const CTKTHRDlg* thresholds = m_views.page->thresholds()->dialog();
    connect(thresholds, &CTKTHRDlg::thresholdsEdited, this, &DebugSession::showThresholdLines);
    Project* project = &m_views.page->project();
    connect(project, &Project::recordChanged, this, &DebugSession::showThresholdLines);
    connect(project, &Project::titleChanged, this, &DebugSession::showThresholdLines);
    // Drawn once now, so the threshold lines and row counter are right before any edit or report.
    showThresholdLines();
    showRowCounter();
}

void DebugSession::showThresholdLines()
{
    const CTKTHRDlg* thresholds = m_views.page->thresholds()->dialog();
    // The second argument tells the wave view whether a project is open.
    m_views.wave->setThresholdLevels(
        ThresholdLevels(thresholds->typedFingers(), thresholds->releaseRatio()),
        m_views.page->project().isOpen());
}

void DebugSession::showRowCounter()
{
    // The header line is not a row; the limit counts the lines after it.
    const qint64 rows = std::max<qint64>(0, m_doc.rows().size() - 1);
    const int limit = m_settings.maxRows;
    StatusPanes& panes = *m_views.panes;
    // Example: 101 stored lines give 100 rows, and an empty document gives 0, not -1.
    panes.setText(pane::Rows, RowCounter::text(rows, limit));
    // The pane turns amber at the limit. A default QColor clears it otherwise.
    panes.setBackground(pane::Rows,
                        RowCounter::atLimit(rows, limit) ? QColor(255, 191, 0) : QColor());
    panes.setToolTip(pane::Rows, RowCounter::toolTip(rows, limit));
}

void DebugSession::showPauseState()
{
    // The paused mark shows only while a run is going.
    m_views.wave->setPaused(m_run->isRunning() && m_run->isPaused());
    emit stateChanged();
}

void DebugSession::showDebugPage(bool shown)
{
    m_debugPage = shown;
    // Leaving the debugging page stops any run, and the project page is told of the mode.
    if (!shown)
        m_run->stop();
    m_views.page->setDebugMode(shown);
}

void DebugSession::showDataPage(int page)
{
    if (page > 1)
        return; // the key statistics: the last chart or sheet keeps the batches
    m_dataPage = page;
    if (m_displayPane)
        m_displayPane->form()->followTab(page == 0 ? DisplaySettingsCore::kCurveTabId
                                                   : DisplaySettingsCore::kDataTabId);
}

bool DebugSession::command(int id)
{
    switch (id) {
    case cmd::Start:
        // Start, pause and stop do nothing off the debugging page, whichever input sent them.
        if (m_debugPage)
            m_run->start(m_settings);
        break;
    case cmd::PauseContinue:
        if (m_debugPage)
            m_run->pauseResume();
        // The pause mark is refreshed even when nothing was toggled.
        showPauseState();
        break;
    case cmd::KeepLastRun: {
        AppProfile profile;
        // The choice lives only in the profile. stateChanged makes the window redraw its check
        // mark.
        profile.setKeepLastRun(!profile.keepLastRun());
        emit stateChanged();
        break;
    }
    case cmd::Stop:
    case cmd::StopAlt:
        if (m_debugPage)
            m_run->stop();
        break;
    case cmd::CaptionGroup2:
    case cmd::CaptionGroup1:
    case cmd::CaptionGroup0:
        m_run->toggleCaptionGroup(SessionRules::alertGroup(id));
        break;
    case cmd::BeepGroup2:
    case cmd::BeepGroup1:
    case cmd::BeepGroup0:
        m_run->toggleBeepGroup(SessionRules::alertGroup(id));
        break;
    case cmd::RawDataRaw:
    case cmd::RawDataSecond:
        m_run->setShowRaw2(id == cmd::RawDataSecond);
        break;
    case cmd::BaseLineRaw:
    case cmd::BaseLineDual:
        m_run->setShowBase2(id == cmd::BaseLineDual);
        break;
    case cmd::DataSave:
    case cmd::DataSaveAs:
        saveData(id == cmd::DataSaveAs);
        break;
    case cmd::FileSave:
        // Plain save asks for a name only when the document has no path yet.
        saveData(m_doc.path().isEmpty());
        break;
    case cmd::DataLoad:
        replayData();
        break;
    default:
        // False tells the caller that this id is not a session command.
        return false;
    }
    return true;
}

CommandInputs DebugSession::commandInputs() const
{
    CommandInputs in;
    in.debugPageShown = m_debugPage;
    in.showRaw2 = m_run->showRaw2();
    in.showBase2 = m_run->showBase2();
    in.hasRaw2 = m_run->hasRaw2();
    in.hasBase2 = m_run->hasBase2();
    in.captionGroup = m_run->captionGroup();
    in.beepGroup = m_run->beepGroup();
    in.debugMode = int(m_settings.mode);
    in.paused = m_run->isRunning() && m_run->isPaused();
    // The profile is read on every call.
    in.keepLastRun = AppProfile().keepLastRun();
    return in;
}

void DebugSession::setLink(int port, int baud)
{
    m_settings.port = port;
    showBaud(baud);
    // The connection pane reports on the port just chosen.
    linkStatus(SessionRules::chosenPortStatus(port));
}

void DebugSession::showBaud(int baud)
{
    m_settings.baud = uint32_t(baud);
    m_views.panes->setText(pane::Baud, QString::number(baud));
}

void DebugSession::setPowerChoice(int choice)
{
    m_settings.powerChoice = choice;
    m_views.panes->setText(pane::Power, ConnectionRules::powerChoices().value(choice));
}

void DebugSession::setMaxRows(int maxRows)
{
    m_settings.maxRows = maxRows;
    // The limit is stored in the profile and given to the run before the counter is redrawn.
    AppProfile().setMaxThDataCount(maxRows);
    m_run->setMaxRows(maxRows);
    showRowCounter();
}

void DebugSession::discoverPort()
{
    // The port is chosen from the ports enumerated now and the port stored in the profile.
    const PortChoice choice = PortChoice::choose(qxEnumeratePorts(), AppProfile().comPort());
    m_settings.port = choice.port;
    linkStatus(choice.status());
}

void DebugSession::portsChanged()
{
    // Nothing happens when draining the monitor finds no change.
    if (!m_monitor.drainEvents())
        return;
    emit devicesChanged();
    // A running link keeps its port, and only listeners are told of the change.
    if (!m_run->isRunning())
        discoverPort();
}

void DebugSession::saveData(bool askForName)
{
    const Result saved =
        askForName ? m_dataFile.SaveAs(m_doc.rows()) : m_dataFile.Save(m_doc.rows());
    if (saved) {
        // The document path follows the file that was actually written.
        m_doc.setPath(m_dataFile.filePath());
        // A run whose channel list changed is saved as several files.
        for (const QString& written : m_dataFile.writtenPaths())
            m_log.Write(QStringLiteral("保存文件：") + written);
    } else {
        Prompt::show(saved);
    }
}

void DebugSession::replayData()
{
    // Any run is stopped before the file is read, so replay never overlaps a live run.
    m_run->stop();
    PlaybackVector values;
    if (const Result read = m_dataFile.Read(values); !read) {
        Prompt::show(read);
        return;
    }
    // A file that reads without error but holds no values is still reported as a load error.
    if (values.isEmpty()) {
        Prompt::message(tr("加载文件错误！"), Prompt::Icon::Error);
        return;
    }
    m_run->startReplay(values);
}

void DebugSession::announce(const QString& text)
{
    // Captions are shown only when no run is going.
    if (!m_run->isRunning())
        showCaption(text, CCaptionWindow::kConfirmationMs);
}

bool DebugSession::openDocument(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        Prompt::message(tr("找不到文件：%1").arg(path), Prompt::Icon::Error);
        return false;
    }
    // Only the path changes; the rows are left as they are.
    m_doc.setPath(path);
    return true;
}

SessionRules::CloseStep DebugSession::prepareClose()
{
    // With StopRunFirst, the run is told to close after it stops. The step is returned, so the
    // caller can wait instead of closing now.
    const auto step = SessionRules::closeStep(m_run->isRunning(), m_run->isIdle());
    if (step == SessionRules::CloseStep::StopRunFirst) {
        m_run->setCloseAfterStop(true);
        m_run->stop();
    } else if (step == SessionRules::CloseStep::Close) {
        // The caption is its own window, so it is hidden before closing.
        m_views.caption->hide();
    }
    return step;
}

void DebugSession::windowStateChanged(bool minimised, bool maximised)
{
    if (minimised) {
        // Visibility is recorded before hiding, so a later maximise can decide whether to restore
        // it.
        m_captionWasShown = m_views.caption->isVisible();
        m_views.caption->hide();
    } else if (maximised && m_captionWasShown) {
        // Only a caption whose timer is still running comes back: one that ran out
        // while minimised would otherwise stay on screen for good.
        m_captionWasShown = false;
        if (m_views.caption->shown())
            m_views.caption->show();
    }
}

void DebugSession::runStarted()
{
    if (m_views.keyStats)
        m_views.keyStats->resetRun();
    // Each run starts with no statistics and no chart series.
    m_views.wave->removeAllSeries();
    // A sheet kept from the last run goes now (without keeping, the stop emptied it).
    if (AppProfile().keepLastRun())
        m_views.sheet->resetRun();
    // The worker turns the display on only after this report.
    m_views.wave->setPaused(false);
}

void DebugSession::runEnded()
{
    // Kept, the charts and the sheet of the run can still be looked at, zoomed and panned.
    if (!AppProfile().keepLastRun()) {
        // Without keeping, the views are emptied when the run ends.
        m_views.wave->removeAllSeries();
        m_views.sheet->resetRun();
    }
    // The pause mark and row counter are brought up to date at the end of the run.
    showPauseState();
    showRowCounter();
}

void DebugSession::batchReady(const TouchFrame& frame)
{
    if (m_views.keyStats)
        m_views.keyStats->addBatch(frame);
    // Batches come only while the display runs: a pause shown from before the run ends.
    if (m_views.wave->paused() || m_run->isPaused())
        showPauseState();
    // Page 1 is the data sheet. The charts get every other page's batches, including the key
    // statistics tab's.
    if (m_dataPage == 1)
        m_views.sheet->addBatch(frame);
    else
        m_views.wave->addBatch(frame);
}

void DebugSession::linkStatus(const LinkStatus& status)
{
    StatusPanes& panes = *m_views.panes;
    // The connection pane changes only when the status says so.
    if (status.changesConnectionPane()) {
        panes.setText(pane::Connection, status.text());
        panes.setBackground(pane::Connection, status.colour());
        // Why the port could not be used stays on the pane until the next status.
        panes.setToolTip(pane::Connection, status.problem);
        // A problem record is written to the log as an error.
        if (!status.problemRecord.isEmpty())
            m_log.Write(status.problemRecord, CLogFile::Error);
    }
    // Connected shows the adapter and Firmware shows the firmware. Any other state clears both
    // panes.
    switch (status.state) {
    case LinkState::Connected:
        panes.setText(pane::Adapter, status.adapterText);
        break;
    case LinkState::Firmware:
        panes.setText(pane::Firmware, status.firmwareText);
        break;
    default:
        panes.setText(pane::Firmware, QString());
        panes.setText(pane::Adapter, QString());
        break;
    }
}

void DebugSession::channelCountChanged(int)
{
    // The count is not used; the grid is refilled from the project's record.
    m_views.page->grid()->fillFromRecord();
}

void DebugSession::showCaption(const QString& text, int hideAfterMs)
{
    m_views.caption->setText(text);
    m_views.caption->startHideTimer(hideAfterMs);
}

void DebugSession::hideCaption()
{
    // An explicit hide forgets the caption, so maximising does not bring it back.
    m_captionWasShown = false;
    m_views.caption->hide();
}

void DebugSession::logNotice(const QString& text)
{
    m_log.Write(text);
}

void DebugSession::appendRows(const TouchFrame& frame, bool firstBatch, int maxRows)
{
    // Rows are appended under maxRows, then the counter is redrawn.
    m_doc.rows().appendBatch(frame, firstBatch, maxRows);
    showRowCounter();
}

void DebugSession::firstBatch(const TouchFrame& frame)
{
    m_views.page->showTargetChannels(frame);
}

void DebugSession::channelsLoaded(const TouchFrame& frame, bool markThresholds)
{
    // Clipped to the number of positions the pane has. A frame with more channels lists only the
    // first kPositionCount.
    m_listedPositions = std::min<int>(frame.channelCount, DisplaySettingsCore::kPositionCount);
    // The pane keeps the record to write the display mask of the buttons into it.
    if (m_displayPane)
        m_displayPane->form()->setChannels(&m_run->frame());
    // Reported channels are marked on the page only when the run asks for it.
    if (markThresholds)
        m_views.page->markReportedChannels(frame);
    emit stateChanged();
}

void DebugSession::sendKindToggled(int kind, bool flag)
{
    if (m_dataPage == 1)
        m_views.sheet->kindToggled(kind, flag);
    else
        m_views.wave->onDisplayLayoutChanged(kind, flag);
}

void DebugSession::sendPositionToggled(int position, bool flag)
{
    if (m_dataPage == 1)
        m_views.sheet->positionToggled(position, flag);
    else
        m_views.wave->setPositionVisible(position, flag);
}

void DebugSession::setWaveLayoutBit(int kind, bool on)
{
    // One bit per kind. Example: kind 3 is bit 0b1000.
    const unsigned bit = 1u << kind;
    const unsigned layout = m_views.wave->displayLayout();
    m_views.wave->setDisplayLayout(on ? layout | bit : layout & ~bit);
}

void DebugSession::setSheetKindBit(int kind, bool on)
{
    m_views.sheet->setKindBit(kind, on);
}

void DebugSession::activateTab(int tab)
{
    m_views.debug->setActivePage(tab);
}

bool DebugSession::displayUpdatesOn() const
{
    return !m_run->isPaused();
}

void DebugSession::setDisplayMask(uint64_t mask)
{
    // The pane changes listed positions only; the others keep their saved state for the
    // next channel list.
    const uint64_t listed = positionBits(m_listedPositions);
    // Example: with listed bits 0b0111, shown 0b1010 and mask 0b0001, the result is 0b1001, and
    // bit 3 keeps its saved state.
    m_shownPositions = (m_shownPositions & ~listed) | (mask & listed);
    m_run->setShownPositions(m_shownPositions);
    // The run gets both the merged positions and the pane's own mask.
    m_run->setDisplayMask(mask);
}

void DebugSession::setShowSecondSets(bool on)
{
    // One switch sets both the raw and the baseline second sets.
    m_run->setShowRaw2(on);
    m_run->setShowBase2(on);
}

uint32_t DebugSession::channelColour(int channel) const
{
    // A channel outside the table gets colour 0.
    return channel >= 0 && channel < int(m_colours.size()) ? m_colours[size_t(channel)] : 0;
}
