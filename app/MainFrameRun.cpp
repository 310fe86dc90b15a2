// The main window's side of a run: the worker's reports (on the UI thread) and the display
// settings pane's requests to the views.
#include "CMainFrame.h"

#include "app/CDebugView.h"
#include "app/CommandIds.h"
#include "app/StatusPanes.h"
#include "display/RowCounter.h"
#include "display/ThresholdLevels.h"
#include "display/ui/CCaptionWindow.h"
#include "display/ui/CDisplaySettingsDlg.h"
#include "display/ui/CDisplaySettingsWnd.h"
#include "display/ui/CSheetView.h"
#include "display/ui/CWaveView.h"
#include "display/ui/KeyStatisticsView.h"
#include "link/RunControl.h"
#include "tuning/Project.h"
#include "tuning/ui/CPropertiesWnd.h"
#include "tuning/ui/CTKTHRDlg.h"
#include "tuning/ui/CTKTHRWnd.h"
#include "tuning/ui/ProjectPage.h"

#include <QAction>

void CMainFrame::runStarted()
{
    m_keyStats->resetRun();
    m_waveView->removeAllSeries();
    // A sheet kept from the last run goes now (without keeping, the stop emptied it).
    if (m_profile.keepLastRun())
        m_sheetView->resetRun();
    // The worker turns the display on only after this report.
    m_waveView->setPaused(false);
}

void CMainFrame::runEnded()
{
    // Kept, the charts and the sheet of the run can still be looked at, zoomed and panned.
    if (!m_profile.keepLastRun()) {
        m_waveView->removeAllSeries();
        m_sheetView->resetRun();
    }
    showPauseState();
    showRowCounter();
}

void CMainFrame::batchReady(const TouchFrame& frame)
{
    m_keyStats->addBatch(frame);
    // Batches come only while the display runs: a pause shown from before the run ends.
    const QAction* pause = m_actions.value(cmd::PauseContinue);
    if (m_waveView->paused() || (pause && pause->isChecked()))
        showPauseState();
    if (m_dataPage == 1)
        m_sheetView->addBatch(frame);
    else
        m_waveView->addBatch(frame);
}

void CMainFrame::linkStatus(const LinkStatus& status)
{
    if (status.changesConnectionPane()) {
        m_panes->setText(pane::Connection, status.text());
        m_panes->setBackground(pane::Connection, status.colour());
        // Why the port could not be used stays on the pane until the next status.
        m_panes->setToolTip(pane::Connection, status.problem);
        if (!status.problem.isEmpty())
            m_log.Write(status.problem, CLogFile::Error);
    }
    switch (status.state) {
    case LinkState::Connected:
        m_panes->setText(pane::Adapter, status.adapterText);
        break;
    case LinkState::Firmware:
        m_panes->setText(pane::Firmware, status.firmwareText);
        break;
    default:
        m_panes->setText(pane::Firmware, QString());
        m_panes->setText(pane::Adapter, QString());
        break;
    }
}

void CMainFrame::channelCountChanged(int channelCount)
{
    (void)channelCount;
    m_page->grid()->fillFromRecord();
}

void CMainFrame::showCaption(const QString& text, int hideAfterMs)
{
    m_caption->setText(text);
    m_caption->startHideTimer(hideAfterMs);
}

void CMainFrame::hideCaption()
{
    m_captionWasShown = false;
    m_caption->hide();
}

void CMainFrame::logNotice(const QString& text)
{
    m_log.Write(text);
}

void CMainFrame::appendRows(const TouchFrame& frame, bool firstBatch, int maxRows)
{
    m_doc.rows().appendBatch(frame, firstBatch, maxRows);
    showRowCounter();
}

void CMainFrame::wireChartAids()
{
    CTKTHRDlg* thresholds = m_page->thresholds()->dialog();
    connect(thresholds, &CTKTHRDlg::thresholdsEdited, this, &CMainFrame::showThresholdLines);
    connect(m_project.get(), &Project::recordChanged, this, &CMainFrame::showThresholdLines);
    connect(m_project.get(), &Project::titleChanged, this, &CMainFrame::showThresholdLines);
    showThresholdLines();
    showRowCounter();
}

void CMainFrame::showThresholdLines()
{
    const CTKTHRDlg* thresholds = m_page->thresholds()->dialog();
    m_waveView->setThresholdLevels(
        ThresholdLevels(thresholds->typedFingers(), thresholds->releaseRatio()),
        m_project->isOpen());
}

void CMainFrame::showRowCounter()
{
    // The header line is not a row; the limit counts the lines after it.
    const qint64 rows = std::max<qint64>(0, m_doc.rows().size() - 1);
    const bool full = RowCounter::atLimit(rows, m_maxRows);
    m_panes->setText(pane::Rows, RowCounter::text(rows, m_maxRows));
    m_panes->setBackground(pane::Rows, full ? QColor(255, 191, 0) : QColor());
    m_panes->setToolTip(pane::Rows, RowCounter::toolTip(rows, m_maxRows));
}

void CMainFrame::showPauseState()
{
    m_waveView->setPaused(m_run->isRunning() && m_run->isPaused());
    updateCommandStates();
}

void CMainFrame::firstBatch(const TouchFrame& frame)
{
    m_page->showTargetChannels(frame);
}

void CMainFrame::channelsLoaded(const TouchFrame& frame, bool markThresholds)
{
    // The pane keeps the record to write the display mask of the buttons into it.
    m_displayDock->form()->setChannels(&m_run->frame());
    if (markThresholds)
        m_page->markReportedChannels(frame);
    updateCommandStates();
}

bool CMainFrame::positionShown(int position)
{
    return m_profile.mfcButtonCheck(DisplaySettingsCore::kFirstPositionIndex + position);
}

void CMainFrame::sendKindToggled(int kind, bool flag)
{
    if (m_dataPage == 1)
        m_sheetView->kindToggled(kind, flag);
    else
        m_waveView->onDisplayLayoutChanged(kind, flag);
}

void CMainFrame::sendPositionToggled(int position, bool flag)
{
    if (m_dataPage == 1)
        m_sheetView->positionToggled(position, flag);
    else
        m_waveView->setPositionVisible(position, flag);
}

void CMainFrame::setWaveLayoutBit(int kind, bool on)
{
    const unsigned bit = 1u << kind;
    const unsigned layout = m_waveView->displayLayout();
    m_waveView->setDisplayLayout(on ? layout | bit : layout & ~bit);
}

void CMainFrame::setSheetKindBit(int kind, bool on)
{
    m_sheetView->setKindBit(kind, on);
}

void CMainFrame::activateTab(int tab)
{
    m_debugView->setActivePage(tab);
}

bool CMainFrame::displayUpdatesOn() const
{
    return !m_run->isPaused();
}

void CMainFrame::setDisplayMask(uint64_t mask)
{
    m_run->setDisplayMask(mask);
}

void CMainFrame::setShowSecondSets(bool on)
{
    m_run->setShowRaw2(on);
    m_run->setShowBase2(on);
}

uint32_t CMainFrame::channelColour(int channel) const
{
    return channel >= 0 && channel < int(m_channelColours.size())
               ? m_channelColours[size_t(channel)]
               : 0;
}
