// The main window's side of a run: the worker's reports (on the UI thread) and the display
// settings pane's requests to the views.
#include "CMainFrame.h"

#include "app/CDebugView.h"
#include "app/CommandIds.h"
#include "app/StatusPanes.h"
#include "display/CCaptionWindow.h"
#include "display/CDisplaySettingsDlg.h"
#include "display/CDisplaySettingsWnd.h"
#include "display/CSheetView.h"
#include "link/RunControl.h"

void CMainFrame::runStarted()
{
    m_sheetView->resetRun();
}

void CMainFrame::runEnded()
{
    m_sheetView->resetRun();
    updateCommandStates();
}

void CMainFrame::batchReady(const TouchFrame& frame)
{
    if (m_dataPage == 1)
        m_sheetView->addBatch(&frame);
}

void CMainFrame::linkStatus(const LinkStatus& status)
{
    if (status.changesConnectionPane()) {
        m_panes->setText(pane::Connection, status.text());
        m_panes->setBackground(pane::Connection, status.colour());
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
}

void CMainFrame::showCaption(const QString& text, int hideAfterMs)
{
    m_caption->setText(text);
    m_caption->startHideTimer(hideAfterMs);
}

void CMainFrame::hideCaption()
{
    m_caption->hide();
}

void CMainFrame::appendRows(const TouchFrame& frame, bool firstBatch, int maxRows)
{
    m_doc.rows().appendBatch(frame, firstBatch, maxRows);
}

void CMainFrame::firstBatch(const TouchFrame& frame)
{
    (void)frame;
}

void CMainFrame::channelsLoaded(const TouchFrame& frame, bool markThresholds)
{
    (void)markThresholds;
    // The pane keeps the record to write the display mask of the buttons into it.
    m_displayDock->form()->setChannels(&m_run->frame());
    (void)frame;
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
}

void CMainFrame::sendPositionToggled(int position, bool flag)
{
    if (m_dataPage == 1)
        m_sheetView->positionToggled(position, flag);
}

void CMainFrame::setWaveLayoutBit(int kind, bool on)
{
    (void)kind;
    (void)on;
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

uint32_t CMainFrame::channelColour(int channel) const
{
    return m_profile.tkColor(channel);
}
