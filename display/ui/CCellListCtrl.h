#pragma once

#include <QTableView>

// A report list: grid lines, whole-row selection, fixed 19-pixel rows and 80-pixel columns,
// per-cell text, text colour, background and bold font taken from the model's roles. Redrawing
// can be suspended around a burst of changes (counted, so nested suspensions are safe).
class CCellListCtrl : public QTableView
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 19;
    static constexpr int kColumnWidth = 80;

    explicit CCellListCtrl(QWidget* parent = nullptr);

    void suspendRedraw();
    void resumeRedraw();
    bool redrawSuspended() const { return m_suspended > 0; }
    void scrollToLastRow();

protected:
    void updateGeometries() override;

private:
    int m_suspended = 0;
    bool m_followLastRow = false;
};
