#pragma once

#include <QTabWidget>

// The debugging page: curves ("曲线") and data ("数据"). The page shown is the view that
// receives the decoded batches.
class CDebugView : public QTabWidget
{
    Q_OBJECT
public:
    CDebugView(QWidget* curves, QWidget* dataPage, QWidget* parent = nullptr);

    // 0 = curves, 1 = data.
    void setActivePage(int page) { setCurrentIndex(page); }

signals:
    void activePageChanged(int page);
};
