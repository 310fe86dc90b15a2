/*
 * Hosts the threshold form in a scroll area and scrolls it by moving the form inside the viewport
 * rather than through a scrolled document. placeDialog fits the form to the viewport width and
 * sets the vertical scroll bar's range from the form's minimum height; it runs on resize and
 * whenever the form reports a new content height. The remaining methods pass calls to the form,
 * turning touch frames into channel lists.
 */
#include "tuning/ui/CTKTHRWnd.h"

#include "data/TouchFrame.h"
#include "tuning/ui/CTKTHRDlg.h"

#include <QScrollBar>

CTKTHRWnd::CTKTHRWnd(Project& project, QWidget* parent)
    : QAbstractScrollArea(parent), m_dialog(new CTKTHRDlg(project, viewport()))
{
    setObjectName(QStringLiteral("CTKTHRWnd"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Window); // a form, not a document
    connect(m_dialog, &CTKTHRDlg::contentHeightChanged, this, &CTKTHRWnd::placeDialog);
    placeDialog();
}

void CTKTHRWnd::placeDialog()
{
    const QSize area = viewport()->size();
    // The width is set first so the form lays out its bands for that width and updates
    // minimumHeight before it is read below.
    if (m_dialog->width() != area.width())
        m_dialog->resize(area.width(), m_dialog->height()); // lays out the columns
    // For example, a 400 x 300 viewport with a form needing 500 gives a form 500 high and a scroll
    // range of 0 to 200.
    const int height = std::max(m_dialog->minimumHeight(), area.height());
    m_dialog->resize(area.width(), height);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, height - area.height());
    bar->setSingleStep(LineStep);
    bar->setPageStep(PageStep);
    // The form is moved up by the scroll value, so the visible part follows the bar.
    m_dialog->move(0, -bar->value());
}

void CTKTHRWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    placeDialog();
}

void CTKTHRWnd::scrollContentsBy(int, int)
{
    // The offsets are ignored; the position comes from the bar's absolute value each time.
    m_dialog->move(0, -verticalScrollBar()->value());
}

void CTKTHRWnd::setDebugMode(bool debugging)
{
    m_dialog->setDebugMode(debugging);
}

void CTKTHRWnd::refresh()
{
    if (!m_dialog->debugging())
        m_dialog->showChannels();
}

QList<int> CTKTHRWnd::channelList(const TouchFrame& frame)
{
    QList<int> channels;
    // The count from the frame is bounded by kMaxChannels before channelIds is read.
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
    // Id 0 makes the form store every column rather than one edit's column.
    m_dialog->storeFingerValues(0);
}

int CTKTHRWnd::shownChannelCount() const
{
    return m_dialog->shownCount();
}
