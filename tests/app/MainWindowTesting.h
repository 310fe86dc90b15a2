#pragma once

#include "app/CDebugView.h"
#include "app/CMainFrame.h"
#include "app/CQuillonTabView.h"
#include "app/DebugSession.h"
#include "app/StatusPanes.h"
#include "data/AppProfile.h"
#include "display/ui/CCaptionWindow.h"
#include "display/ui/CDisplaySettingsWnd.h"
#include "display/ui/CSheetView.h"
#include "display/ui/CWaveView.h"
#include "display/ui/chart/CPlotCtrl.h"
#include "platform/ModuleDir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QToolBar>

// A program folder of its own for a main window under test: Dll/Settings.dll, a private
// profile and a runtime folder for the registered ports. Undone when it goes.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        const QString root = m_dir.path();
        QDir().mkpath(root + "/Dll");
        QDir().mkpath(root + "/run");
        qputenv("XDG_RUNTIME_DIR", (root + "/run").toLocal8Bit());
        ModuleDir::setOverride(root);
        AppProfile::redirectForTests(root + "/profile");
        writeSettings(1);
    }
    ~ProgramFolder()
    {
        ModuleDir::setOverride(QString());
        AppProfile::redirectForTests(QString());
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

    // The settings file with one baud rate and the given rate model; false when unwritable.
    bool writeSettings(int rateModel) const
    {
        QFile settings(m_dir.path() + "/Dll/Settings.dll");
        return settings.open(QIODevice::WriteOnly) &&
               settings.write(QStringLiteral("[Settings]\r\nRateModel=%1\r\n[Baudrate]\r\n"
                                             "total=1\r\nbaudrate0=1000000\r\ninit=1000000\r\n")
                                  .arg(rateModel)
                                  .toLatin1()) > 0;
    }

    // Device files from the bundle, so a project can be made; false when one is missing.
    bool copyDeviceFiles() const
    {
        QDir().mkpath(m_dir.path() + "/Device");
        const QDir shipped(QStringLiteral(QUILLON_BUNDLE_DIR) + "/Device");
        const QStringList names = shipped.entryList({"*.dev"}, QDir::Files);
        for (const QString& name : names)
            if (!QFile::copy(shipped.filePath(name), m_dir.path() + "/Device/" + name))
                return false;
        return !names.isEmpty();
    }

private:
    QTemporaryDir m_dir;
};

// The window's parts, found as a user's tools would find them.
inline DebugSession& session(CMainFrame& f)
{
    return *f.findChild<DebugSession*>();
}
inline CQuillonTabView* tabs(CMainFrame& f)
{
    return f.findChild<CQuillonTabView*>();
}
inline StatusPanes& statusPanes(CMainFrame& f)
{
    return *f.findChild<StatusPanes*>();
}
inline QDockWidget* dock(CMainFrame& f, const char* name)
{
    return f.findChild<QDockWidget*>(name);
}
inline CDisplaySettingsWnd* displayPane(CMainFrame& f)
{
    return f.findChild<CDisplaySettingsWnd*>();
}
inline CWaveView* waveView(CMainFrame& f)
{
    return f.findChild<CWaveView*>();
}
// The command's menu item or toolbar button; null when the menus have none.
inline QAction* action(CMainFrame& f, int id)
{
    for (QAction* act : f.findChildren<QAction*>())
        if (act->data().isValid() && act->data().toInt() == id)
            return act;
    return nullptr;
}
inline QList<int> toolbarButtons(CMainFrame& f)
{
    QList<int> ids;
    for (QAction* act : f.findChild<QToolBar*>("mainToolBar")->actions())
        ids << act->data().toInt();
    return ids;
}
// The caption is a window of its own, not a child of the main window.
inline CCaptionWindow* captionWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* caption = qobject_cast<CCaptionWindow*>(w))
            return caption;
    return nullptr;
}
inline CDebugView* debugView(CMainFrame& f)
{
    return f.findChild<CDebugView*>();
}
inline CSheetView* sheetView(CMainFrame& f)
{
    return f.findChild<CSheetView*>();
}

// Every series of the waveform view that would be drawn (visible and holding points).
inline int drawnCurves(CMainFrame& f)
{
    int drawn = 0;
    for (int k = 0; k < 3; ++k)
        for (int p = 0; p < CWaveView::kPositions; ++p)
            if (const CPlotLineSeries* s = waveView(f)->seriesAt(k, p))
                drawn += s->isVisible() && s->PointCount() > 0;
    return drawn;
}
