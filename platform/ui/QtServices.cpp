/*
 * Qt implementations of the prompt, chooser and shell services, each doing its widget work through
 * onUiThread. That call runs in place on the application's thread; from any other thread it blocks
 * the caller until the UI thread has run it and stored the result. Dialogs take the active window
 * as parent. The folder copy gives copyFolderTree a step callback that drives a progress dialog,
 * and either its Cancel button or the caller's callback stops the copy. installQtServices
 * registers one static instance of each service.
 */
#include "platform/ui/QtServices.h"

#include "platform/HeadlessServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QThread>
#include <QUrl>

namespace {
// Dialogs belong to the user-interface thread; a call from another thread waits there.
template <typename Result, typename Fn> Result onUiThread(Fn fn)
{
    // Without an application object, or already on its thread, fn runs directly; a blocking queued
    // call from the UI thread to itself would deadlock.
    if (!qApp || QThread::currentThread() == qApp->thread())
        return fn();
    Result result{};
    QMetaObject::invokeMethod(
        qApp, [&] { result = fn(); }, Qt::BlockingQueuedConnection);
    return result;
}

QWidget* dialogParent()
{
    // Null when no window of the program is active; the dialog is then top-level.
    return QApplication::activeWindow();
}

QString fileFilter(const QString& ext)
{
    // Files made on Linux usually have lower-case extensions: offer both spellings.
    QString patterns = QStringLiteral("*.") + ext;
    // Example: "HEX" gives "*.HEX *.hex", while "hex" gives only "*.hex".
    if (ext.toLower() != ext)
        patterns += QStringLiteral(" *.") + ext.toLower();
    return QStringLiteral("Program File(%1)").arg(patterns);
}
} // namespace

Prompt::Answer QtPrompt::ask(const QString& text, Buttons buttons, Icon icon,
                             const QString& caption)
{
    return onUiThread<Answer>([&] {
        QMessageBox box(dialogParent());
        box.setText(text);
        box.setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
        switch (icon) {
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        }
        switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            // QMessageBox::Ok also lands here. Ok and OkCancel boxes report it as Answer::Ok, and
            // any other unmatched result of a Yes/No box counts as Cancel.
            return buttons == Buttons::Ok         ? Answer::Ok
                   : buttons == Buttons::OkCancel ? Answer::Ok
                                                  : Answer::Cancel;
        }
    });
}

std::optional<QString> QtChooser::chooseFile(const FileRequest& request)
{
    return onUiThread<std::optional<QString>>([&]() -> std::optional<QString> {
        QFileDialog dialog(dialogParent(), request.title);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!request.extension.isEmpty()) {
            dialog.setNameFilter(fileFilter(request.extension));
            // The extension is appended when the typed name has none.
            dialog.setDefaultSuffix(request.extension);
        }
        const bool startExists =
            !request.startFolder.isEmpty() && QDir(request.startFolder).exists();
        dialog.setDirectory(startExists ? request.startFolder : QDir::homePath());
        if (!request.defaultName.isEmpty())
            dialog.selectFile(request.defaultName);
        // Cancel, or an accept without a selection, yields nullopt.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
    });
}

std::optional<QString> QtChooser::chooseFolder(const QString& title, const QString& startFolder)
{
    return onUiThread<std::optional<QString>>([&]() -> std::optional<QString> {
        const QString start = QDir(startFolder).exists() ? startFolder : QDir::homePath();
        // An empty result means the user cancelled.
        const QString folder = QFileDialog::getExistingDirectory(dialogParent(), title, start);
        if (folder.isEmpty())
            return std::nullopt;
        return folder;
    });
}

bool QtShell::open(const QString& pathOrUrl)
{
    // Existing paths become file URLs, so characters such as '#' or '?' stay part of the name; any
    // other text is interpreted by fromUserInput.
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl)
                                                  : QUrl::fromUserInput(pathOrUrl);
    return onUiThread<bool>([&] { return QDesktopServices::openUrl(url); });
}

bool QtShell::copyFolder(const QString& source, const QString& target, const Progress& progress,
                         QString* errorText)
{
    return onUiThread<bool>([&] {
        // The range 0..0 shows a busy indicator until the first step sets the maximum.
        QProgressDialog dialog(QCoreApplication::translate("Shell", "正在复制文件..."),
                               QCoreApplication::translate("Shell", "取消"), 0, 0, dialogParent());
        dialog.setWindowModality(Qt::WindowModal);
        // Short copies finish before the dialog appears.
        dialog.setMinimumDuration(300);
        auto step = [&](int done, int total) {
            dialog.setMaximum(total);
            dialog.setValue(done);
            // The copy runs on the UI thread, so events must be pumped here for the Cancel click
            // to register.
            QApplication::processEvents();
            if (dialog.wasCanceled())
                return false;
            return progress ? progress(done, total) : true;
        };
        return copyFolderTree(source, target, step, errorText);
    });
}

void installQtServices()
{
    // Statics live until program exit, so the installed pointers never dangle; a second call
    // installs the same objects again.
    static QtPrompt prompt;
    static QtChooser chooser;
    static QtShell shell;
    Prompt::install(&prompt);
    Chooser::install(&chooser);
    Shell::install(&shell);
}
