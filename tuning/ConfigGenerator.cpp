/*
 * Generates the firmware configuration for a project. generate checks the job and the record
 * first. It then resolves every header path inside a per-project folder, copies the demo project
 * there once, and builds a list of single-key rewrite requests for the headers. Those requests are
 * applied in order, and a failed one does not stop the rest. Header bytes are saved before the
 * rewrites and compared afterwards, so the report can list only the files that really changed. At
 * the end the .uvproj project may optionally be opened.
 */
#include "tuning/ConfigGenerator.h"

#include "platform/Result.h"
#include "tuning/ChipDescription.h"
#include "tuning/DevicePath.h"
#include "tuning/ProjectRecord.h"
#include "tuning/ProjectRules.h"
#include "tuning/RecordCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>

namespace ConfigGenerator {

namespace {

// This key, including its trailing space, is also how generate recognises the baud-rate request,
// so both uses must keep exactly the same text.
constexpr const char* kBaudKey = "#define TouchUartDebugLib_BAUDRATE ";
constexpr const char* kTxdKey = "#define TouchUartDebugLib_TXD";

RewriteRequest request(const QString& path, QList<RewriteEntry> entries)
{
    return RewriteRequest{path, std::move(entries)};
}

RewriteEntry entry(const char* key, int tabs, const QString& value)
{
    return RewriteEntry{QString::fromLatin1(key), tabs, value};
}

RewriteEntry entry(const char* key, int tabs, int64_t value)
{
    return entry(key, tabs, QString::number(value));
}

// A header's bytes, or an empty array when it cannot be read.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // An unreadable file gives empty bytes both before and after the rewrites. It therefore never
    // counts as changed.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Index of a clock in the Fosc options 32, 16, 8, 4, or -1.
int foscIndex(int fosc)
{
    static constexpr int kFosc[] = {32, 16, 8, 4};
    const auto it = std::find(std::begin(kFosc), std::end(kFosc), fosc);
    // 32 gives 0 and 4 gives 3. Any other clock, such as 12, gives -1, and requests then leaves
    // out both clock divider entries.
    return it == std::end(kFosc) ? -1 : int(it - std::begin(kFosc));
}

// Copies the demo project beside the project file unless an earlier run did. The copy
// is made under a temporary name and renamed into place, so a copy that fails half-way
// never passes for a complete demo on the next run.
Result copyDemo(const Job& job, const Targets& t)
{
    // Any existing directory counts as a finished copy. Only the rename below puts one there, so a
    // directory at that name means a copy that completed.
    if (QFileInfo(t.demoCopy).isDir())
        return {};
    const QFileInfo project(job.projectPath);
    if (project.fileName().isEmpty() || project.absolutePath().isEmpty() ||
        project.suffix().isEmpty()) {
        return Result::failure(
            QCoreApplication::translate("ConfigGenerator",
                                        "拷贝文件失败 ：FileName : %1, FilePath : %2, FileExt :%3")
                .arg(project.fileName(), job.projectPath, project.suffix()));
    }
    const QFileInfo copy(t.demoCopy);
    // For the copy "/w/board/Demo" the work folder is the hidden sibling "/w/board/.Demo.partial".
    const QString partial =
        copy.absolutePath() + QStringLiteral("/.") + copy.fileName() + QStringLiteral(".partial");
    QString errorText;
    // Each step runs only if every step before it succeeded, so errorText holds the first failure.
    bool ok = QDir().mkpath(copy.absolutePath());
    if (!ok)
        errorText = QCoreApplication::translate("ConfigGenerator", "无法创建文件夹 %1")
                        .arg(copy.absolutePath());
    if (ok && !QFileInfo(t.demoSource).isDir()) {
        ok = false;
        errorText =
            QCoreApplication::translate("ConfigGenerator", "找不到文件夹 %1").arg(t.demoSource);
    }
    if (ok) {
        // Leftovers from an earlier run that stopped part way are removed before copying.
        QDir(partial).removeRecursively();
        ok = Shell::instance().copyFolder(t.demoSource, partial, job.progress, &errorText);
    }
    if (ok && !QDir().rename(partial, t.demoCopy)) {
        ok = false;
        errorText =
            QCoreApplication::translate("ConfigGenerator", "无法重命名为 %1").arg(t.demoCopy);
    }
    if (ok)
        return {};
    // The partial folder is deleted on any failure, so the next run starts again from scratch.
    QDir(partial).removeRecursively();
    QString detail = QStringLiteral("COPYFAIL : from : %1, to : %2, error ; %3")
                         .arg(t.demoSource, t.projectFolder)
                         .arg(1);
    if (!errorText.isEmpty())
        detail += QLatin1Char('\n') + errorText;
    return Result::failure(QCoreApplication::translate("ConfigGenerator", "复制失败"))
        .note(detail, Result::Level::Warning);
}

} // namespace

TargetsOrError targets(const QString& projectPath, const ChipDescription& chip,
                       const QString& moduleDir)
{
    TargetsOrError out;
    Targets& t = out.targets;
    const QFileInfo project(projectPath);
    // "/w/board.prj" gives the folder "/w/board", which every target path is resolved within.
    t.projectFolder = project.absolutePath() + QLatin1Char('/') + project.completeBaseName();

    const DevicePath::Result source =
        DevicePath::resolve(moduleDir + QStringLiteral("Demo"), chip.projName());
    const DevicePath::Result copy = DevicePath::resolve(t.projectFolder, chip.projName());
    if (!source.ok() || !copy.ok()) {
        // When both paths fail to resolve, the error for the demo source is reported.
        out.error = source.ok() ? copy.error : source.error;
        return out;
    }
    t.demoSource = source.path;
    t.demoCopy = copy.path;

    const std::pair<QString*, ChipDescription::FileKey> files[] = {
        {&t.auxiliary, ChipDescription::Auxiliary},
        {&t.uartDebug, ChipDescription::UartDebugCfg},
        {&t.sys, ChipDescription::Sys},
        {&t.config, ChipDescription::CfgHeader},
        {&t.uvproj, ChipDescription::Uvproj},
    };
    for (const auto& [target, key] : files) {
        // A key the device file leaves out names the project folder itself, which cannot
        // be opened as a header: its requests report that and the others still run.
        if (chip.filePath(key).trimmed().isEmpty()) {
            *target =
                key == ChipDescription::Uvproj ? QString() : t.projectFolder + QLatin1Char('/');
            continue;
        }
        const DevicePath::Result r = DevicePath::resolve(t.projectFolder, chip.filePath(key));
        // One unresolvable path stops the whole build, and the targets are left partly filled.
        if (!r.ok()) {
            out.error = r.error;
            return out;
        }
        *target = r.path;
    }
    return out;
}

QString pairText(const ProjectRecord& record, const ChipDescription& chip, int group)
{
    // An unassigned group writes the pair {0, 0}. For an assigned group, a pin without a channel
    // gives 999 in the pair.
    if (!record.comboAssigned(group))
        return QStringLiteral("\t\t{0,\t\t0}");
    return QStringLiteral("\t\t{%1,\t%2}")
        .arg(chip.channelOfPin(record.comboPin(group, 0)))
        .arg(chip.channelOfPin(record.comboPin(group, 1)));
}

std::optional<QString> transmitLine(const ProjectRecord& record, const ChipDescription& chip)
{
    const int port = chip.portOfPin(record.txPin());
    // Without a port the transmit line is left as it is. Port 12 gives "#define
    // TouchUartDebugLib_TXD_P1_2".
    if (port == ProjectRecord::None || port < 0)
        return std::nullopt;
    return QStringLiteral("#define TouchUartDebugLib_TXD_P%1_%2").arg(port / 10).arg(port % 10);
}

QString channelArrayText(const ChipDescription& chip, const std::function<int(int)>& valueOf)
{
    // The count is clamped to 0 … ChannelCount, so tkSum 21 writes the values of channels 0 to 20.
    const int count = std::clamp(int(chip.tkSum), 0, int(ProjectRecord::ChannelCount));
    QList<int> values;
    values.reserve(count);
    for (int n = 0; n < count; ++n)
        values.append(valueOf(n));
    return HeaderRewriter::arrayValueText(values);
}

QList<RewriteRequest> requests(const ProjectRecord& r, const ChipDescription& chip,
                               const ProjectRules::Counts& counts, const Targets& t)
{
    QList<RewriteRequest> out;
    // Each request holds one entry except the touch ratio request, which holds five. Each built
    // request therefore has a first entry for generate to inspect.
    out << request(t.auxiliary, {entry("#define QXTouchLib_FILTER_DEPTH", 1,
                                       ProjectRules::filterDepthValue(r.filterDepth()))})
        << request(t.auxiliary,
                   {entry("#define QXTouchLib_MULTIBUTTON", 1, std::min(r.keyMode(), 2))})
        << request(t.auxiliary,
                   {entry("#define QXTouchLib_COMBINATIONKEYA", 1, pairText(r, chip, 0))})
        << request(t.auxiliary,
                   {entry("#define QXTouchLib_COMBINATIONKEYB", 1, pairText(r, chip, 1))})
        << request(t.auxiliary,
                   {entry("#define QXTouchLib_COMBINATIONKEYC ", 1, pairText(r, chip, 2))})
        << request(t.auxiliary,
                   {entry("#define QXTouchLib_COMBINATIONKEYD", 1, pairText(r, chip, 3))})
        << request(t.uartDebug, {entry(kBaudKey, 1, r.debugBaud())});
    if (const int index = foscIndex(r.fosc()); index >= 0) {
        out << request(t.sys, {entry("#define SYSCLK_HSRC_DIV", 1, index)})
            << request(t.sys, {entry("#define SYSCLK_FCPU_DIV", 1, r.fosc() == 32 ? 2 : 1)});
    }
    out << request(t.config, {entry("#define QXTouchLib_DSCR", 17, r.dscr())})
        << request(t.config, {entry("#define QXTouchLib_VD", 18, r.vd())})
        << request(t.config, {entry("#define QXTouchLib_RBS", 17, r.rbs())})
        << request(t.config,
                   {entry("#define QXTouchLib_CONFIRM_SHORTTOUCH_TIME", 7, counts.shortKey)})
        << request(t.config,
                   {entry("#define QXTouchLib_CONFIRM_LONGTOUCH_TIME", 8, counts.longKey)})
        << request(t.config, {entry("#define QXTouchLib_OVERZERO_TIME", 12, counts.overZero)})
        << request(t.config, {entry("#define QXTouchLib_OVERLOW_TIME", 13, counts.overLow)})
        << request(t.config,
                   {entry("#define QXTouchLib_CONFIRM_TOUCH_RATIO", 9, r.touchRatio()),
                    entry("#define QXTouchLib_CONFIRM_NOTOUCH_RATIO", 8, r.noTouchRatio()),
                    entry("#define QXTouchLib_CONFIRM_TOUCH_TIME", 10, r.touchDebounce()),
                    entry("#define QXTouchLib_CONFIRM_NOTOUCH_TIME", 9, r.releaseDebounce()),
                    entry("#define QXTouchLib_LIMIT_FACTOR", 13, r.limitFactor())})
        << request(t.config, {entry("#define QXTouchLib_OPENED_TK_AMOUNT", 11, r.channelAmount())})
        << request(
               t.config,
               {entry("#define QXTouchLib_TK_CH_MASK", 3,
                      channelArrayText(chip, [&](int n) { return r.channelEnabled(n) ? 1 : 0; }))})
        << request(t.config,
                   {entry("#define QXTouchLib_TK_LONGKEY", 3,
                          channelArrayText(chip, [&](int n) { return r.longKey(n) ? 1 : 0; }))})
        << request(t.config,
                   {entry("#define QXTouchLib_FINGER_THRESHOLD", 0,
                          channelArrayText(chip, [&](int n) { return r.fingerValue(n); }))});
    return out;
}

QString summary(const Report& report)
{
    QString text = QCoreApplication::translate("ConfigGenerator", "代码文件已生成：%1")
                       .arg(QDir::toNativeSeparators(report.folder));
    // With no changed files, the summary says so instead of listing them.
    if (report.changedFiles.isEmpty())
        return text + QLatin1Char('\n') +
               QCoreApplication::translate("ConfigGenerator",
                                           "没有文件被修改（内容与上次生成相同）");
    text += QLatin1Char('\n') + QCoreApplication::translate("ConfigGenerator", "已修改的文件：");
    for (const QString& file : report.changedFiles)
        text += QStringLiteral("\n  ") + file;
    return text;
}

Result generate(const Job& job, Report* report)
{
    // At least one shown channel is required before the counts are derived from the shown channel
    // count.
    if (job.shownChannels <= 0)
        return Result::failure(
            QCoreApplication::translate("ConfigGenerator", "请选择至少一个通道"));
    const ProjectRules::Counts counts = ProjectRules::computeCounts(*job.record, job.shownChannels);
    if (job.projectPath.isEmpty())
        return Result::failure(QCoreApplication::translate("ConfigGenerator", "未打开工程"));
    // Firmware must never get a value the program would have refused to take.
    if (const QString problem =
            RecordCheck::firstProblem(*job.record, *job.chip, job.package, job.shownChannels);
        !problem.isEmpty())
        return Result::failure(problem);
    const TargetsOrError formed = targets(job.projectPath, *job.chip, job.moduleDir);
    if (!formed.error.isEmpty())
        return Result::failure(formed.error);
    const Targets& t = formed.targets;
    // The demo must be copied before the headers are saved and rewritten, because the target
    // headers live inside the copied project.
    if (Result copied = copyDemo(job, t); !copied)
        return copied;

    const QList<RewriteRequest> all = requests(*job.record, *job.chip, counts, t);
    // What the headers held before, to tell the user which ones this run changed.
    QMap<QString, QByteArray> before;
    // Several requests share a path, so each path's bytes are saved only once, before any of its
    // requests run.
    for (const RewriteRequest& r : all)
        if (!before.contains(r.path))
            before.insert(r.path, fileBytes(r.path));

    // A failed request is reported and the others still run.
    Result done;
    for (const RewriteRequest& r : all) {
        Result written = HeaderRewriter::rewriteFile(r);
        // The transmit line comes right after the debug library's baud rate.
        if (r.entries.first().key == QLatin1String(kBaudKey)) {
            if (const auto line = transmitLine(*job.record, *job.chip))
                written.merge(
                    HeaderRewriter::replaceLine(t.uartDebug, QLatin1String(kTxdKey), *line));
        }
        // Each failure is merged into the overall result and the loop continues.
        done.merge(written);
    }
    Report wrote;
    wrote.folder = t.projectFolder;
    const QDir folder(t.projectFolder);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (fileBytes(it.key()) != it.value())
            wrote.changedFiles.append(folder.relativeFilePath(it.key()));
    // The summary of changed files is only attached when every write succeeded.
    if (done)
        done.note(summary(wrote), Result::Level::Information);
    // Opening is attempted only when it was asked for and a .uvproj path was resolved. If it
    // fails, a warning note is added.
    if (job.openKeilProject && !t.uvproj.isEmpty()) {
        wrote.keilOpened = Shell::instance().open(t.uvproj);
        if (!wrote.keilOpened)
            done.note(QCoreApplication::translate(
                          "ConfigGenerator",
                          "无法打开Keil工程：%1（请确认已安装Keil uVision并关联.uvproj文件）")
                          .arg(QDir::toNativeSeparators(t.uvproj)),
                      Result::Level::Warning);
    }
    // When a report is asked for, it is filled in after the writes have run, whether or not all of
    // them succeeded.
    if (report)
        *report = wrote;
    return done;
}

} // namespace ConfigGenerator
