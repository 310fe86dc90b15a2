#pragma once

#include <QDialog>

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(const QString& versionText, QWidget* parent = nullptr);
};
