#include "CQuillonApp.h"

#include "app/CMainFrame.h"
#include "data/AppProfile.h"
#include "data/CIniFile.h"
#include "data/SettingsFile.h"
#include "platform/ModuleDir.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/UiLanguage.h"
#include "platform/ui/QtServices.h"
#include "support/PortDiscovery.h"
#include "support/PortOwner.h"
#include "support/QXSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>
#include <QStyle>

CQuillonApp::CQuillonApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("vornatek"));
    setApplicationName(QStringLiteral("Quillon"));
    // No display name: Qt would append it to every window title, which already starts with
    // the program's name and version.
    setWindowIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    // Chinese, with Qt's stock dialogs, until start-up reads the user's choice.
    UiLanguage::install(*this, QString::fromLatin1(UiLanguage::kChinese), {});
}

CQuillonApp::~CQuillonApp() = default;

bool CQuillonApp::InitInstance()
{
    // Before any window or text is made: every text is translated when it is created.
    UiLanguage::install(*this,
                        AppProfile().getString(QString::fromLatin1(UiLanguage::kProfileSection),
                                               QString::fromLatin1(UiLanguage::kProfileKey), {}),
                        ModuleDir::path() + QStringLiteral("Dll"));
    installQtServices();

    // Without device files there is no chip to tune and nothing to generate: say which
    // folder is empty instead of starting half a program.
    const QString deviceFolder = ModuleDir::path() + QStringLiteral("Device/");
    if (QDir(deviceFolder)
            .entryList({QStringLiteral("*.dev"), QStringLiteral("*.DEV")}, QDir::Files)
            .isEmpty()) {
        Prompt::message(tr("找不到文件：%1").arg(deviceFolder + QStringLiteral("*.dev")),
                        Prompt::Icon::Error);
        return false;
    }

    // Links left by simulators that were killed hard would otherwise be offered as ports.
    qxRemoveStaleLinks(qxPortsFolder());

    CIniFile ini;
    const SettingsFile settings = SettingsFile::load(ini);
    Prompt::show(settings.loaded);
    m_frame = std::make_unique<CMainFrame>(settings);

    // A file named on the command line becomes the document.
    const QStringList args = arguments();
    if (args.size() > 1)
        m_frame->openDocument(args.at(1));

    // Sized to the work area as well, for desktops without a window manager to maximise it.
    if (const QScreen* screen = m_frame->screen())
        m_frame->setGeometry(screen->availableGeometry());
    m_frame->showMaximized();
    startUpdateCheck();
    return true;
}

void CQuillonApp::startUpdateCheck()
{
    // The check runs on its own thread and keeps copies of the folder and the hooks, so this
    // object may go at once. Its questions are asked on the UI thread, which it waits for;
    // the hooks reach only application-wide services, never a window.
    QXUpdateHooks hooks;
    hooks.askYesNo = [](const std::string& question) {
        bool yes = false;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                yes = Prompt::question(QString::fromStdString(question), Prompt::Buttons::YesNo) ==
                      Prompt::Answer::Yes;
            },
            Qt::BlockingQueuedConnection);
        return yes;
    };
    hooks.openUrl = [](const std::string& address) {
        QMetaObject::invokeMethod(
            qApp, [text = QString::fromStdString(address)] { Shell::instance().open(text); },
            Qt::QueuedConnection);
    };
    hooks.translate = [](const char* text) {
        return QCoreApplication::translate("QXUpdateCheck", text).toStdString();
    };
    CQXSupport check;
    check.SetModuleFolder(ModuleDir::path().toStdString());
    check.SetUpdateHooks(hooks);
    check.WebCheckVersion();
}

QString CQuillonApp::helpPath(const QString& language)
{
    const QString chinese = ModuleDir::path() + QStringLiteral("Help/tool_help.pdf");
    if (language != QLatin1String(UiLanguage::kEnglish))
        return chinese;
    // A bundle without the English guide still has the Chinese one.
    const QString english = ModuleDir::path() + QStringLiteral("Help/tool_help_en.pdf");
    return QFileInfo(english).isFile() ? english : chinese;
}

void CQuillonApp::openHelp()
{
    const QString path = helpPath(UiLanguage::current());
    if (!QFileInfo(path).isFile())
        Prompt::message(tr("找不到帮助文件：%1").arg(path), Prompt::Icon::Error);
    else if (!Shell::instance().open(path))
        Prompt::message(tr("没有能打开帮助文件的程序，请安装PDF阅读程序后打开：\n%1").arg(path),
                        Prompt::Icon::Error);
}

int CQuillonApp::ExitInstance(int code)
{
    m_frame.reset();
    // Every start uses the default pane layout.
    AppProfile().removeWorkspace();
    return code;
}
