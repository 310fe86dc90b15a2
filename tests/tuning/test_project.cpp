/*
 * Tests the project layer on real files. ProjectFile reads and writes a record and holds a lock on
 * the project file; several objects, and forked processes, check that lock, the handling of short
 * files and the leftovers of killed saves. Project's commands run against the runtime device
 * folder, with ScopedServices queuing the file chooser's answers before each command. ProjectFile
 * calls return an empty string or an error text. Project commands return a Result whose texts the
 * fixture collects as a window would show them, some of which also reach the log checked through
 * logText. PinRemap is tested on its own for how assignments follow pin functions from one package
 * to another.
 */
#include "data/CLogFile.h"
#include "tests/common/RecordingServices.h"
#include "tuning/PinRemap.h"
#include "tuning/Project.h"
#include "tuning/ProjectFile.h"
#include "tuning/RecordCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Slot i holds base+i, so a slot read from the wrong place or not read at all shows up as a wrong
// number; numbered(1000) has 1003 in slot 3.
ProjectRecord numbered(int base)
{
    ProjectRecord r;
    for (int i = 0; i < ProjectRecord::SlotCount; ++i)
        r.setSlot(i, base + i);
    return r;
}

// ---------------------------------------------------------------- the file and its lock

TEST(ProjectFileTest, RoundTripAndHeldLockKeepsSecondWriterOut)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/p.qxtk";
    ProjectFile first;
    // A successful write returns "" and leaves this object holding the file.
    ASSERT_EQ(first.write(path, numbered(1)), "");
    EXPECT_TRUE(first.holds());
    EXPECT_EQ(readAll(path), numbered(1).toBytes());

    ProjectFile second;
    ProjectRecord r;
    // While the first object holds the path, a second one can neither write, copy nor read it, and
    // each refusal is the open-failure text followed by the path.
    EXPECT_EQ(second.write(path, numbered(5)), "文件打开失败 : " + path);
    EXPECT_EQ(second.writeCopy(path, numbered(5)), "文件打开失败 : " + path);
    EXPECT_EQ(second.read(path, r), "文件打开失败 : " + path);
    EXPECT_EQ(r, ProjectRecord()) << "a failed read leaves the record alone";
    EXPECT_EQ(readAll(path), numbered(1).toBytes());

    // Saving again keeps the file held.
    ASSERT_EQ(first.write(path, numbered(2)), "");
    // Rewriting the held file must not drop the hold even for a moment that a second writer could
    // use.
    EXPECT_NE(second.write(path, numbered(5)), "");

    // After release the second object can read, and reading takes the hold, so the first object is
    // now shut out.
    first.release();
    ASSERT_EQ(second.read(path, r), "");
    EXPECT_EQ(r, numbered(2));
    EXPECT_NE(first.read(path, r), "") << "now the second one holds it";

    // No temporary files are left beside the project.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"p.qxtk"});
}

TEST(ProjectFileTest, ReadsAtMost800BytesAndShortFilesPartly)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/p.qxtk";
    struct Case
    {
        const char* name;
        int size;
        int filled;
    };
    // The cases imply four bytes per slot. 900 bytes fill 200 slots and the 0x55 padding past 800
    // bytes is never read; 100 bytes fill 25 slots; an empty file fills none. Slots not covered
    // keep the record's earlier values (-500+i).
    for (const Case& c :
         {Case{"900 bytes", 900, 200}, Case{"short", 100, 25}, Case{"empty", 0, 0}}) {
        QByteArray bytes = numbered(1000).toBytes();
        bytes.resize(c.size, '\x55');
        writeBytes(path, bytes);
        ProjectFile file;
        ProjectRecord r = numbered(-500);
        ASSERT_EQ(file.read(path, r), "") << c.name;
        for (int i = 0; i < ProjectRecord::SlotCount; ++i)
            ASSERT_EQ(r.slot(i), i < c.filled ? 1000 + i : -500 + i) << c.name << " slot " << i;
    }
}

TEST(ProjectFileTest, FailedReadKeepsTheHeldProject)
{
    QTemporaryDir dir;
    const QString held = dir.path() + "/held.qxtk";
    ProjectFile file;
    ASSERT_EQ(file.write(held, numbered(1)), "");
    ProjectRecord r;
    const QString missing = dir.path() + "/missing.qxtk";
    // Failing to open a missing file or a folder must not give up the project already held.
    EXPECT_EQ(file.read(missing, r), "文件打开失败 : " + missing);
    EXPECT_EQ(file.read(dir.path(), r), "文件打开失败 : " + dir.path()) << "a folder";
    EXPECT_EQ(file.heldPath(), held);
    ProjectFile other;
    EXPECT_NE(other.read(held, r), "") << "still locked";
    // Re-reading the project we hold works.
    EXPECT_EQ(file.read(held, r), "");
    EXPECT_EQ(r, numbered(1));
    EXPECT_NE(other.read(held, r), "");
}

TEST(ProjectFileTest, FailedWriteLeavesOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/p.qxtk";
    ProjectFile file;
    ASSERT_EQ(file.write(path, numbered(1)), "");

    // The disk "fills up" after 100 bytes.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 100;
    // 100 bytes is smaller than a whole record, so the replacement cannot be written.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString error = file.write(path, numbered(2));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    // The failed save reports the same open-failure text; the old bytes, the single directory
    // entry and the lock must all survive.
    EXPECT_EQ(error, "文件打开失败 : " + path);
    EXPECT_EQ(readAll(path), numbered(1).toBytes());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"p.qxtk"});
    ProjectFile other;
    ProjectRecord r;
    EXPECT_NE(other.read(path, r), "") << "the project stays held";

    // A path inside a folder that does not exist fails too.
    EXPECT_NE(file.write(dir.path() + "/no/such/folder/p.qxtk", numbered(3)), "");
}

// A pid that names no running process.
pid_t endedPid()
{
    // waitpid reaps the child, so its pid is no longer held by a zombie entry.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(ProjectFileTest, SaveOrOpenRemovesWhatKilledSavesLeftBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("P.qxtk");
    // Temporary names follow "<project file>.<pid>-<n>.tmp"; only this one, for this project and a
    // pid that has ended, is expected to go.
    const QString dead = QStringLiteral("P.qxtk.%1-3.tmp").arg(endedPid());
    // Kept: a save under way in a running process, another project's file, other names.
    const QString running = QStringLiteral("P.qxtk.%1-0.tmp").arg(::getppid());
    const QStringList kept = {running, QStringLiteral("Q.qxtk.%1-0.tmp").arg(endedPid()),
                              "P.qxtk.notes.tmp", "P.qxtk.bak"};
    for (const QString& name : kept + QStringList{dead})
        writeBytes(dir.filePath(name), "half a project");

    ProjectFile file;
    ASSERT_EQ(file.write(path, numbered(1)), "");
    QStringList expected = kept + QStringList{"P.qxtk"};
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), expected);

    // The leftover is put back to check that read removes it as well as write.
    writeBytes(dir.filePath(dead), "half a project");
    ProjectRecord r;
    ASSERT_EQ(file.read(path, r), "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), expected) << "opening cleans up as well";
}

TEST(ProjectFileTest, SaveAfterAKillDuringSavesLeavesOnlyTheProject)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("P.qxtk");
    for (int round = 0; round < 5; ++round) {
        // The child saves copies in an endless loop and never returns to the test body; the
        // growing delay makes the kill land at a different point of a save in each round.
        const pid_t saver = ::fork();
        if (saver == 0) {
            ProjectFile file;
            for (int i = 0;; ++i)
                file.writeCopy(path, numbered(i));
        }
        ::usleep(20000 + 7000 * round);
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);
        ProjectFile file;
        // A fresh write must remove whatever the killed saver left behind, so only the project
        // file remains.
        ASSERT_EQ(file.write(path, numbered(-1)), "");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"P.qxtk"});
    }
}

TEST(ProjectFileTest, SaveKeepsPermissionsAndFollowsLinks)
{
    QTemporaryDir dir;
    const QString real = dir.path() + "/real.qxtk";
    const QString link = dir.path() + "/link.qxtk";
    writeBytes(real, QByteArray(800, '\0'));
    ASSERT_TRUE(
        QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(real, link));
    ProjectFile file;
    // Writing through the link must update the target, keep the link a link and keep the target's
    // mode.
    ASSERT_EQ(file.write(link, numbered(4)), "");
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link still points at the project";
    EXPECT_EQ(readAll(real), numbered(4).toBytes());
    // The 0x0FFF mask drops Qt's separate Owner flags; the owner's bits are compared through the
    // User flags instead.
    EXPECT_EQ(QFile::permissions(real) & 0x0FFF,
              QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
}

TEST(ProjectFileTest, CopyOverTheHeldFileKeepsItHeld)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/p.qxtk";
    ProjectFile file;
    ASSERT_EQ(file.write(path, numbered(1)), "");
    // writeCopy onto the held path writes it without losing the hold; to any other path it leaves
    // the copy unheld.
    ASSERT_EQ(file.writeCopy(path, numbered(2)), "");
    EXPECT_EQ(readAll(path), numbered(2).toBytes());
    ProjectFile other;
    ProjectRecord r;
    EXPECT_NE(other.read(path, r), "");

    ASSERT_EQ(file.writeCopy(dir.path() + "/copy.qxtk", numbered(3)), "");
    EXPECT_EQ(other.read(dir.path() + "/copy.qxtk", r), "") << "a copy is not held";
}

// ---------------------------------------------------------------- the project commands

class ProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Device files come from the source tree's runtime folder, while the log goes to the
        // temporary directory so each test reads only its own entries.
        moduleDir = QStringLiteral(QUILLON_SOURCE_DIR) + "/runtime/";
        log.Open(dir.path() + "/Log.log");
        project = std::make_unique<Project>(moduleDir, &log);
        project->setAppTitle("Quillon V2.0.1.0");
        // These counters let tests see that commands send recordChanged and titleChanged, not only
        // that state changed.
        QObject::connect(project.get(), &Project::recordChanged, [this] { ++recordChanges; });
        QObject::connect(project.get(), &Project::titleChanged,
                         [this](const QString& t) { shownTitle = t; });
        // The catalogue is built first and the first model's device file is read next, so each
        // test starts with that model's defaults in the record.
        project->buildCatalogue();
        project->readDeviceFile(true);
    }

    QString logText() { return QString::fromUtf8(readAll(dir.path() + "/Log.log")); }
    QString file(const char* name) { return dir.path() + "/" + name; }
    // Queues path as the chooser's next answer, then runs newProject, which takes it from the
    // dialog.
    Result create(const QString& path)
    {
        services.chooser.results.push_back(path);
        return told(project->newProject());
    }
    // Keeps what a command has to say, as the window that shows it would.
    Result told(const Result& result)
    {
        said += result.texts();
        return result;
    }

    QTemporaryDir dir;
    ScopedServices services;
    QString moduleDir;
    CLogFile log;
    std::unique_ptr<Project> project;
    int recordChanges = 0;
    QString shownTitle;
    QStringList said;
};

TEST_F(ProjectTest, StartUpReadsFirstModel)
{
    // Start-up selects the catalogue's first model, loads its device defaults into the record and
    // logs which .dev file was read; no project is open and the title is the application title
    // alone.
    EXPECT_EQ(project->catalogue().currentModel(), "QXF1216");
    EXPECT_EQ(project->chip().series, 1);
    EXPECT_EQ(project->record().fosc(), 8) << "device defaults in the record";
    EXPECT_TRUE(logText().contains("[INFO] "));
    EXPECT_TRUE(logText().contains("读取DEV文件:" + moduleDir + "Device/QXF1216-SOP20.dev"));
    EXPECT_FALSE(project->isOpen());
    EXPECT_EQ(project->windowTitle(), "Quillon V2.0.1.0");
}

TEST_F(ProjectTest, NewWritesResetValuesAndKeepsDefaultsInMemory)
{
    const QString path = file("demo.qxtk");
    // The dialog must be a save dialog with the project extension and the given default name.
    ASSERT_TRUE(create(path));
    const Chooser::FileRequest& req = services.chooser.fileRequests.last();
    EXPECT_TRUE(req.save);
    EXPECT_EQ(req.extension, "qxtk");
    EXPECT_EQ(req.defaultName, "QX");

    ProjectRecord onDisk;
    onDisk.fromBytes(readAll(path));
    EXPECT_EQ(onDisk.fingerValue(0), 200);
    EXPECT_EQ(onDisk.debugBaud(), 1000000);
    EXPECT_EQ(onDisk.txPin(), 999);
    // On disk a new project has reset values (fosc 0, finger 200, tx 999); memory keeps the device
    // defaults until the next save writes them.
    EXPECT_EQ(onDisk.fosc(), 0) << "reset values on disk until saved";
    EXPECT_EQ(onDisk.modelName(), "QXF1216");
    EXPECT_EQ(project->record().fosc(), 8) << "device defaults in memory";

    EXPECT_EQ(project->path(), path);
    EXPECT_EQ(project->fileName(), "demo.qxtk");
    EXPECT_EQ(project->extension(), "qxtk");
    EXPECT_EQ(project->title(), "demo");
    // The window title is the application title, "-" and the full path, and titleChanged must
    // carry that same text.
    EXPECT_EQ(project->windowTitle(), "Quillon V2.0.1.0-" + path);
    EXPECT_EQ(shownTitle, project->windowTitle());
    EXPECT_GE(recordChanges, 1);
    EXPECT_TRUE(logText().contains("打开工程,FILEPATH:" + path + ", FileName:demo.qxtk"));
    EXPECT_TRUE(services.prompt.shown.isEmpty());
}

TEST_F(ProjectTest, DialogCancelledOrEmptyName)
{
    // A cancelled dialog (nullopt) fails with nothing to show. A name that is only ".qxtk" fails
    // with the empty-name text, and an empty name fails the open. No project file appears.
    services.chooser.results.push_back(std::nullopt);
    EXPECT_FALSE(told(project->newProject()));
    EXPECT_FALSE(create(file(".qxtk")));
    EXPECT_EQ(said, QStringList{"文件名不能为空"});
    services.chooser.results.push_back(file(""));
    EXPECT_FALSE(told(project->openProject()));
    EXPECT_FALSE(project->isOpen());
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.qxtk"}).isEmpty());
}

TEST_F(ProjectTest, SaveAfterPackageSwitchRestoresIt)
{
    // The model is chosen before the project exists, so the project starts on that model's first
    // package, LQFP32.
    project->catalogue().selectModel("QXF3032");
    ASSERT_TRUE(create(file("p.qxtk")));
    EXPECT_EQ(project->catalogue().currentPackage(), "LQFP32");
    ASSERT_TRUE(told(project->selectPackage("SOP28")).ok());
    project->record().setDscr(42);
    ASSERT_TRUE(project->save());
    EXPECT_TRUE(logText().contains("保存文件：" + file("p.qxtk")));
    ProjectRecord onDisk;
    onDisk.fromBytes(readAll(file("p.qxtk")));
    EXPECT_EQ(onDisk.slot(35), 0);
    EXPECT_EQ(onDisk.dscr(), 42);

    // Before reopening, the catalogue is switched to another model, so the checks below show that
    // model and package come from the file.
    project->close();
    EXPECT_FALSE(project->holdsFile());
    project->catalogue().selectModel("QXF2016");
    services.chooser.results.push_back(file("p.qxtk"));
    ASSERT_TRUE(told(project->openProject()));
    EXPECT_EQ(project->catalogue().currentModel(), "QXF3032");
    EXPECT_EQ(project->catalogue().currentPackage(), "SOP28");
    EXPECT_EQ(project->chip().pins[27].label, "P3.2/RST") << "the SOP28 pin table";
    EXPECT_EQ(project->record().dscr(), 42) << "opening keeps the saved values";
}

// Pin indices of one package name other pins on the next: the assignment follows the
// wiring, and what cannot follow is cleared and named.
TEST_F(ProjectTest, ChipChangeMovesPinAssignmentsByTheirFunction)
{
    project->catalogue().selectModel("QXF3032");
    project->catalogue().selectPackage("SOP28");
    ASSERT_TRUE(create(file("p.qxtk")));
    // A reference into the project's record, so the later package and model changes can be seen
    // through r.
    ProjectRecord& r = project->record();
    // SOP28: TK8 on pin 10, TK9 on pin 11, TK16 on pin 19, P3.1/TXD on pin 27.
    for (int n : {8, 9, 16})
        r.setChannelEnabled(n, true);
    r.setChannelAmount(3);
    r.setFingerValue(16, 444);
    r.setKeyMode(2);
    r.setComboPin(0, 0, 9);
    r.setComboPin(0, 1, 10);
    // Index 26 is pin 27, P3.1/TXD on SOP28; on LQFP32 that function sits at index 27, which the
    // remap must follow.
    r.setTxPin(26);
    said.clear();

    // The package's device defaults reset the key mode to 0, which drops both combination slots.
    // The single notice names indices 9 and 10 as pins 10 and 11 with their labels.
    ASSERT_TRUE(told(project->selectPackage("LQFP32")).ok());
    EXPECT_EQ(project->chip().pins[27].label, "P3.1/TXD");
    EXPECT_EQ(r.txPin(), 27) << "the transmit pin moves to P3.1/TXD";
    EXPECT_EQ(r.enabledChannels(), QList<int>({8, 9, 16}));
    EXPECT_EQ(r.channelAmount(), 3);
    // The device defaults bring back the multi-key mode: its combinations go, with a word.
    EXPECT_EQ(r.keyMode(), 0);
    EXPECT_FALSE(r.comboAssigned(0));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains("组合按键A：引脚10(P1.0/TK8)、引脚11(P1.1/TK9)"))
        << said[0].toStdString();
    EXPECT_TRUE(RecordCheck::pinProblem(r, project->chip(), "LQFP32").isEmpty());

    // QXF1216-SOP20 has neither P3.1 nor TK16: both are cleared and named; TK8/TK9 follow.
    said.clear();
    // Neither the TXD pin nor TK16 exists on the other model's SOP20. Both are cleared and named
    // in one notice, which the log also gets, and TK16's finger value returns to 200.
    ASSERT_TRUE(told(project->selectModel("QXF1216")).ok());
    EXPECT_EQ(r.txPin(), ProjectRecord::None);
    EXPECT_EQ(r.enabledChannels(), QList<int>({8, 9}));
    EXPECT_EQ(r.channelAmount(), 2);
    EXPECT_EQ(r.fingerValue(16), 200);
    ASSERT_EQ(said.size(), 1);
    const QString notice = said[0];
    EXPECT_TRUE(notice.contains("发送引脚(TX)：引脚28(P3.1/TXD)")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("按键TK16")) << notice.toStdString();
    EXPECT_TRUE(logText().contains("按键TK16"));

    // Back to QXF3032 (LQFP32, Fosc 16, DSCR 2): with two keys the default 500 ms short-key
    // time is beyond 2000 scan cycles; it is pulled into range at once, with a word, so the
    // record stays one that generation takes.
    ASSERT_TRUE(told(project->selectModel("QXF3032")).ok());
    EXPECT_LT(r.shortKeyTime(), 500);
    EXPECT_TRUE(logText().contains("短按键生效最长时间(ms) 已按当前扫描周期自动调整：500 → "));
    EXPECT_EQ(ProjectRules::recordProblem(r, project->counts()), QString());
}

TEST_F(ProjectTest, ClampedTimesAreWrittenToTheLog)
{
    project->catalogue().selectModel("QXF3032");
    // With channel 5 enabled the current short-key time no longer fits the scan cycle, so
    // recompute must change it and log both the old and the new value.
    ASSERT_TRUE(create(file("p.qxtk")));
    project->record().setChannelEnabled(5, true);
    project->record().setChannelAmount(1);
    const int32_t shortKey = project->record().shortKeyTime();
    project->recompute();
    ASSERT_NE(project->record().shortKeyTime(), shortKey);
    EXPECT_TRUE(
        logText().contains(QString("短按键生效最长时间(ms) 已按当前扫描周期自动调整：%1 → %2")
                               .arg(shortKey)
                               .arg(project->record().shortKeyTime())))
        << logText().toStdString();
}

// A device whose default key mode keeps combinations: the groups move with their keys.
TEST(PinRemapTest, CombinationsFollowTheirKeysOrAreCleared)
{
    ChipDescription before;
    ChipDescription after;
    // Labels are matched by function, not by index. TK8 stays at index 1, TK9 moves from 2 to 0,
    // TXD moves from 4 to 3, and TK16 has no place on the new package.
    const char* const oldLabels[] = {"VDD", "P1.0/TK8", "P1.1/TK9", "P2.0/TK16", "P3.1/TXD"};
    const char* const newLabels[] = {"P1.1/TK9", "P1.0/TK8", "GND", "P3.1/TXD", "P2.1/TK17"};
    for (int i = 0; i < 5; ++i) {
        before.pins[i] = PinInfo::fromLabel(oldLabels[i]);
        after.pins[i] = PinInfo::fromLabel(newLabels[i]);
    }
    ProjectRecord r;
    for (int n : {8, 9, 16})
        r.setChannelEnabled(n, true);
    r.setChannelAmount(3);
    r.setKeyMode(5);
    r.setComboPin(0, 0, 1); // TK8, TK9
    r.setComboPin(0, 1, 2);
    r.setComboPin(1, 0, 3); // TK16 is not on the new package
    r.setComboPin(1, 1, 1);
    r.setTxPin(4);
    // Group A (indices 1 and 2) becomes 1 and 0. Group B held TK16, so the whole group goes, even
    // its TK8 slot. The returned list names the channel first, then the group, with 1-based pin
    // numbers.
    const QStringList cleared = PinRemap::remap(r, before, after, "SOP8");
    EXPECT_EQ(r.comboPin(0, 0), 1);
    EXPECT_EQ(r.comboPin(0, 1), 0);
    EXPECT_FALSE(r.comboAssigned(1));
    EXPECT_EQ(r.comboPin(1, 1), ProjectRecord::None);
    EXPECT_EQ(r.txPin(), 3);
    EXPECT_EQ(cleared, QStringList({"按键TK16：新封装没有此通道",
                                    "组合按键B：引脚4(P2.0/TK16)、引脚2(P1.0/TK8)"}));
}

TEST_F(ProjectTest, SaveAsMakesACopy)
{
    ASSERT_TRUE(create(file("a.qxtk")));
    const QString title = project->windowTitle();
    project->record().setDscr(9);
    services.chooser.results.push_back(file("b.qxtk"));
    // Save as writes a copy. The project stays on a.qxtk with its title and lock, and the copy is
    // left unheld.
    ASSERT_TRUE(told(project->saveAs()));
    EXPECT_EQ(project->path(), file("a.qxtk"));
    EXPECT_EQ(project->windowTitle(), title);
    ProjectRecord copy;
    copy.fromBytes(readAll(file("b.qxtk")));
    EXPECT_EQ(copy.dscr(), 9);
    ProjectFile other;
    ProjectRecord r;
    EXPECT_NE(other.read(file("a.qxtk"), r), "") << "the project keeps its handle";
    EXPECT_EQ(other.read(file("b.qxtk"), r), "");
}

TEST_F(ProjectTest, SaveWithoutProjectRunsSaveAs)
{
    // With no project open, save goes through the chooser and writes a full 800-byte file, yet
    // leaves no project open.
    services.chooser.results.push_back(file("c.qxtk"));
    EXPECT_TRUE(project->save());
    EXPECT_EQ(readAll(file("c.qxtk")).size(), 800);
    EXPECT_FALSE(project->isOpen());
}

TEST_F(ProjectTest, SaveFailureIsReported)
{
    ASSERT_TRUE(create(file("a.qxtk")));
    // Another program holds the save-as target.
    ProjectFile other;
    ASSERT_EQ(other.write(file("b.qxtk"), ProjectRecord()), "");
    services.chooser.results.push_back(file("b.qxtk"));
    // The held target makes the save fail. The user gets the short save-failure text, while the
    // log gets the detailed open error under [ERROR].
    EXPECT_FALSE(told(project->saveAs()));
    EXPECT_EQ(said, QStringList{"保存文件失败"});
    EXPECT_TRUE(logText().contains("[ERROR] "));
    EXPECT_TRUE(logText().contains("文件打开失败 : " + file("b.qxtk")));
}

TEST_F(ProjectTest, OpenFailureKeepsThePreviousProject)
{
    ASSERT_TRUE(create(file("a.qxtk")));
    project->record().setDscr(77);
    services.chooser.results.push_back(file("missing.qxtk"));
    // A failed open must keep the previous project's path, its unsaved edits and its lock.
    EXPECT_FALSE(told(project->openProject()));
    EXPECT_EQ(project->path(), file("a.qxtk"));
    EXPECT_EQ(project->record().dscr(), 77);
    EXPECT_TRUE(project->holdsFile());
    EXPECT_EQ(said, QStringList{"文件打开失败 : " + file("missing.qxtk")});
    EXPECT_TRUE(logText().contains("[ERROR] "));

    // A second program cannot open the project this one holds, but a tool may read it.
    Project second(moduleDir, nullptr);
    // With false as the second argument, openPath reads without taking the lock, so it works on a
    // held file and leaves the copy unheld.
    EXPECT_FALSE(second.openPath(file("a.qxtk")));
    ASSERT_TRUE(second.openPath(file("a.qxtk"), false));
    EXPECT_FALSE(second.holdsFile());
    EXPECT_EQ(second.catalogue().currentModel(), "QXF1216");
}

TEST_F(ProjectTest, OpenOfUnknownModelSaysWhichFileIsMissing)
{
    ProjectRecord r;
    // The model named in the file has no device file. The open still succeeds and keeps that
    // model, the user is told the missing path (module folder, "Device/", model, "-", package,
    // ".dev"), and the file's link rate is announced.
    r.setModelName("QXF7777");
    r.setPackageName("SOP8");
    r.setLinkBaud(115200);
    writeBytes(file("old.qxtk"), r.toBytes());
    int shownBaud = 0;
    QObject::connect(project.get(), &Project::linkBaudShown, [&](int b) { shownBaud = b; });
    ASSERT_TRUE(told(project->openPath(file("old.qxtk"))));
    EXPECT_EQ(said, QStringList{"找不到文件：" + moduleDir + "Device/QXF7777-SOP8.dev"});
    EXPECT_EQ(project->catalogue().currentModel(), "QXF7777");
    EXPECT_EQ(shownBaud, 115200);
}

TEST_F(ProjectTest, LinkBaudIsStoredAndAnUnusableOneFromAFileIsNotTaken)
{
    int shownBaud = 0;
    QObject::connect(project.get(), &Project::linkBaudShown, [&](int b) { shownBaud = b; });
    // setLinkBaud writes the rate into the record as well, which is how a new project stores it on
    // disk.
    project->setLinkBaud(250000);
    EXPECT_EQ(project->record().linkBaud(), 250000);

    // A new project stores the link's rate, so opening it again keeps the link working.
    ASSERT_TRUE(create(file("new.qxtk")));
    ProjectRecord onDisk;
    onDisk.fromBytes(readAll(file("new.qxtk")));
    EXPECT_EQ(onDisk.linkBaud(), 250000);

    struct Case
    {
        const char* name;
        int32_t inFile;
        int expected;
    };
    // A rate of 0 or below in the file is not taken, so the current 250000 stays and is shown; a
    // positive rate is taken. Either way the next save writes the rate in use.
    for (const Case& c : {Case{"older file", 0, 250000}, Case{"negative", -9600, 250000},
                          Case{"usable rate", 115200, 115200}}) {
        SCOPED_TRACE(c.name);
        project->close();
        project->setLinkBaud(250000);
        ProjectRecord r;
        r.setModelName("QXF1216");
        r.setPackageName("SOP20");
        r.setLinkBaud(c.inFile);
        writeBytes(file("old.qxtk"), r.toBytes());
        shownBaud = 0;
        ASSERT_TRUE(told(project->openPath(file("old.qxtk"))));
        EXPECT_EQ(shownBaud, c.expected);
        EXPECT_EQ(project->linkBaud(), c.expected);
        EXPECT_EQ(project->record().linkBaud(), c.expected);
        ASSERT_TRUE(project->save());
        onDisk.fromBytes(readAll(file("old.qxtk")));
        EXPECT_EQ(onDisk.linkBaud(), c.expected) << "saving mends the older file";
    }
    project->close();
    // Closing keeps the last rate in the record, and setLinkBaud(0) is ignored.
    EXPECT_EQ(project->record().linkBaud(), 115200) << "a closed project keeps the link's rate";
    project->setLinkBaud(0);
    EXPECT_EQ(project->linkBaud(), 115200);
}

TEST_F(ProjectTest, NamesFromAFileCannotLeaveTheDeviceFolder)
{
    // A crafted project naming a file beside Device/ instead of in it.
    const QString module = file("module/");
    QDir().mkpath(module + "Device");
    writeBytes(module + "evil-A.dev", "[QXTouchLib]\r\nTKSUM=5\r\n");
    ProjectRecord r;
    // "../evil" with package "A" makes Device/../evil-A.dev, which resolves to the file written
    // above. The open must not read it: tkSum stays 21, and the unresolved path is reported as not
    // found.
    r.setModelName("../evil");
    r.setPackageName("A");
    writeBytes(file("crafted.qxtk"), r.toBytes());

    Project other(module, nullptr);
    ASSERT_TRUE(told(other.openPath(file("crafted.qxtk"))));
    EXPECT_EQ(other.chip().tkSum, 21) << "nothing read";
    EXPECT_EQ(said, QStringList{"找不到文件：" + module + "Device/../evil-A.dev"});
}

TEST_F(ProjectTest, CloseResetsAndReleases)
{
    ASSERT_TRUE(create(file("a.qxtk")));
    project->record().setChannelEnabled(3, true);
    // Close releases the lock, restores the plain title and device defaults, and empties the
    // combination slots (999), so another object can read the file afterwards.
    project->close();
    EXPECT_FALSE(project->isOpen());
    EXPECT_FALSE(project->holdsFile());
    EXPECT_EQ(project->windowTitle(), "Quillon V2.0.1.0");
    EXPECT_EQ(shownTitle, "Quillon V2.0.1.0");
    EXPECT_FALSE(project->record().channelEnabled(3));
    EXPECT_EQ(project->record().fosc(), 8) << "device defaults again";
    EXPECT_EQ(project->record().comboPin(0, 0), 999);
    ProjectFile other;
    ProjectRecord r;
    EXPECT_EQ(other.read(file("a.qxtk"), r), "");
}

TEST_F(ProjectTest, EditsNeedAnOpenProject)
{
    // Both commands refuse with the same please-open text before a project exists.
    EXPECT_FALSE(told(project->edit(ProjectRules::DscrRow, 3)).ok());
    EXPECT_FALSE(told(project->selectModel("QXF3032")).ok());
    EXPECT_EQ(said, (QStringList{"请新建或打开一个工程", "请新建或打开一个工程"}));
    ASSERT_TRUE(create(file("a.qxtk")));
    EXPECT_TRUE(told(project->edit(ProjectRules::DscrRow, 3)).ok());
    // 300 is outside DSCR's 0..255, so the edit is refused with the range text and the earlier
    // value 3 stays.
    EXPECT_FALSE(told(project->edit(ProjectRules::DscrRow, 300)).ok());
    EXPECT_EQ(said.last(), "DSCR设置范围：（0~255）");
    EXPECT_TRUE(services.prompt.shown.isEmpty()) << "the window that edits shows the texts";
    EXPECT_EQ(project->record().dscr(), 3);

    // Changing the model takes its first package and loads its defaults, such as fosc 16.
    ASSERT_TRUE(told(project->selectModel("QXF3032")).ok());
    EXPECT_EQ(project->catalogue().currentPackage(), "LQFP32");
    EXPECT_EQ(project->record().fosc(), 16) << "the new model's defaults";
}

} // namespace
