#include "CDebugView.h"

CDebugView::CDebugView(QWidget* curves, QWidget* dataPage, QWidget* parent) : QTabWidget(parent)
{
    setTabPosition(QTabWidget::South);
    setDocumentMode(true);
    addTab(curves, tr("曲线"));
    addTab(dataPage, tr("数据"));
    // Connected only once both pages exist, so adding them reports nothing.
    connect(this, &QTabWidget::currentChanged, this, &CDebugView::activePageChanged);
}
