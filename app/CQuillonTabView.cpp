/*
 * Adds both pages as bottom tabs, then forwards later tab switches as pageChanged. The switch made
 * by the first addTab is not forwarded.
 */
#include "CQuillonTabView.h"

CQuillonTabView::CQuillonTabView(QWidget* configuration, QWidget* debug, QWidget* parent)
    : QTabWidget(parent)
{
    setTabPosition(QTabWidget::South);
    addTab(configuration, tr("配置"));
    addTab(debug, tr("调试"));
    connect(this, &QTabWidget::currentChanged, this, &CQuillonTabView::pageChanged);
}
