#pragma once

#include "display/DisplaySettingsCore.h"

#include <QWidget>
#include <array>

class QPushButton;

// The form of the display settings pane: the three kind buttons, the curve/data tab buttons,
// the raw/dual switch, one button per channel position of the run and select-all. Buttons are
// flat colour faces (no platform theme): on colour when their toggle is set, grey otherwise.
class CDisplaySettingsDlg : public QWidget
{
    Q_OBJECT
public:
    CDisplaySettingsDlg(DisplayPaneHost& host, QWidget* parent = nullptr);

    DisplaySettingsCore& core() { return m_core; }
    // The button of a command id (1001..1042, 3040), for the main window and tests.
    QPushButton* button(int id) const;

public slots:
    void setChannels(const TouchFrame* frame);
    void followTab(int id);
    // Re-reads every face from the core.
    void refresh();
    // The channel colours changed (colour dialog confirmed): faces follow.
    void reloadColours();

private:
    void clicked(int id);
    void applyFace(QPushButton* button, uint32_t colour);

    DisplaySettingsCore m_core;
    std::array<QPushButton*, DisplaySettingsCore::kButtonCount> m_buttons{};
    QPushButton* m_rawDual = nullptr;
};
