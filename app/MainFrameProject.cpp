// The main window's project and document commands.
#include "CMainFrame.h"

#include "app/CommandIds.h"
#include "app/DebugSession.h"
#include "platform/Chooser.h"
#include "platform/ModuleDir.h"
#include "platform/Prompt.h"
#include "tuning/ConfigGenerator.h"
#include "tuning/Project.h"
#include "tuning/ui/ProjectPage.h"

#include <QApplication>
#include <QProgressDialog>

// Handles ids that DebugSession::command declined in onCommand. Any id not listed here does
// nothing.
void CMainFrame::projectCommand(int id)
{
    switch (id) {
    case cmd::NewProject:
    case cmd::NewProjectButton:
        m_page->newProject();
        break;
    case cmd::OpenProject:
    case cmd::OpenProjectButton:
        m_page->openProject();
        break;
    case cmd::CloseProject:
        m_page->close();
        break;
    case cmd::SaveProject:
    case cmd::SaveProjectButton:
        m_page->save();
        break;
    case cmd::SaveProjectAs:
    case cmd::SaveAsButton:
        m_page->saveAs();
        break;
    case cmd::ImportConfig:
        // The confirmation caption appears only when the import reports success.
        if (m_page->importConfig())
            m_session->announce(tr("导入配置完成"));
        break;
    case cmd::ExportConfig:
        m_page->exportConfig();
        break;
    case cmd::Generate:
    case cmd::BuildButton:
        generateCode();
        break;
    case cmd::FileNew:
        // A new document keeps the recorded rows; only its name goes.
        m_session->document().setPath(QString());
        // With the name cleared, the title is the project's alone rather than the "document -
        // project" form that openDocument sets.
        setWindowTitle(m_project->windowTitle());
        break;
    case cmd::FileOpen: {
        Chooser::FileRequest request;
        request.extension = QStringLiteral("csv");
        request.defaultName = QStringLiteral("QX");
        // A cancelled chooser yields an empty optional and nothing is opened. A failed open leaves
        // the title as it was.
        if (const std::optional<QString> path = Chooser::instance().chooseFile(request))
            openDocument(*path);
        break;
    }
    default:
        break;
    }
}

void CMainFrame::generateCode()
{
    // This runs before the job is filled, because the job points at the project's record and chip
    // rather than holding copies.
    m_page->storeFingerValues();
    ConfigGenerator::Job job;
    job.projectPath = m_project->path();
    job.record = &m_project->record();
    job.chip = &m_project->chip();
    job.moduleDir = ModuleDir::path();
    job.package = m_project->catalogue().currentPackage();
    job.shownChannels = m_page->shownChannelCount();

    // Made when the copy starts: a refusal before it must not leave a progress box behind
    // its message.
    std::unique_ptr<QProgressDialog> progress;
    // The first call creates a window-modal box whose range starts at 0..0, and each call then
    // sets the range to total. With a 300 ms minimum duration, a short copy shows no box.
    // processEvents keeps the Cancel button responsive, and the callback returns false once it has
    // been pressed.
    job.progress = [this, &progress](int done, int total) {
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(tr("正在复制示例工程..."), tr("取消"), 0,
                                                         0, this);
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(300);
        }
        progress->setMaximum(total);
        progress->setValue(done);
        QApplication::processEvents();
        return !progress->wasCanceled();
    };
    // Whatever generate returns, a refusal or a result, is handed to Prompt. The progress box, if
    // one was made, lives until this function returns.
    Prompt::show(ConfigGenerator::generate(job));
}

bool CMainFrame::openDocument(const QString& path)
{
    // The title changes only when the session accepted the file, e.g. "title - project title".
    if (!m_session->openDocument(path))
        return false;
    setWindowTitle(m_session->document().title() + QStringLiteral(" - ") +
                   m_project->windowTitle());
    return true;
}
