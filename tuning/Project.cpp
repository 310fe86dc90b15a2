#include "tuning/Project.h"

#include "data/CLogFile.h"
#include "platform/Chooser.h"
#include "platform/Result.h"
#include "tuning/DeviceFile.h"
#include "tuning/PinRemap.h"

#include <QDir>
#include <QFileInfo>

Project::Project(const QString& moduleDir, CLogFile* log, QObject* parent)
    : QObject(parent), m_moduleDir(moduleDir), m_log(log)
{
}

void Project::logInfo(const QString& text)
{
    if (m_log)
        m_log->Write(text, CLogFile::Info);
}

void Project::logError(const QString& text)
{
    if (m_log)
        m_log->Write(text, CLogFile::Error);
}

void Project::buildCatalogue()
{
    m_catalogue.scan(m_moduleDir + QStringLiteral("Device/"));
    m_record.reset();
    m_record.setLinkBaud(m_linkBaud);
}

void Project::setLinkBaud(int baud)
{
    if (!isValidLinkBaud(baud))
        return;
    m_linkBaud = baud;
    m_record.setLinkBaud(baud);
}

Result Project::readDeviceFile(bool loadDefaults)
{
    emit modelShown(m_catalogue.currentModel());
    const QString file = m_catalogue.deviceFilePath(m_moduleDir);
    logInfo(QStringLiteral("读取DEV文件:") + file);
    const QFileInfo info(file);
    // Names come from project files too: one that tries to leave Device/ finds nothing.
    const auto plainName = [](const QString& name) {
        return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
               name != QLatin1String("..");
    };
    const bool plain =
        plainName(m_catalogue.currentModel()) && plainName(m_catalogue.currentPackage());
    if (!plain || !info.exists() || !info.isFile())
        return Result::failure(tr("找不到文件：%1").arg(file));
    DeviceFile::read(file, m_chip, loadDefaults);
    if (loadDefaults)
        for (int i = 0; i < ProjectRecord::OptionCount; ++i)
            m_record.setOption(i, m_chip.options[i]);
    emit chipChanged();
    return {};
}

ResultWith<QString> Project::chooseFile(bool save)
{
    Chooser::FileRequest request;
    request.save = save;
    request.extension = Extension;
    request.defaultName = QStringLiteral("QX");
    // Start beside the open project; a folder that has gone starts at home instead.
    request.startFolder = isOpen() && QDir(folder()).exists() ? folder() : QDir::homePath();
    std::optional<QString> chosen = Chooser::instance().chooseFile(request);
    if (!chosen)
        return Result::failure();
    QString path = *chosen;
    if (save && QFileInfo(path).suffix().isEmpty() && !path.endsWith(QLatin1Char('.')))
        path += QLatin1Char('.') + Extension; // the default extension
    if (QFileInfo(path).completeBaseName().isEmpty())
        return Result::failure(tr("文件名不能为空"));
    return path;
}

void Project::setPath(const QString& path)
{
    const QFileInfo info(path);
    m_path = path;
    m_fileName = path.isEmpty() ? QString() : info.fileName();
    m_extension = path.isEmpty() ? QString() : info.suffix();
    m_title = path.isEmpty() ? QString() : info.completeBaseName();
    emit titleChanged(windowTitle());
}

QString Project::folder() const
{
    return m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath();
}

void Project::storeNames(ProjectRecord& record) const
{
    record.setModelName(m_catalogue.currentModel());
    record.setPackageName(m_catalogue.currentPackage());
    record.setLinkBaud(m_linkBaud);
}

void Project::setAppTitle(const QString& title)
{
    m_appTitle = title;
    emit titleChanged(windowTitle());
}

QString Project::windowTitle() const
{
    return isOpen() ? m_appTitle + QLatin1Char('-') + m_path : m_appTitle;
}

void Project::announceOpened()
{
    logInfo(QStringLiteral("打开工程,FILEPATH:%1, FileName:%2").arg(m_path, m_fileName));
}

Result Project::newProject()
{
    const ResultWith<QString> chosen = chooseFile(true);
    if (!chosen)
        return chosen;
    ProjectRecord fresh;
    storeNames(fresh);
    if (const QString error = m_file.write(chosen.value(), fresh); !error.isEmpty()) {
        // Nothing changes: the open project (if any) stays as it was.
        logError(error);
        return Result::failure(ProjectFile::openFailedShown(chosen.value()), Result::Level::Error);
    }
    m_record = fresh;
    setPath(chosen.value());
    // The file holds the reset values; the record in memory gets the device defaults. The
    // project is made even when the device file is missing: that is only said.
    Result made;
    made.addNotes(readDeviceFile(true));
    emit recordChanged();
    announceOpened();
    return made;
}

Result Project::openProject()
{
    const ResultWith<QString> chosen = chooseFile(false);
    return chosen ? openPath(chosen.value()) : Result(chosen);
}

Result Project::openPath(const QString& path, bool hold)
{
    const QString error =
        hold ? m_file.read(path, m_record) : ProjectFile::readUnheld(path, m_record);
    if (!error.isEmpty()) {
        logError(error);
        return Result::failure(ProjectFile::openFailedShown(path), Result::Level::Error);
    }
    if (!hold)
        m_file.release(); // the previous project's handle goes with it
    setPath(path);
    m_catalogue.restoreFromRecord(m_record);
    Result opened;
    opened.addNotes(readDeviceFile(false));
    // Files written before slot 41 was filled hold 0: the link keeps its working rate.
    if (isValidLinkBaud(m_record.linkBaud()))
        m_linkBaud = m_record.linkBaud();
    else
        m_record.setLinkBaud(m_linkBaud);
    emit recordChanged();
    emit linkBaudShown(m_linkBaud);
    announceOpened();
    return opened;
}

Result Project::save()
{
    if (!isOpen())
        return saveAs();
    storeNames(m_record);
    if (const QString error = m_file.write(m_path, m_record); !error.isEmpty()) {
        logError(error);
        return Result::failure(tr("保存文件失败"), Result::Level::Error);
    }
    logInfo(QStringLiteral("保存文件：") + m_path);
    return {};
}

Result Project::saveAs()
{
    const ResultWith<QString> chosen = chooseFile(true);
    if (!chosen)
        return chosen;
    storeNames(m_record);
    // A copy: the open project keeps its path, title and held handle.
    if (const QString error = m_file.writeCopy(chosen.value(), m_record); !error.isEmpty()) {
        logError(error);
        return Result::failure(tr("保存文件失败"), Result::Level::Error);
    }
    logInfo(QStringLiteral("保存文件：") + chosen.value());
    return {};
}

Result Project::close()
{
    m_record.reset();
    m_record.setLinkBaud(m_linkBaud);
    Result closed;
    closed.addNotes(readDeviceFile(true));
    m_file.release();
    setPath(QString());
    emit recordChanged();
    return closed;
}

ProjectRules::EditResult Project::edit(int row, uint32_t value)
{
    ProjectRules::EditContext context;
    context.projectOpen = isOpen();
    context.enabledChannels = int(m_record.enabledChannels().size());
    const ProjectRules::EditResult result = ProjectRules::applyEdit(m_record, row, value, context);
    announceClamps(result.clamped);
    return result;
}

namespace {

ProjectRules::EditResult noProject()
{
    ProjectRules::EditResult r;
    r.fail(Project::tr("请新建或打开一个工程"));
    return r;
}

} // namespace

ProjectRules::EditResult Project::selectModel(const QString& model)
{
    if (!isOpen())
        return noProject();
    m_catalogue.selectModel(model);
    return changeChip();
}

ProjectRules::EditResult Project::selectPackage(const QString& package)
{
    if (!isOpen())
        return noProject();
    m_catalogue.selectPackage(package);
    return changeChip();
}

ProjectRules::EditResult Project::changeChip()
{
    ProjectRules::EditResult r;
    const ChipDescription before = m_chip;
    const Result read = readDeviceFile(true);
    r.addNotes(read);
    if (read) {
        // Pin indices of the old package would name other pins (or none) on the new one.
        QStringList shown;
        const QStringList cleared =
            PinRemap::remap(m_record, before, m_chip, m_catalogue.currentPackage(), &shown);
        if (!cleared.isEmpty()) {
            logInfo(PinRemap::notice(cleared));
            r.note(PinRemap::notice(shown, TextFor::Screen), Result::Level::Information);
        }
        // The device defaults and the moved keys give another scan cycle: pull the time
        // rows into range as after any change of the pin assignment, and say so.
        QList<ProjectRules::Clamp> clamped;
        ProjectRules::recompute(m_record, &clamped);
        announceClamps(clamped);
    }
    emit recordChanged();
    return r;
}

ProjectRules::Counts Project::recompute()
{
    QList<ProjectRules::Clamp> clamped;
    const ProjectRules::Counts c = ProjectRules::recompute(m_record, &clamped);
    announceClamps(clamped);
    emit recordChanged();
    return c;
}

void Project::announceClamps(const QList<ProjectRules::Clamp>& clamped)
{
    // A time the user set is never changed without a word: the log says old and new.
    for (const ProjectRules::Clamp& clamp : clamped) {
        logInfo(ProjectRules::clampNotice(clamp));
        emit timeClamped(clamp);
    }
}
