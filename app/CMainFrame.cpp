#include "CMainFrame.h"

#include "app/CDebugView.h"
#include "app/CQuillonTabView.h"
#include "app/CommandIds.h"
#include "app/CommandStates.h"
#include "app/DisplayScale.h"
#include "app/KeyStatisticsHooks.h"
#include "app/StatusPanes.h"
#include "app/ToolbarLayout.h"
#include "display/ui/CCaptionWindow.h"
#include "display/ui/CDisplaySettingsDlg.h"
#include "display/ui/CDisplaySettingsWnd.h"
#include "display/ui/CSheetView.h"
#include "display/ui/CWaveView.h"
#include "display/ui/DisplayDialogs.h"
#include "link/ConnectionRules.h"
#include "link/PortChoice.h"
#include "link/RunControl.h"
#include "link/UiThreadSink.h"
#include "platform/ModuleDir.h"
#include "platform/Prompt.h"
#include "platform/WritableFolder.h"
#include "support/PortDiscovery.h"
#include "tuning/Project.h"
#include "tuning/ui/COptionView.h"
#include "tuning/ui/CPropertiesWnd.h"
#include "tuning/ui/CTKTHRWnd.h"
#include "tuning/ui/ProjectPage.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace {

QIcon toolIcon(int id, const QStyle* style)
{
    switch (id) {
    case cmd::Uart:
        return style->standardIcon(QStyle::SP_DriveNetIcon);
    case cmd::Vcc:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    case cmd::NewProjectButton:
        return style->standardIcon(QStyle::SP_FileIcon);
    case cmd::OpenProjectButton:
        return style->standardIcon(QStyle::SP_DialogOpenButton);
    case cmd::SaveProjectButton:
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    case cmd::SaveAsButton:
        return style->standardIcon(QStyle::SP_DriveFDIcon);
    case cmd::BuildButton:
        return style->standardIcon(QStyle::SP_CommandLink);
    case cmd::Start:
        return style->standardIcon(QStyle::SP_MediaPlay);
    case cmd::PauseContinue:
        return style->standardIcon(QStyle::SP_MediaPause);
    case cmd::Stop:
        return style->standardIcon(QStyle::SP_MediaStop);
    }
    return {};
}

QString toolText(int id)
{
    switch (id) {
    case cmd::Uart:
        return QStringLiteral("UART");
    case cmd::Vcc:
        return QStringLiteral("VCC");
    case cmd::NewProjectButton:
        return QStringLiteral("新建工程");
    case cmd::OpenProjectButton:
        return QStringLiteral("打开工程");
    case cmd::SaveProjectButton:
        return QStringLiteral("保存工程");
    case cmd::SaveAsButton:
        return QStringLiteral("另存为");
    case cmd::BuildButton:
        return QStringLiteral("生成代码文件");
    case cmd::Start:
        return QStringLiteral("开始 (F5)");
    case cmd::PauseContinue:
        return QStringLiteral("暂停/继续 (SPACE)");
    case cmd::Stop:
        return QStringLiteral("停止 (Shift+F5)");
    }
    return {};
}

QString modeText(int mode)
{
    switch (mode) {
    case 0:
        return QStringLiteral("静态调试");
    case 2:
        return QStringLiteral("自适应动态调试");
    default:
        return QStringLiteral("手动动态调试");
    }
}

} // namespace

CMainFrame::CMainFrame(const SettingsFile& settings, QWidget* parent)
    : QMainWindow(parent), m_settings(settings), m_resources(settings.rateModel)
{
    m_uiSink = std::make_unique<UiThreadSink>(static_cast<AcquisitionSink&>(*this));
    m_run = std::make_unique<RunControl>(m_device, *m_uiSink);

    m_debugMode = m_profile.debugMode();
    m_power = m_profile.vol();
    m_maxRows = m_profile.maxThDataCount();
    m_baud = settings.initBaudRate;
    setWindowTitle(m_settings.caption());

    m_log.Open(WritableFolder::forKind(WritableFolder::Kind::State) + QStringLiteral("Log.log"));
    m_device.SetModuleFolder(ModuleDir::path().toStdString());
    m_project = std::make_unique<Project>(ModuleDir::path(), &m_log);
    m_project->setAppTitle(m_settings.caption());
    m_project->setLinkBaud(m_baud);
    m_project->buildCatalogue();
    m_page = std::make_unique<ProjectPage>(*m_project);
    m_page->setBaudRates(m_settings.baudRates);

    m_caption = new CCaptionWindow(screen());
    buildMenus();
    buildToolBar();
    m_panes = new StatusPanes(statusBar());
    connect(m_panes, &StatusPanes::paneClicked, this, [this](int id) {
        if (id == pane::Connection || id == pane::Baud)
            onCommand(cmd::Uart);
        else if (id == pane::Power)
            onCommand(cmd::Vcc);
    });
    buildViews();
    buildPanes();
    wireChartAids();

    m_panes->setText(pane::Baud, QString::number(m_baud));
    m_panes->setText(pane::Power, ConnectionRules::powerChoices().value(m_power));
    m_panes->setText(pane::Mode, modeText(m_debugMode));
    connect(m_project.get(), &Project::titleChanged, this, &QWidget::setWindowTitle);
    connect(m_project.get(), &Project::modelShown, this,
            [this](const QString& model) { m_panes->setText(pane::Chip, model); });
    connect(m_project.get(), &Project::timeClamped, this, [this](const ProjectRules::Clamp& c) {
        statusBar()->showMessage(ProjectRules::clampNotice(c), 10000);
    });
    connect(m_project.get(), &Project::linkBaudShown, this, [this](int baud) {
        m_baud = baud;
        m_panes->setText(pane::Baud, QString::number(baud));
    });
    Prompt::show(m_project->readDeviceFile(true));
    m_page->refresh();

    if (m_monitor.fd() >= 0) {
        m_monitorNotifier = new QSocketNotifier(m_monitor.fd(), QSocketNotifier::Read, this);
        connect(m_monitorNotifier, &QSocketNotifier::activated, this, &CMainFrame::portsChanged);
    }
    discoverPort();

    // Start keys act for whichever child has the focus.
    qApp->installEventFilter(this);
    outerPageChanged(CQuillonTabView::Configuration);
    updateCommandStates();
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
    m_run->stop();
    // Releases a worker waiting on this thread, so destroying the run cannot hang.
    m_uiSink->shutDown();
    m_run.reset();
    // The pages and panes hold the project and this window by reference: they go before
    // the members they point at, not later with the window's children.
    delete m_tabs;
    delete m_gridDock;
    delete m_thresholdDock;
    delete m_displayDock;
    delete m_caption;
}

void CMainFrame::buildMenus()
{
    for (const MenuDescription& description : m_resources.menus()) {
        QMenu* menu = menuBar()->addMenu(description.title);
        for (const MenuEntry& entry : description.entries) {
            if (entry.id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* act = menu->addAction(entry.caption.section('\t', 0, 0));
            act->setData(entry.id);
            act->setShortcut(QKeySequence(ResourceSet::menuKey(entry)));
            connect(act, &QAction::triggered, this, [this, id = entry.id] { onCommand(id); });
            m_actions.insert(entry.id, act);
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
    }
    for (const Accelerator& acc : m_resources.accelerators()) {
        auto* act = new QAction(this);
        act->setShortcut(QKeySequence(acc.keys));
        connect(act, &QAction::triggered, this, [this, id = acc.id] { onCommand(id); });
        addAction(act);
    }
}

void CMainFrame::buildToolBar()
{
    m_toolbar = addToolBar(QStringLiteral("工具栏"));
    m_toolbar->setObjectName(QStringLiteral("mainToolBar"));
    m_toolbar->setIconSize(QSize(20, 20));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (int id : ToolbarLayout::fullSet()) {
        QAction* act = m_actions.value(id);
        if (!act) {
            act = new QAction(toolText(id), this);
            act->setData(id);
            connect(act, &QAction::triggered, this, [this, id] { onCommand(id); });
            m_actions.insert(id, act);
        }
        act->setIcon(toolIcon(id, style()));
    }
}

void CMainFrame::setToolbarButtons(const QList<int>& ids)
{
    m_toolbar->clear();
    for (int id : ids) {
        QAction* act = m_actions.value(id);
        m_toolbar->addAction(act);
        if (QWidget* button = m_toolbar->widgetForAction(act))
            button->setToolTip(toolText(id));
    }
}

QList<int> CMainFrame::toolbarButtons() const
{
    QList<int> ids;
    for (QAction* act : m_toolbar->actions())
        ids << act->data().toInt();
    return ids;
}

void CMainFrame::buildViews()
{
    // The channel colour table the views and the pane share, filled from the profile.
    for (int i = 0; i < int(m_channelColours.size()); ++i)
        m_channelColours[size_t(i)] = m_profile.tkColor(i);
    m_waveDialogs = std::make_unique<DisplayDialogs>();
    m_waveView = new CWaveView;
    m_waveView->setChannelColourTable(&m_channelColours);
    m_waveView->setDialogs(m_waveDialogs.get());
    connect(m_waveView, &CWaveView::coloursChanged, this,
            [this] { m_displayDock->form()->reloadColours(); });
    m_sheetView = new CSheetView;
    m_debugView = new CDebugView(m_waveView, m_sheetView);
    m_keyStats = new KeyStatisticsView;
    m_keyStats->setHooks(keyStatisticsHooks(*m_page, *m_panes));
    m_debugView->addTab(m_keyStats, QStringLiteral("按键统计"));
    m_tabs = new CQuillonTabView(m_page->optionView(), m_debugView);
    setCentralWidget(m_tabs);
    connect(m_tabs, &CQuillonTabView::pageChanged, this, &CMainFrame::outerPageChanged);
    connect(m_debugView, &CDebugView::activePageChanged, this, &CMainFrame::innerPageChanged);
}

void CMainFrame::buildPanes()
{
    const QScreen* s = screen();
    const double scale = s ? displayScale(s->logicalDotsPerInchX(), s->logicalDotsPerInchY()) : 1.0;
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

    m_thresholdDock = new QDockWidget(QStringLiteral("通道设置"), this);
    m_thresholdDock->setObjectName(QStringLiteral("thresholdPane"));
    // Scrolled, so that in a small window the pane gives way to the charts above it.
    auto* thresholdScroll = new QScrollArea;
    thresholdScroll->setWidgetResizable(true);
    thresholdScroll->setFrameShape(QFrame::NoFrame);
    thresholdScroll->setMinimumHeight(1);
    thresholdScroll->setWidget(m_page->thresholds());
    m_thresholdDock->setWidget(thresholdScroll);
    addDockWidget(Qt::BottomDockWidgetArea, m_thresholdDock);
    resizeDocks({m_thresholdDock}, {int(150 * scale)}, Qt::Vertical);

    m_gridDock = new QDockWidget(QStringLiteral("用户设置"), this);
    m_gridDock->setObjectName(QStringLiteral("gridPane"));
    m_gridDock->setWidget(m_page->grid());
    m_gridDock->setMinimumWidth(int(300 * scale));
    addDockWidget(Qt::RightDockWidgetArea, m_gridDock);

    m_displayDock = new CDisplaySettingsWnd(*this, this);
    m_displayDock->setObjectName(QStringLiteral("displayPane"));
    m_displayDock->setWindowTitle(QStringLiteral("显示设置"));
    m_displayDock->setMinimumWidth(int(300 * scale));
    addDockWidget(Qt::LeftDockWidgetArea, m_displayDock);
}

bool CMainFrame::debugPageShown() const
{
    return m_tabs && m_tabs->currentIndex() == CQuillonTabView::Debug;
}

void CMainFrame::updateCommandStates()
{
    CommandInputs in;
    in.debugPageShown = debugPageShown();
    in.showRaw2 = m_run->showRaw2();
    in.showBase2 = m_run->showBase2();
    in.hasRaw2 = m_run->hasRaw2();
    in.hasBase2 = m_run->hasBase2();
    in.captionGroup = m_run->captionGroup();
    in.beepGroup = m_run->beepGroup();
    in.debugMode = m_debugMode;
    in.toolbarShown = m_toolbar->isVisible();
    in.statusBarShown = statusBar()->isVisible();
    in.thresholdPaneShown = m_thresholdDock->isVisible();
    in.gridPaneShown = m_gridDock->isVisible();
    in.displayPaneShown = m_displayDock->isVisible();
    in.paused = m_run->isRunning() && m_run->isPaused();
    in.keepLastRun = m_profile.keepLastRun();
    const QHash<int, CommandState> states = commandStates(in);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        QAction* act = m_actions.value(it.key());
        if (!act)
            continue;
        act->setEnabled(it.value().enabled);
        act->setCheckable(it.value().checkable);
        if (it.value().checkable)
            act->setChecked(it.value().checked);
    }
}

void CMainFrame::outerPageChanged(int page)
{
    if (page == CQuillonTabView::Configuration) {
        m_run->stop();
        m_displayDock->hide();
        m_gridDock->show();
        m_page->setDebugMode(false);
        m_thresholdDock->show();
        setToolbarButtons(ToolbarLayout::buttonsFor(ToolbarLayout::Page::Configuration));
    } else {
        m_gridDock->hide();
        m_displayDock->show();
        m_page->setDebugMode(true);
        m_thresholdDock->show();

        setToolbarButtons(ToolbarLayout::buttonsFor(ToolbarLayout::Page::Debug));
    }
    updateCommandStates();
}

void CMainFrame::innerPageChanged(int page)
{
    if (page > 1)
        return; // the key statistics: the last chart or sheet keeps the batches
    m_dataPage = page;
    m_displayDock->form()->followTab(page == 0 ? DisplaySettingsCore::kCurveTabId
                                               : DisplaySettingsCore::kDataTabId);
}

void CMainFrame::portsChanged()
{
    if (!m_monitor.drainEvents())
        return;
    emit devicesChanged();
    if (!m_run->isRunning())
        discoverPort();
}

void CMainFrame::discoverPort()
{
    const PortChoice choice = PortChoice::choose(qxEnumeratePorts(), m_profile.comPort());
    m_port = choice.port;
    linkStatus(choice.status());
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    auto* target = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && target && target->window() == this &&
        debugPageShown()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F5 && !key->isAutoRepeat()) {
            onCommand(key->modifiers() & Qt::ShiftModifier ? cmd::Stop : cmd::Start);
            return true;
        }
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            onCommand(cmd::PauseContinue);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized()) {
            m_captionWasShown = m_caption->isVisible();
            m_caption->hide();
        } else if (isMaximized() && m_captionWasShown) {
            // Only a caption whose timer is still running comes back: one that ran out
            // while minimised would otherwise stay on screen for good.
            m_captionWasShown = false;
            if (m_caption->shown())
                m_caption->show();
        }
    }
    QMainWindow::changeEvent(event);
}
