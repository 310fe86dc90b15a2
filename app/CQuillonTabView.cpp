#include "CQuillonTabView.h"

CQuillonTabView::CQuillonTabView(QWidget* configuration, QWidget* debug, QWidget* parent)
    : QTabWidget(parent)
{
    setTabPosition(QTabWidget::South);
    addTab(configuration, QStringLiteral("配置"));
    addTab(debug, QStringLiteral("调试"));
    connect(this, &QTabWidget::currentChanged, this, &CQuillonTabView::pageChanged);
}
