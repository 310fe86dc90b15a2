#include "platform/Beep.h"
#include "platform/ModuleDir.h"
#include "platform/TextNumbers.h"
#include "platform/WritableFolder.h"
#include "platform/ui/QtServices.h"
#include "tests/common/RecordingServices.h"
#include "tests/common/TestApplication.h"
#include "tests/common/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
TEST(LeadingInt, ReadsLikeAtoi)
{
    // Each text is paired with what atoi would give for it. Leading spaces and tabs are skipped,
    // and one sign is accepted only directly before the digits. Reading stops at the first
    // non-digit, so "0x10" yields 0. Values out of range clamp to the int limits 2147483647 and
    // -2147483648.
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"12abc", 12},
                 {"abc", 0},
                 {"", 0},
                 {"  -7", -7},
                 {"+5", 5},
                 {"- 5", 0},
                 {"0x10", 0},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1},
                 {"\t42\r", 42}};
    for (const auto& c : cases) {
        EXPECT_EQ(leadingInt(QByteArrayView(c.text)), c.value) << c.text;
        // The byte-view and QString overloads must agree on every case.
        EXPECT_EQ(leadingInt(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

TEST(ModuleDirectory, IsTheExecutableFolderOrTheOverride)
{
    // The real folder ends in a slash and holds this test binary, so names can be appended to it
    // directly.
    const QString real = ModuleDir::path();
    EXPECT_TRUE(real.endsWith('/'));
    EXPECT_TRUE(QFile::exists(real + "test_platform_services"));
    // An override without a trailing slash comes back with one added, and an empty override
    // restores the real folder.
    ModuleDir::setOverride("/tmp/somewhere");
    EXPECT_EQ(ModuleDir::path(), QStringLiteral("/tmp/somewhere/"));
    ModuleDir::setOverride(QString());
    EXPECT_EQ(ModuleDir::path(), real);
}

// The log (and later the settings changes) stay beside a writable program; an installed,
// read-only program writes into the user's XDG folders instead.
TEST(WritableFolderChoice, ProgramFolderWhileWritableElseXdg)
{
    // A temporary HOME keeps the XDG fallbacks inside the test's own folder. The old values are
    // saved for the restore at the end.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("HOME"), oldState = qgetenv("XDG_STATE_HOME"),
                     oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    struct Case
    {
        const char* name;
        QString programFolder;
        QByteArray stateHome; // XDG_STATE_HOME, empty: unset
        WritableFolder::Kind kind;
        QString expected;
    };
    // The writable program folder lies inside the temporary home. After each case it is also
    // checked for leftovers from the write probe.
    const QString program = home.path() + "/bundle/";
    QDir().mkpath(program);
    // /proc refuses new files even to root, like a read-only installation.
    const Case cases[] = {
        {"writable program folder", program, "/nowhere", WritableFolder::Kind::State, program},
        {"read-only, XDG_STATE_HOME set", "/proc/", (home.path() + "/st").toLocal8Bit(),
         WritableFolder::Kind::State, home.path() + "/st/quillon/"},
        {"read-only, XDG_STATE_HOME unset",
         "/proc/",
         {},
         WritableFolder::Kind::State,
         home.path() + "/.local/state/quillon/"},
        {"read-only, relative XDG_STATE_HOME is ignored", "/proc/", "rel/state",
         WritableFolder::Kind::State, home.path() + "/.local/state/quillon/"},
        {"read-only, settings",
         "/proc/",
         {},
         WritableFolder::Kind::Config,
         home.path() + "/.config/quillon/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleDir::setOverride(c.programFolder);
        // An empty stateHome unsets the variable, so the fallback below HOME/.local/state is used.
        // XDG_CONFIG_HOME is always unset, so the Config case falls back to HOME/.config.
        if (c.stateHome.isEmpty())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", c.stateHome);
        qunsetenv("XDG_CONFIG_HOME");
        // The folder returned must already exist. The relative XDG_STATE_HOME case shows that a
        // non-absolute value is treated as if unset.
        const QString folder = WritableFolder::forKind(c.kind);
        EXPECT_EQ(folder, c.expected);
        EXPECT_TRUE(QFileInfo(folder).isDir()) << "the chosen folder exists";
        EXPECT_TRUE(QDir(program).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << "the write probe leaves nothing behind";
    }
    ModuleDir::setOverride(QString());
    // qgetenv gives a null array for an unset variable. Checking isNull, not isEmpty, therefore
    // tells apart a variable to unset from one that was set but empty.
    auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("HOME", oldHome);
    restore("XDG_STATE_HOME", oldState);
    restore("XDG_CONFIG_HOME", oldConfig);
}

TEST(Services, HeadlessDefaultsAgreeAndChoosersCancel)
{
    // Without recorders or a screen, prompts answer affirmatively: Yes to a question, Ok to
    // OK/Cancel. The choosers return an empty optional and the shell returns false.
    EXPECT_EQ(Prompt::question("继续？"), Prompt::Answer::Yes);
    EXPECT_EQ(Prompt::instance().ask("x", Prompt::Buttons::OkCancel, Prompt::Icon::Warning, ""),
              Prompt::Answer::Ok);
    EXPECT_FALSE(Chooser::instance().chooseFile({}));
    EXPECT_FALSE(Chooser::instance().chooseFolder("t", "/"));
    EXPECT_FALSE(Shell::instance().open("/nonexistent"));
}

TEST(Services, RecordersScriptAnswersAndRestoreTheDefaults)
{
    {
        // ScopedServices installs the recording prompt, chooser and shell for this block and
        // reinstates the defaults when destroyed, as the dynamic_cast after the block checks.
        ScopedServices services;
        services.prompt.answers = {Prompt::Answer::No};
        // The scripted chooser results are used in order: the first call gets the path and the
        // second gets the explicit nullopt. The third call finds the queue empty and also cancels,
        // yet all three requests are recorded.
        services.chooser.results = {QString("/tmp/a.CSV"), std::nullopt};
        EXPECT_EQ(Prompt::question("覆盖？", Prompt::Buttons::YesNo, "标题"), Prompt::Answer::No);
        Prompt::message("完成", Prompt::Icon::Information);
        // texts() lists every prompt shown, questions and messages alike, in order. shown keeps
        // each prompt's caption and icon.
        EXPECT_EQ(services.prompt.texts(), (QStringList{"覆盖？", "完成"}));
        EXPECT_EQ(services.prompt.shown[0].caption, QStringLiteral("标题"));
        EXPECT_EQ(services.prompt.shown[1].icon, Prompt::Icon::Information);

        Chooser::FileRequest request;
        request.extension = "CSV";
        EXPECT_EQ(Chooser::instance().chooseFile(request), QStringLiteral("/tmp/a.CSV"));
        EXPECT_FALSE(Chooser::instance().chooseFile(request));
        EXPECT_FALSE(Chooser::instance().chooseFile(request)) << "empty queue cancels";
        EXPECT_EQ(services.chooser.fileRequests.size(), 3);

        // The recording shell reports success and keeps the path instead of opening it.
        EXPECT_TRUE(Shell::instance().open("/x/y.uvproj"));
        EXPECT_EQ(services.shell.opened, QStringList{"/x/y.uvproj"});
        EXPECT_EQ(&Prompt::instance(), &services.prompt);
    }
    EXPECT_EQ(dynamic_cast<RecordingPrompt*>(&Prompt::instance()), nullptr);
}

TEST(FolderCopy, CopiesTreeReplacesFilesAndReportsProgress)
{
    // The source has two files and an empty folder. The destination already holds an older cfg.h
    // to be replaced, and keep.txt, which is absent from the source and must survive.
    QTemporaryDir dir;
    const QString src = dir.filePath("Demo/PROJ");
    const QString dst = dir.filePath("out/PROJ");
    ASSERT_TRUE(testfiles::write(src + "/a.c", "int a;"));
    ASSERT_TRUE(testfiles::write(src + "/inc/cfg.h", "#define X 1\r\n"));
    QDir().mkpath(src + "/empty");
    ASSERT_TRUE(testfiles::write(dst + "/inc/cfg.h", "old"));
    ASSERT_TRUE(testfiles::write(dst + "/keep.txt", "mine"));

    QList<QPair<int, int>> steps;
    QString error;
    ASSERT_TRUE(copyFolderTree(
        src, dst,
        [&](int done, int total) {
            steps.append({done, total});
            return true;
        },
        &error))
        << error.toStdString();
    EXPECT_EQ(testfiles::read(dst + "/a.c"), QByteArray("int a;"));
    EXPECT_EQ(testfiles::read(dst + "/inc/cfg.h"), QByteArray("#define X 1\r\n"));
    EXPECT_EQ(testfiles::read(dst + "/keep.txt"), QByteArray("mine"));
    EXPECT_TRUE(QDir(dst + "/empty").exists());
    EXPECT_EQ(steps, (QList<QPair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    // No leftover cfg.h.part may remain beside the replaced file.
    EXPECT_FALSE(QFile::exists(dst + "/inc/cfg.h.part"));
}

TEST(FolderCopy, FailuresAndCancelAreReported)
{
    QTemporaryDir dir;
    QString error;
    // A missing source fails and names its path in the error. An empty callback is accepted and
    // simply reports no progress.
    EXPECT_FALSE(copyFolderTree(dir.filePath("none"), dir.filePath("out"), {}, &error));
    EXPECT_TRUE(error.contains(dir.filePath("none")));

    ASSERT_TRUE(testfiles::write(dir.filePath("src/a"), "1"));
    ASSERT_TRUE(testfiles::write(dir.filePath("src/b"), "2"));
    error.clear();
    // The callback returns true on its first call and false on its second. The copy then fails
    // with an error, and calls stays at 2 because no further progress is asked for.
    int calls = 0;
    EXPECT_FALSE(copyFolderTree(
        dir.filePath("src"), dir.filePath("out"), [&](int, int) { return ++calls < 2; }, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(calls, 2) << "the copy stops at the first refusal";

    // A destination below a plain file cannot be created, so the copy fails.
    ASSERT_TRUE(testfiles::write(dir.filePath("file"), "x"));
    EXPECT_FALSE(copyFolderTree(dir.filePath("src"), dir.filePath("file/sub"), {}, &error));
}

TEST(BeepTone, SinkReceivesTheToneAndTheDeviceCallIsHarmless)
{
    QList<QPair<int, int>> tones;
    // With a sink installed, play() without arguments hands the sink its default tone, 2000 Hz for
    // 1000 ms. Clearing the sink afterwards keeps it from capturing tones in later tests.
    Beep::setSink([&](int hz, int ms) { tones.append({hz, ms}); });
    Beep::play();
    Beep::setSink({});
    EXPECT_EQ(tones, (QList<QPair<int, int>>{{2000, 1000}}));
}

TEST(BeepTone, WithoutASoundDeviceTheToneIsASilentWaitOfItsLength)
{
    // A device name that cannot be opened makes play() fail with a reason in error. It still takes
    // about the tone's length, at least 195 of 200 ms, so a loop of tones stays paced. Nothing
    // goes to stderr, and the device name is reset to "default" at the end.
    Beep::setDeviceName("quillon-no-such-device");
    testing::internal::CaptureStderr();
    QString error;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(Beep::play(2000, 200, &error));
    EXPECT_GE(timer.elapsed(), 195) << "a loop of tones would spin";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the caller logs the reason";
    Beep::setDeviceName("default");
}

TEST(QtServicesOnScreen, PromptMapsButtonsAndCaption)
{
    ensureApplication();
    QtPrompt prompt;
    QString seenTitle;
    QString seenText;
    // The zero-delay timer fires once the modal box runs its own event loop inside ask(). The
    // lambda records the visible box's title and text and clicks the given button, whose mapping
    // ask() then returns.
    auto pressLater = [&](QMessageBox::StandardButton which) {
        QTimer::singleShot(0, [&, which] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    seenTitle = box->windowTitle();
                    seenText = box->text();
                    box->button(which)->click();
                }
            }
        });
    };
    pressLater(QMessageBox::No);
    EXPECT_EQ(
        prompt.ask("保存吗？", Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, "Quillon"),
        Prompt::Answer::No);
    EXPECT_EQ(seenTitle, QStringLiteral("Quillon"));
    EXPECT_EQ(seenText, QStringLiteral("保存吗？"));
    // An empty caption with a lone Ok button must still map back to Answer::Ok.
    pressLater(QMessageBox::Ok);
    EXPECT_EQ(prompt.ask("完成", Prompt::Buttons::Ok, Prompt::Icon::Information, ""),
              Prompt::Answer::Ok);
}

TEST(QtServicesOnScreen, SaveDialogOffersTheExtensionAndAddsIt)
{
    ensureApplication();
    QTemporaryDir dir;
    QStringList filters;
    QString startName;
    // Looks until the dialog is up: on a display its window may come after the first turn
    // of the event loop.
    QTimer poll;
    // Every 10 ms the poll looks for the visible dialog. Once found, it stops itself, records the
    // offered filters and the preselected file, picks a name without extension and accepts.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                poll.stop();
                filters = dialog->nameFilters();
                startName = dialog->selectedFiles().value(0);
                dialog->selectFile(dir.filePath("run"));
                static_cast<QDialog*>(dialog)->accept(); // as the Save button does
                return;
            }
        }
    });
    poll.start();
    QtChooser chooser;
    // A save request for CSV offers a filter with both cases and preselects defaultName plus the
    // extension. The extension is appended to a chosen name that lacks it, so "run" becomes
    // run.CSV.
    Chooser::FileRequest request;
    request.save = true;
    request.extension = "CSV";
    request.defaultName = "QX";
    request.startFolder = dir.path();
    EXPECT_EQ(chooser.chooseFile(request), dir.filePath("run.CSV"));
    EXPECT_EQ(filters, QStringList{"Program File(*.CSV *.csv)"});
    EXPECT_TRUE(startName.endsWith("/QX.CSV")) << startName.toStdString();
}
} // namespace
