/*
 * Shows the per-key statistics of the run as a read-only table, with buttons to clear the figures,
 * apply suggested thresholds and export a PDF report. Incoming batches only feed m_stats and set
 * m_dirty. A timer redraws the table every kRefreshMs, but only while the view is visible. Each
 * redraw first pulls the current detector settings through the hooks and retunes the statistics
 * when they differ. Threshold writes and the run info both go through hooks that the main window
 * provides, and each hook may be unset.
 */
#include "display/ui/KeyStatisticsView.h"

#include "display/KeyStatisticsTable.h"
#include "platform/Chooser.h"
#include "platform/Prompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

KeyStatisticsView::KeyStatisticsView(QWidget* parent)
    : QWidget(parent), m_table(new QTableWidget(this)), m_clear(new QPushButton(tr("清零"), this)),
      m_apply(new QPushButton(tr("应用建议阈值"), this)),
      m_export(new QPushButton(tr("导出报告"), this)), m_timer(new QTimer(this))
{
    m_table->setColumnCount(KeyStatisticsTable::ColumnCount);
    m_table->setHorizontalHeaderLabels(KeyStatisticsTable::headers());
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_clear);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_export);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_table);

    connect(m_clear, &QPushButton::clicked, this, &KeyStatisticsView::clearFigures);
    connect(m_apply, &QPushButton::clicked, this, &KeyStatisticsView::applySuggested);
    connect(m_export, &QPushButton::clicked, this, &KeyStatisticsView::exportReport);
    // The timer keeps running while the view is hidden, but it skips the redraw. Batches still
    // accumulate and m_dirty stays set until the view is shown again.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (isVisible())
            refresh();
    });
    m_timer->start(kRefreshMs);
}

void KeyStatisticsView::addBatch(const TouchFrame& frame)
{
    m_stats.addBatch(frame);
    m_dirty = true;
}

void KeyStatisticsView::resetRun()
{
    // The settings are pulled before the reset, so the new run starts with the thresholds in force
    // at that moment.
    if (m_hooks.settings)
        m_stats.setSettings(m_hooks.settings());
    m_stats.reset();
    m_runStart = QDateTime::currentDateTime();
    m_dirty = true;
}

void KeyStatisticsView::clearFigures()
{
    resetRun();
    refresh();
}

void KeyStatisticsView::takeSettings()
{
    if (!m_hooks.settings)
        return;
    const KeyDetectorSettings settings = m_hooks.settings();
    // Only a real change in the settings retunes the statistics and marks the table for a redraw.
    if (!(settings == m_stats.settings())) {
        m_stats.retune(settings);
        m_dirty = true;
    }
}

void KeyStatisticsView::refresh()
{
    takeSettings();
    // If nothing changed since the last redraw, the existing cells are left as they are.
    if (!m_dirty)
        return;
    m_dirty = false;
    const QList<KeyStatistics::KeyRow> rows = m_stats.rows();
    // setRowCount drops surplus rows. Existing items are reused, and only the cells that are
    // missing get created.
    m_table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < KeyStatisticsTable::ColumnCount; ++c) {
            QTableWidgetItem* item = m_table->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                m_table->setItem(r, c, item);
            }
            item->setText(KeyStatisticsTable::cell(rows[r], c));
            if (c == KeyStatisticsTable::Verdict) {
                const QColor colour = KeyStatisticsTable::verdictColour(rows[r]);
                // An invalid verdict colour resets a reused cell to the default brushes, so it
                // does not keep a colour from an earlier verdict.
                item->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
                item->setForeground(colour.isValid() ? QBrush(Qt::white) : QBrush());
            }
        }
    }
}

void KeyStatisticsView::applySuggested()
{
    takeSettings();
    QStringList changes;
    QList<std::pair<int, int>> values;
    for (const KeyStatistics::KeyRow& row : m_stats.rows()) {
        // A row counts only if it has a suggestion that differs from its current threshold.
        if (!row.suggested || *row.suggested == row.threshold)
            continue;
        changes << tr("TK%1：%2 → %3%4")
                       .arg(row.channel)
                       .arg(row.threshold)
                       .arg(*row.suggested)
                       .arg(row.conflict ? tr("（噪声过大，需改硬件或扫描时间）") : QString());
        values.append({row.channel, *row.suggested});
    }
    // This message covers both cases: no key has a suggestion yet, or every suggestion already
    // equals its current threshold.
    if (values.isEmpty()) {
        Prompt::message(tr("没有可应用的建议阈值：每个按键至少要触摸一次。"),
                        Prompt::Icon::Information);
        return;
    }
    const QString text = tr("将建议阈值写入通道设置：\n%1\n\n"
                            "固件中的阈值要在“替换阈值参数”或生成代码后才改变。")
                             .arg(changes.join(QLatin1Char('\n')));
    if (Prompt::question(text, Prompt::Buttons::YesNo) != Prompt::Answer::Yes)
        return;
    if (m_hooks.applyThreshold) {
        for (const auto& [channel, value] : values)
            m_hooks.applyThreshold(channel, value);
    }
    // The settings are pulled again so that the applied thresholds reach the statistics. The
    // refresh is then forced, whether or not anything differed.
    takeSettings();
    m_dirty = true;
    refresh();
}

void KeyStatisticsView::exportReport()
{
    Chooser::FileRequest request;
    request.save = true;
    request.extension = QStringLiteral("PDF");
    request.defaultName = tr("按键调试报告");
    const std::optional<QString> path = Chooser::instance().chooseFile(request);
    // A cancelled chooser or an empty path writes nothing.
    if (!path || path->isEmpty())
        return;
    KeyReport::RunInfo info = m_hooks.runInfo ? m_hooks.runInfo() : KeyReport::RunInfo();
    // If the run info carries no valid date, the report uses the time of the last run reset
    // instead.
    if (!info.date.isValid())
        info.date = m_runStart;
    QString error;
    if (!KeyReport::write(*path, m_stats, info, &error))
        Prompt::message(error, Prompt::Icon::Error);
}
