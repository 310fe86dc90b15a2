#include "display/ui/CDisplaySettingsWnd.h"

#include "display/ui/CDisplaySettingsDlg.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The form scrolls sideways by 10 pixels a line and 50 a page; the scroll area would reset the
// page step to the viewport width on every size change, so it is put back after each.
class FormScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    bool event(QEvent* e) override
    {
        const bool handled = QScrollArea::event(e);
        fixSteps();
        return handled;
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const bool handled = QScrollArea::eventFilter(watched, e);
        fixSteps();
        return handled;
    }

private:
    void fixSteps()
    {
        QScrollBar* bar = horizontalScrollBar();
        if (bar->singleStep() != CDisplaySettingsWnd::kLineStep)
            bar->setSingleStep(CDisplaySettingsWnd::kLineStep);
        if (bar->pageStep() != CDisplaySettingsWnd::kPageStep)
            bar->setPageStep(CDisplaySettingsWnd::kPageStep);
    }
};

} // namespace

CDisplaySettingsWnd::CDisplaySettingsWnd(DisplayPaneHost& host, QWidget* parent)
    : QDockWidget(tr("显示设置"), parent), m_form(new CDisplaySettingsDlg(host)),
      m_scroll(new FormScrollArea(this))
{
    setObjectName(QStringLiteral("CDisplaySettingsWnd"));
    m_scroll->setWidget(m_form);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->horizontalScrollBar()->setTracking(true);
    setWidget(m_scroll);
}
