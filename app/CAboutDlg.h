#pragma once

#include <QDialog>

// The About box: program name and version, and where the application log is written.
class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    CAboutDlg(const QString& versionText, const QString& logPath, QWidget* parent = nullptr);
};
