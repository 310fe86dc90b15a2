// The installed prompt, chooser and shell services and the headless ones used when none
// is installed.
#include "platform/HeadlessServices.h"
#include "platform/Result.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cstdio>
#include <filesystem>

namespace {
HeadlessPrompt s_headlessPrompt;
HeadlessChooser s_headlessChooser;
HeadlessShell s_headlessShell;
// Each slot holds a service that is not owned; null means the matching headless object above
// serves the calls. The atomics let install() and instance() run on different threads without a
// data race on the pointer. An installed object must outlive every use of it.
std::atomic<Prompt*> s_prompt{nullptr};
std::atomic<Chooser*> s_chooser{nullptr};
std::atomic<Shell*> s_shell{nullptr};

// Writes UTF-8 whatever the locale, one message per line, and flushes at once so the output
// appears immediately.
void toStderr(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}
} // namespace

Prompt& Prompt::instance()
{
    // Loads the pointer once, so the null check and the object returned always agree even if
    // install() runs in between.
    Prompt* p = s_prompt.load();
    return p ? *p : s_headlessPrompt;
}

void Prompt::install(Prompt* prompt)
{
    s_prompt.store(prompt);
}

void Prompt::message(const QString& text, Icon icon, const QString& caption)
{
    instance().ask(text, Buttons::Ok, icon, caption);
}

Prompt::Answer Prompt::question(const QString& text, Buttons buttons, const QString& caption)
{
    return instance().ask(text, buttons, Icon::Question, caption);
}

void Prompt::show(const Result& result, const QString& caption)
{
    for (const Result::Note& note : result.notes()) {
        // Information and Error get their own icons, and Warning takes the last branch. Notes are
        // shown one box at a time, in the order they were added.
        const Icon icon = note.level == Result::Level::Information ? Icon::Information
                          : note.level == Result::Level::Error     ? Icon::Error
                                                                   : Icon::Warning;
        message(note.text, icon, caption);
    }
}

Chooser& Chooser::instance()
{
    Chooser* c = s_chooser.load();
    return c ? *c : s_headlessChooser;
}

void Chooser::install(Chooser* chooser)
{
    s_chooser.store(chooser);
}

Shell& Shell::instance()
{
    Shell* s = s_shell.load();
    return s ? *s : s_headlessShell;
}

void Shell::install(Shell* shell)
{
    s_shell.store(shell);
}

Prompt::Answer HeadlessPrompt::ask(const QString& text, Buttons buttons, Icon,
                                   const QString& caption)
{
    toStderr(caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
    // Answers Yes whenever the buttons offer it and Ok otherwise, including for OkCancel. This
    // lets headless runs proceed instead of stopping.
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

std::optional<QString> HeadlessChooser::chooseFile(const FileRequest& request)
{
    toStderr(QStringLiteral("no file dialog without a display: %1 cancelled").arg(request.title));
    return std::nullopt;
}

std::optional<QString> HeadlessChooser::chooseFolder(const QString& title, const QString&)
{
    toStderr(QStringLiteral("no folder dialog without a display: %1 cancelled").arg(title));
    return std::nullopt;
}

bool HeadlessShell::open(const QString& pathOrUrl)
{
    toStderr(QStringLiteral("open: %1").arg(pathOrUrl));
    // Returns false because nothing was opened, which lets callers report that to the user.
    return false;
}

bool HeadlessShell::copyFolder(const QString& source, const QString& target,
                               const Progress& progress, QString* errorText)
{
    return copyFolderTree(source, target, progress, errorText);
}

bool copyFolderTree(const QString& source, const QString& target, const Shell::Progress& progress,
                    QString* errorText)
{
    auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    const QDir from(source);
    // An empty source is rejected explicitly, because a QDir of an empty path is the current
    // directory, which exists.
    if (source.isEmpty() || !from.exists())
        return fail(QCoreApplication::translate("Shell", "源文件夹不存在：%1").arg(source));
    const QDir to(target);
    if (!QDir().mkpath(target))
        return fail(QCoreApplication::translate("Shell", "无法创建文件夹：%1").arg(target));

    QStringList files;
    QStringList folders;
    // Hidden adds dot-files. The whole tree is listed before anything is copied, so every folder
    // can be made and the file total is known up front.
    QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        (it.fileInfo().isDir() ? folders : files) << from.relativeFilePath(path);
    }
    for (const QString& folder : folders) {
        if (!QDir().mkpath(to.filePath(folder)))
            return fail(QCoreApplication::translate("Shell", "无法创建文件夹：%1")
                            .arg(to.filePath(folder)));
    }
    const int total = int(files.size());
    // The call with 0 lets the caller cancel before any file is copied. With three files, progress
    // sees (0,3), (1,3), (2,3) and (3,3).
    if (progress && !progress(0, total))
        return fail(QCoreApplication::translate("Shell", "复制已取消"));
    for (int i = 0; i < total; ++i) {
        const QString src = from.filePath(files[i]);
        const QString dst = to.filePath(files[i]);
        // Copy beside the target, then rename over it: a failed copy leaves the old file.
        const QString part = dst + QStringLiteral(".part");
        // A .part file left by an earlier failed run is removed first, because QFile::copy does
        // not overwrite an existing file.
        QFile::remove(part);
        std::error_code ec;
        if (!QFile::copy(src, part))
            return fail(QCoreApplication::translate("Shell", "无法复制文件：%1").arg(src));
        // std::filesystem::rename replaces an existing target, which QFile::rename does not.
        // encodeName gives the local 8-bit form of the file name.
        std::filesystem::rename(QFile::encodeName(part).toStdString(),
                                QFile::encodeName(dst).toStdString(), ec);
        if (ec) {
            QFile::remove(part);
            return fail(QCoreApplication::translate("Shell", "无法复制文件：%1").arg(src));
        }
        // Cancelling after a file keeps the files already copied. Only the remaining ones are
        // skipped.
        if (progress && !progress(i + 1, total))
            return fail(QCoreApplication::translate("Shell", "复制已取消"));
    }
    return true;
}
