#pragma once

#include "tuning/ConfigMenu.h"
#include "tuning/ThresholdRules.h"

#include <QList>
#include <QWidget>
#include <array>
#include <optional>
#include <utility>

class Project;
class QLabel;
class QLineEdit;
class QPushButton;

// The threshold editor's form: one column per touch channel with its label, finger value
// and long/short press toggle, in project mode (the record's enabled channels; edits go
// into the record) or debugging mode (the running target's channels; the thresholds and
// the two confirm ratios are written into a firmware folder with "替换阈值参数").
// Controls are named after their ids: static1100+k, edit1300+k, edit1200+k, button3047+k,
// static1, edit1236, static3045, button3046, edit1004.
class CTKTHRDlg : public QWidget
{
    Q_OBJECT

public:
    explicit CTKTHRDlg(Project& project, QWidget* parent = nullptr);

    const ThresholdTable& table() const { return m_table; }
    int shownCount() const { return m_table.shownCount(); }

    bool debugging() const { return m_table.debugging(); }
    void setDebugMode(bool debugging);

    // Project mode: the record's enabled channels with their values.
    void showChannels();
    // Debugging mode: the target's channel list (channel numbers, any order, repeats).
    void showTargetChannels(const QList<int>& channelList);
    void markReportedChannels(const QList<int>& channelList);
    void loadImported(const ImportedConfig& imported);

    // Finger values into the record: controlId 1300 + k after leaving that edit (range
    // checked), 0 before code generation or saving. Project mode only.
    void storeFingerValues(int controlId);
    // Enter in the form (project mode).
    void confirm();
    // "替换阈值参数" (debugging mode).
    bool replaceThresholds();
    // The finger value of every shown column by channel, as typed (-1: not a value, or a
    // channel not shown), for 导出配置.
    ConfigMenu::Fingers shownFingers();
    // The same as the edits show them now, without taking them into the form's state.
    ConfigMenu::Fingers typedFingers() const;
    // The confirm-release ratio in use (percent): as typed in debugging mode (-1 when it
    // is not a number), the record's in project mode.
    int releaseRatio() const;

    QLabel* caption() const { return m_caption; }
    QLabel* channelLabel(int k) const { return m_columns[k].label; }
    QLineEdit* fingerEdit(int k) const { return m_columns[k].finger; }
    QLineEdit* secondEdit(int k) const { return m_columns[k].second; }
    QPushButton* toggleButton(int k) const { return m_columns[k].toggle; }
    QLineEdit* touchRatioEdit() const { return m_touchRatio; }
    QPushButton* replaceButton() const { return m_replace; }

signals:
    // A finger value or long-key flag was written into the record.
    void recordEdited();
    // A finger value or the release ratio was typed or shown anew (the charts' threshold
    // lines follow at once, before the value is stored).
    void thresholdsEdited();
    // The height the shown columns need at the current width changed.
    void contentHeightChanged(int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Column
    {
        QLabel* label = nullptr;
        QLineEdit* finger = nullptr;
        QLineEdit* second = nullptr;
        QPushButton* toggle = nullptr;
    };

    // Controls -> form state, and back.
    void takeControls();
    void showTable();
    void relayout();
    void toggleClicked(int k);
    void showMessage(const QString& text);

    Project& m_project;
    ThresholdTable m_table;
    std::array<Column, ThresholdTable::MaxColumns> m_columns{};
    QLabel* m_caption;
    QLineEdit* m_touchRatio;
    QLabel* m_releaseLabel;
    QPushButton* m_replace;
    QLineEdit* m_hysteresis;
    bool m_busy = false; // a message box is up: focus changes must not store again
    // The project's confirm ratios the debugging edits last took over, so that the pane
    // shows (and "替换阈值参数" writes) the project's values until the user types others.
    std::optional<std::pair<int32_t, int32_t>> m_ratiosTaken;
};
