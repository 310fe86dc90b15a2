/*
 * Builds the main window from the resource set and the settings, then turns every user input into
 * a command number. Menu items, accelerators, toolbar buttons and status-pane clicks all reach
 * onCommand, and each action made for a command is kept in m_actions by its id.
 * updateCommandStates uses that map to enable and check the actions from commandStates. The
 * project, its page and the debug session exist before any view is built, because buildViews hands
 * the page and the views to the session. Switching the outer tab goes through outerPageChanged,
 * which swaps the panes and refills the toolbar for that page.
 */
#include "CMainFrame.h"

#include "app/CDebugView.h"
#include "app/CQuillonTabView.h"
#include "app/CommandIds.h"
#include "app/CommandStates.h"
#include "app/DebugSession.h"
#include "app/DisplayScale.h"
#include "app/KeyStatisticsHooks.h"
#include "app/StatusPanes.h"
#include "app/ToolbarLayout.h"
#include "data/AppProfile.h"
#include "display/ui/CCaptionWindow.h"
#include "display/ui/CDisplaySettingsWnd.h"
#include "display/ui/CSheetView.h"
#include "display/ui/CWaveView.h"
#include "display/ui/DisplayDialogs.h"
#include "display/ui/KeyStatisticsView.h"
#include "link/RunControl.h"
#include "platform/ModuleDir.h"
#include "platform/Prompt.h"
#include "platform/UiLanguage.h"
#include "platform/WritableFolder.h"
#include "tuning/Project.h"
#include "tuning/ui/COptionView.h"
#include "tuning/ui/CPropertiesWnd.h"
#include "tuning/ui/CTKTHRWnd.h"
#include "tuning/ui/ProjectPage.h"

#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

CMainFrame::CMainFrame(const SettingsFile& settings, QWidget* parent)
    : QMainWindow(parent), m_settings(settings), m_resources(settings.rateModel)
{
    setWindowTitle(m_settings.caption());
    // The log is opened before anything that takes m_log, so the language problem, the session and
    // the project can write to it from the start.
    m_log.Open(WritableFolder::forKind(WritableFolder::Kind::State) + QStringLiteral("Log.log"));
    if (!UiLanguage::problem().isEmpty())
        m_log.Write(UiLanguage::problem(), CLogFile::Error);
    // The session is parented to the window, so it is deleted with it. The destructor still stops
    // its run first.
    m_session = new DebugSession(settings.initBaudRate, m_log, this);
    m_project = std::make_unique<Project>(ModuleDir::path(), &m_log);
    m_project->setAppTitle(m_settings.caption());
    m_project->setLinkBaud(settings.initBaudRate);
    m_project->buildCatalogue();
    m_page = std::make_unique<ProjectPage>(*m_project);
    m_page->setBaudRates(m_settings.baudRates);

    // The caption window gets no parent here, so the destructor deletes it itself.
    m_caption = new CCaptionWindow(screen());
    // Order matters here. buildToolBar reuses the menu actions by id, so menus come first.
    // buildViews creates the status panes found below. buildPanes passes the session, which is
    // already attached, to the display pane.
    buildMenus();
    buildToolBar();
    buildViews();
    buildPanes();

    // The panes were made in buildViews as a child of the status bar; findChild recovers them.
    // paneCommand returns 0 for a pane that runs no command.
    auto* panes = statusBar()->findChild<StatusPanes*>();
    connect(panes, &StatusPanes::paneClicked, this, [this](int id) {
        if (const int command = SessionRules::paneCommand(id))
            onCommand(command);
    });
    connect(m_project.get(), &Project::titleChanged, this, &QWidget::setWindowTitle);
    connect(m_project.get(), &Project::modelShown, panes,
            [panes](const QString& model) { panes->setText(pane::Chip, model); });
    connect(m_project.get(), &Project::timeClamped, this, [this](const ProjectRules::Clamp& c) {
        // The clamp notice stays on the status bar for 10000 ms.
        statusBar()->showMessage(ProjectRules::clampNotice(c), 10000);
    });
    connect(m_project.get(), &Project::linkBaudShown, m_session, &DebugSession::showBaud);
    connect(m_session, &DebugSession::stateChanged, this, &CMainFrame::updateCommandStates);
    connect(m_session, &DebugSession::closeWanted, this, &QWidget::close);
    Prompt::show(m_project->readDeviceFile(true));
    m_page->refresh();
    // Port discovery writes to the status panes, so it can only run after buildViews has attached
    // them to the session.
    m_session->discoverPort();

    // Start keys act for whichever child has the focus.
    qApp->installEventFilter(this);
    // Called directly because the tab view reports no change for its first page. This call sets
    // the panes, the toolbar and the command states for the configuration page.
    outerPageChanged(CQuillonTabView::Configuration);
}

CMainFrame::~CMainFrame()
{
    // The filter is removed first, so no key press reaches a window that is partly destroyed.
    qApp->removeEventFilter(this);
    // The run is stopped while the views it reports to still exist.
    m_session->shutDown();
    // The pages and panes hold the project and the session by reference: they go before
    // the members they point at, not later with the window's children.
    delete m_tabs;
    delete m_gridDock;
    delete m_thresholdDock;
    delete m_displayDock;
    delete m_caption;
}

void CMainFrame::addCommand(QAction* act, int id)
{
    // The id is captured by value, so each action reports its own command number.
    connect(act, &QAction::triggered, this, [this, id] { onCommand(id); });
}

void CMainFrame::buildMenus()
{
    for (const MenuDescription& description : m_resources.menus()) {
        QMenu* menu = menuBar()->addMenu(ResourceSet::shown(description.title));
        for (const MenuEntry& entry : description.entries) {
            // An entry with id 0 stands for a separator.
            if (entry.id == 0) {
                menu->addSeparator();
                continue;
            }
            // The language entries form a checkable group, so they get a submenu of their own.
            if (entry.id == cmd::LanguageMenu) {
                buildLanguageMenu(menu->addMenu(entry.caption));
                continue;
            }
            // Only the caption text before the first tab character is kept. The shortcut is set
            // from menuKey instead.
            QAction* act = menu->addAction(ResourceSet::shown(entry.caption).section('\t', 0, 0));
            act->setData(entry.id);
            act->setShortcut(QKeySequence(ResourceSet::menuKey(entry)));
            addCommand(act, entry.id);
            m_actions.insert(entry.id, act);
        }
        // States are recomputed each time a menu opens, so enabled and checked marks show the
        // current run.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
    }
    // Accelerators become actions of the window that have no menu entry, so their shortcuts work
    // anywhere in it. They are not put in m_actions, so no command state touches them.
    for (const Accelerator& acc : m_resources.accelerators()) {
        auto* act = new QAction(this);
        act->setShortcut(QKeySequence(acc.keys));
        addCommand(act, acc.id);
        addAction(act);
    }
}

void CMainFrame::buildLanguageMenu(QMenu* menu)
{
    // One of the three is checked: the choice the profile holds.
    auto* group = new QActionGroup(menu);
    // An entry is checked only when its id equals the command that the stored profile value maps
    // to.
    const int stored = ResourceSet::languageCommand(
        AppProfile().getString(QString::fromLatin1(UiLanguage::kProfileSection),
                               QString::fromLatin1(UiLanguage::kProfileKey), {}));
    for (const MenuEntry& entry : ResourceSet::languageEntries()) {
        QAction* act = menu->addAction(ResourceSet::shown(entry.caption));
        act->setData(entry.id);
        act->setCheckable(true);
        act->setChecked(entry.id == stored);
        // A QActionGroup is exclusive by default, so checking one language unchecks the others.
        group->addAction(act);
        addCommand(act, entry.id);
        m_actions.insert(entry.id, act);
    }
}

void CMainFrame::buildToolBar()
{
    // Built once. An id missing from this table gets the default-constructed pixmap value.
    static const QHash<int, QStyle::StandardPixmap> icons = {
        {cmd::Uart, QStyle::SP_DriveNetIcon},
        {cmd::Vcc, QStyle::SP_DialogApplyButton},
        {cmd::NewProjectButton, QStyle::SP_FileIcon},
        {cmd::OpenProjectButton, QStyle::SP_DialogOpenButton},
        {cmd::SaveProjectButton, QStyle::SP_DialogSaveButton},
        {cmd::SaveAsButton, QStyle::SP_DriveFDIcon},
        {cmd::BuildButton, QStyle::SP_CommandLink},
        {cmd::Start, QStyle::SP_MediaPlay},
        {cmd::PauseContinue, QStyle::SP_MediaPause},
        {cmd::Stop, QStyle::SP_MediaStop}};
    m_toolbar = addToolBar(tr("工具栏"));
    m_toolbar->setObjectName(QStringLiteral("mainToolBar"));
    m_toolbar->setIconSize(QSize(20, 20));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A button whose id already has a menu action shares that action, so state updates reach both.
    // Only ids without one get a new action, named by ToolbarLayout.
    for (int id : ToolbarLayout::fullSet()) {
        QAction* act = m_actions.value(id);
        if (!act) {
            act = new QAction(ToolbarLayout::buttonText(id), this);
            act->setData(id);
            addCommand(act, id);
            m_actions.insert(id, act);
        }
        // Every action in the full set gets an icon, including actions shared with menus.
        act->setIcon(style()->standardIcon(icons.value(id)));
    }
}

void CMainFrame::buildViews()
{
    DebugSession::Views views;
    // The views are created without parents. The debug view and the tab view take them over when
    // they are added as tabs.
    views.wave = new CWaveView;
    m_waveDialogs = std::make_unique<DisplayDialogs>();
    views.wave->setDialogs(m_waveDialogs.get());
    views.sheet = new CSheetView;
    views.debug = new CDebugView(views.wave, views.sheet);
    views.panes = new StatusPanes(statusBar());
    views.caption = m_caption;
    views.page = m_page.get();
    views.keyStats = new KeyStatisticsView;
    views.keyStats->setHooks(keyStatisticsHooks(*m_page, *views.panes));
    // The key statistics page is the third tab, index 2. DebugSession::showDataPage ignores it, so
    // batches keep going to the last chart or sheet.
    views.debug->addTab(views.keyStats, tr("按键统计"));
    m_session->attach(views);
    m_tabs = new CQuillonTabView(m_page->optionView(), views.debug);
    setCentralWidget(m_tabs);
    connect(m_tabs, &CQuillonTabView::pageChanged, this, &CMainFrame::outerPageChanged);
    // Inner tab switches go straight to the session, which routes batches and the display pane by
    // page.
    connect(views.debug, &CDebugView::activePageChanged, m_session, &DebugSession::showDataPage);
}

QDockWidget* CMainFrame::addPane(QDockWidget* pane, const char* name, Qt::DockWidgetArea area)
{
    pane->setObjectName(QString::fromLatin1(name));
    addDockWidget(area, pane);
    return pane;
}

void CMainFrame::buildPanes()
{
    const QScreen* s = screen();
    // With no screen the scale is 1.0. Example: at a scale of 1.5 the threshold pane starts 150 ×
    // 1.5 = 225 px high.
    const double scale = s ? displayScale(s->logicalDotsPerInchX(), s->logicalDotsPerInchY()) : 1.0;
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

    // Scrolled, so that in a small window the pane gives way to the charts above it.
    auto* thresholdScroll = new QScrollArea;
    thresholdScroll->setWidgetResizable(true);
    thresholdScroll->setFrameShape(QFrame::NoFrame);
    // A minimum of 1 lets the dock shrink almost to nothing.
    thresholdScroll->setMinimumHeight(1);
    thresholdScroll->setWidget(m_page->thresholds());
    m_thresholdDock = addPane(new QDockWidget(ResourceSet::paneTitle(cmd::ViewThresholdPane), this),
                              "thresholdPane", Qt::BottomDockWidgetArea);
    m_thresholdDock->setWidget(thresholdScroll);
    resizeDocks({m_thresholdDock}, {int(150 * scale)}, Qt::Vertical);

    m_gridDock = addPane(new QDockWidget(ResourceSet::paneTitle(cmd::ViewGridPane), this),
                         "gridPane", Qt::RightDockWidgetArea);
    m_gridDock->setWidget(m_page->grid());
    m_gridDock->setMinimumWidth(int(300 * scale));

    m_displayDock = new CDisplaySettingsWnd(*m_session, this);
    m_displayDock->setWindowTitle(ResourceSet::paneTitle(cmd::ViewDisplayPane));
    m_displayDock->setMinimumWidth(int(300 * scale));
    addPane(m_displayDock, "displayPane", Qt::LeftDockWidgetArea);
    // The session is told of the pane only after the pane exists, so its reloadColours and
    // followTab calls have a target.
    m_session->setDisplayPane(m_displayDock);
}

void CMainFrame::updateCommandStates()
{
    // The session supplies the run state. The window adds whether the bars and docks it owns are
    // visible.
    CommandInputs in = m_session->commandInputs();
    in.toolbarShown = m_toolbar->isVisible();
    in.statusBarShown = statusBar()->isVisible();
    in.thresholdPaneShown = m_thresholdDock->isVisible();
    in.gridPaneShown = m_gridDock->isVisible();
    in.displayPaneShown = m_displayDock->isVisible();
    const QHash<int, CommandState> states = commandStates(in);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        QAction* act = m_actions.value(it.key());
        // Commands covered by the rules but with no action, for example accelerator-only ids, are
        // skipped.
        if (!act)
            continue;
        act->setEnabled(it.value().enabled);
        // Checkable is set on every update, so a state that is not checkable also clears it.
        act->setCheckable(it.value().checkable);
        if (it.value().checkable)
            act->setChecked(it.value().checked);
    }
}

void CMainFrame::outerPageChanged(int page)
{
    const bool debug = page == CQuillonTabView::Debug;
    m_session->showDebugPage(debug);
    // The threshold pane is shown on both pages, the grid only on the configuration page, and the
    // display pane only on the debugging page.
    m_gridDock->setVisible(!debug);
    m_displayDock->setVisible(debug);
    m_thresholdDock->show();
    // clear removes the buttons but not the actions, which stay in m_actions and the menus.
    m_toolbar->clear();
    for (int id : ToolbarLayout::buttonsFor(debug ? ToolbarLayout::Page::Debug
                                                  : ToolbarLayout::Page::Configuration)) {
        m_toolbar->addAction(m_actions.value(id));
        // Each button's tooltip is set from ToolbarLayout's button text.
        if (QWidget* button = m_toolbar->widgetForAction(m_actions.value(id)))
            button->setToolTip(ToolbarLayout::buttonText(id));
    }
    updateCommandStates();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application, this filter sees key presses for every object. Only widgets in
    // this window count, and only while the debugging page is shown.
    auto* target = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && target && target->window() == this &&
        m_session->debugPageShown()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int command = SessionRules::keyCommand(
            key->key(), key->modifiers() & Qt::ShiftModifier, key->isAutoRepeat());
        // keyCommand gives 0 for keys it does not map, and those are passed on. A mapped key is
        // consumed, so the focused child never sees it.
        if (command) {
            onCommand(command);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
        m_session->windowStateChanged(isMinimized(), isMaximized());
    QMainWindow::changeEvent(event);
}
