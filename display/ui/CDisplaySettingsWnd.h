#pragma once

#include <QDockWidget>

class CDisplaySettingsDlg;
class DisplayPaneHost;
class QScrollArea;

// The docking pane "显示设置": hosts the form over its whole area and scrolls it sideways when
// the pane is narrower than the form.
class CDisplaySettingsWnd : public QDockWidget
{
    Q_OBJECT
public:
    static constexpr int kLineStep = 10;
    static constexpr int kPageStep = 50;

    explicit CDisplaySettingsWnd(DisplayPaneHost& host, QWidget* parent = nullptr);

    CDisplaySettingsDlg* form() const { return m_form; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    CDisplaySettingsDlg* m_form;
    QScrollArea* m_scroll;
};
