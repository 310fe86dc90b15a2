#pragma once

#include "app/ResourceSet.h"
#include "data/CLogFile.h"
#include "data/SettingsFile.h"

#include <QHash>
#include <QMainWindow>
#include <memory>

class CCaptionWindow;
class CDisplaySettingsWnd;
class CQuillonTabView;
class DebugSession;
class DisplayDialogs;
class Project;
class ProjectPage;
class QDockWidget;
class QMenu;
class QToolBar;

// The main window: builds the menus, toolbar, status bar, caption window and docking panes
// around the tabbed main view, and routes every command to the piece that does the work;
// the debugging session runs the link and feeds the views.
class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    CMainFrame(const SettingsFile& settings, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Runs a command of the menus, toolbar, keys or status panes.
    void onCommand(int id);
    // Opens a file given on the command line as the document; a missing file is reported.
    bool openDocument(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addCommand(QAction* act, int id);
    void buildMenus();
    void buildLanguageMenu(QMenu* menu);
    void buildToolBar();
    void buildViews();
    void buildPanes();
    QDockWidget* addPane(QDockWidget* pane, const char* name, Qt::DockWidgetArea area);
    void updateCommandStates();
    void outerPageChanged(int page);
    void togglePane(QDockWidget* pane, int id);
    void openPortDialog();
    void openPowerDialog();
    void openDataLimitDialog();
    void chooseLanguage(int id);
    // Project and document commands.
    void projectCommand(int id);
    void generateCode();

    SettingsFile m_settings;
    ResourceSet m_resources;
    CLogFile m_log;
    std::unique_ptr<Project> m_project;
    std::unique_ptr<ProjectPage> m_page;
    DebugSession* m_session = nullptr;
    std::unique_ptr<DisplayDialogs> m_waveDialogs;
    bool m_exitConfirmed = false; // the exit question was answered for this close

    QHash<int, QAction*> m_actions;
    QToolBar* m_toolbar = nullptr;
    CCaptionWindow* m_caption = nullptr;
    CQuillonTabView* m_tabs = nullptr;
    QDockWidget* m_gridDock = nullptr;
    QDockWidget* m_thresholdDock = nullptr;
    CDisplaySettingsWnd* m_displayDock = nullptr;
};
