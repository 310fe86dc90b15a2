/*
 * Presents a CTKTHRDlg inside a vertically scrolling area that the scroll area resizes to fit,
 * with horizontal scrolling turned off. It forwards display, debug and stored-value calls to that
 * dialog. Touch frames are first converted into plain channel id lists by channelList.
 */
#include "tuning/CTKTHRWnd.h"

#include "link/TouchFrame.h"
#include "tuning/CTKTHRDlg.h"

#include <QScrollBar>

CTKTHRWnd::CTKTHRWnd(Project& project, QWidget* parent)
    : QScrollArea(parent), m_dialog(new CTKTHRDlg(project))
{
    setObjectName(QStringLiteral("CTKTHRWnd"));
    // After setWidget the scroll area owns the dialog, so the dialog is deleted together with this
    // window.
    setWidget(m_dialog);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(LineStep);
    verticalScrollBar()->setPageStep(PageStep);
}

void CTKTHRWnd::setDebugMode(bool debugging)
{
    m_dialog->setDebugMode(debugging);
}

void CTKTHRWnd::refresh()
{
    // While the dialog is debugging, a refresh leaves its channel display alone.
    if (!m_dialog->debugging())
        m_dialog->showChannels();
}

QList<int> CTKTHRWnd::channelList(const TouchFrame& frame)
{
    QList<int> channels;
    // Both limits apply, so a frame whose channelCount is larger than its id array still reads at
    // most kMaxChannels ids. A zero or negative count gives an empty list.
    for (int i = 0; i < frame.channelCount && i < TouchFrame::kMaxChannels; ++i)
        channels.append(frame.channelIds[i]);
    return channels;
}

void CTKTHRWnd::showTargetChannels(const TouchFrame& frame)
{
    m_dialog->showTargetChannels(channelList(frame));
}

void CTKTHRWnd::markReportedChannels(const TouchFrame& frame)
{
    m_dialog->markReportedChannels(channelList(frame));
}

void CTKTHRWnd::loadImported(const ImportedConfig& imported)
{
    m_dialog->loadImported(imported);
}

void CTKTHRWnd::storeFingerValues()
{
    m_dialog->storeFingerValues(0);
}

int CTKTHRWnd::shownChannelCount() const
{
    return m_dialog->shownCount();
}
