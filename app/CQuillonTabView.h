#pragma once

#include <QTabWidget>

// The main view: the configuration page ("配置") and the debugging page ("调试").
class CQuillonTabView : public QTabWidget
{
    Q_OBJECT
public:
    enum Page
    {
        Configuration = 0,
        Debug = 1
    };

    CQuillonTabView(QWidget* configuration, QWidget* debug, QWidget* parent = nullptr);

signals:
    void pageChanged(int page);
};
