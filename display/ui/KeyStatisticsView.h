#pragma once

#include "data/KeyStatistics.h"
#include "display/KeyReport.h"

#include <QWidget>
#include <functional>

class QPushButton;
class QTableWidget;
class QTimer;
struct TouchFrame;

// "按键统计": per key signal, noise, SNR and verdict of the run, with suggested thresholds.
// Every batch of the run comes here whichever page is shown; the table is redrawn a few
// times a second while it is visible.
class KeyStatisticsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 250;

    // What the view needs from the rest of the program, set by the main window.
    struct Hooks
    {
        // The thresholds, ratios and debounce counts in force now.
        std::function<KeyDetectorSettings()> settings;
        // Writes a finger threshold into the threshold editor.
        std::function<void(int channel, int value)> applyThreshold;
        // Port, firmware, chip and project of the run, for the report.
        std::function<KeyReport::RunInfo()> runInfo;
    };

    explicit KeyStatisticsView(QWidget* parent = nullptr);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    void addBatch(const TouchFrame& frame);
    // A new run: the figures start over.
    void resetRun();

    // The table from the figures now (the timer calls it while the view is shown).
    void refresh();
    // "清零".
    void clearFigures();
    // "应用建议阈值": after a confirmation listing old → new per key.
    void applySuggested();
    // "导出报告": asks for a PDF path and writes the report.
    void exportReport();

    const KeyStatistics& statistics() const { return m_stats; }
    QTableWidget* table() const { return m_table; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* exportButton() const { return m_export; }

private:
    void takeSettings();

    KeyStatistics m_stats;
    Hooks m_hooks;
    QTableWidget* m_table;
    QPushButton* m_clear;
    QPushButton* m_apply;
    QPushButton* m_export;
    QTimer* m_timer;
    bool m_dirty = true;
    QDateTime m_runStart = QDateTime::currentDateTime();
};
