/*
 * Runs the built quillon-cli executable as a separate process on saved .qxtk projects and checks
 * its exit code, its output and the files it writes. The fixture builds a module folder in a
 * temporary directory, so the tool finds Device and Demo beside itself. Each test saves a project
 * with ProjectFile, calls run, then inspects standard output, standard error and the generated
 * folder, which is named after the project file without its extension.
 */
#include "tuning/ProjectFile.h"
#include "tuning/ProjectRecord.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kSource = QStringLiteral(QUILLON_SOURCE_DIR);
const QString kBundle = QStringLiteral(QUILLON_BUNDLE_DIR);
const QString kDemo = QStringLiteral("QXF3032_Touch_Library_Code V3.0.1.0");

// quillon-cli finds Device/ and Demo/ beside itself, so it runs from a copy in a module
// folder of our own: the test chip's device file and the shipped demo projects.
class CliGenerate : public ::testing::Test
{
protected:
    // Only the golden QXF3032-SOP16 device file is present, so a project for any other package
    // finds no device file, as the LQFP48 case below relies on.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        module = tmp.path() + "/module/";
        ASSERT_TRUE(QDir().mkpath(module + "Device"));
        ASSERT_TRUE(QFile::copy(kBundle + "/quillon-cli", module + "quillon-cli"));
        ASSERT_TRUE(QFile::link(kBundle + "/Dll", module + "Dll"));
        ASSERT_TRUE(QFile::link(kSource + "/runtime/Demo", module + "Demo"));
        ASSERT_TRUE(QFile::copy(kSource + "/tests/tuning/golden/QXF3032-SOP16.dev",
                                module + "Device/QXF3032-SOP16.dev"));
    }

    // writeCopy returns an empty string on success. The path is returned even after a failed save,
    // so the test goes on and fails at run.
    QString saveProject(const QString& name, const ProjectRecord& record)
    {
        ProjectFile file;
        const QString path = tmp.path() + "/" + name;
        EXPECT_EQ(file.writeCopy(path, record), QString());
        return path;
    }

    // The generate subcommand is always put first. A crashed or killed process gives -1, so it is
    // never mistaken for one of the tool's exit codes, and output is read only after the process
    // ends or the 60 seconds run out.
    int run(const QStringList& args)
    {
        QProcess p;
        p.setProgram(module + "quillon-cli");
        p.setArguments(QStringList("generate") + args);
        p.start();
        EXPECT_TRUE(p.waitForFinished(60000));
        out = QString::fromUtf8(p.readAllStandardOutput());
        err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QTemporaryDir tmp;
    QString module;
    QString out;
    QString err;
};

// Builds a minimal valid project with one enabled channel, TK2, whose finger value is 321, and a
// channel amount that matches it. Fosc 8 is written as SYSCLK_HSRC_DIV 2, which the test below
// checks.
ProjectRecord project(const QString& package)
{
    ProjectRecord r;
    r.setModelName("QXF3032");
    r.setPackageName(package);
    r.setFosc(8);
    r.setDscr(5);
    r.setRbs(4);
    r.setShortKeyTime(500);
    r.setOverZeroTime(1500);
    r.setOverLowTime(60);
    r.setTouchRatio(60);
    r.setNoTouchRatio(40);
    r.setTouchDebounce(3);
    r.setReleaseDebounce(3);
    r.setChannelEnabled(2, true);
    r.setChannelAmount(1);
    r.setFingerValue(2, 321);
    return r;
}

// Unset channels are written as 200, so TK2's 321 is the third array entry. The DSCR line keeps 17
// tabs between name and value. Standard output carries only the generated folder path.
TEST_F(CliGenerate, GeneratesFromASavedProject)
{
    const QString path = saveProject("Keys.qxtk", project("SOP16"));
    ASSERT_EQ(run({path}), 0) << err.toStdString();
    EXPECT_EQ(out.trimmed(), tmp.path() + "/Keys");
    QFile cfg(tmp.path() + "/Keys/" + kDemo + "/User/GENERALKEY_TOUCH_LIB_CFG.h");
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    const QByteArray text = cfg.readAll();
    EXPECT_TRUE(text.contains("#define QXTouchLib_DSCR" + QByteArray(17, '\t') + "5\r\n"));
    EXPECT_TRUE(text.contains("#define QXTouchLib_FINGER_THRESHOLD\t{200, 200, 321, 200,"));
    QFile sys(tmp.path() + "/Keys/" + kDemo + "/User/SYS_CFG.h");
    ASSERT_TRUE(sys.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sys.readAll().contains("#define SYSCLK_HSRC_DIV\t2\r\n"));
    // Run again: nothing to copy, same result.
    EXPECT_EQ(run({path}), 0) << err.toStdString();
}

// held.read keeps the project file held the way the program does while a project is open. The
// separate process must still read it and generate.
TEST_F(CliGenerate, RunsWhileTheProgramHoldsTheProject)
{
    const QString path = saveProject("Held.qxtk", project("SOP16"));
    ProjectFile held; // what the program keeps while the project is open
    ProjectRecord record;
    ASSERT_EQ(held.read(path, record), QString());
    ASSERT_TRUE(held.holds());
    EXPECT_EQ(run({path}), 0) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + "/Held/" + kDemo + "/User/SYS_CFG.h"));
}

// Without arguments the tool exits with 2 and its usage line. A missing file, a project with no
// enabled channel and a package without a device file each exit with 1 and their message on
// standard error. None of the refused projects leaves its output folder behind.
TEST_F(CliGenerate, FailuresExitNonZeroWithTheMessage)
{
    ProjectRecord none = project("SOP16");
    none.setChannelEnabled(2, false);
    none.setChannelAmount(0);
    struct Case
    {
        QStringList args;
        int code;
        QString message;
    };
    const Case cases[] = {
        {{}, 2, "usage: quillon-cli generate PROJECT.qxtk"},
        {{tmp.path() + "/missing.qxtk"}, 1, "文件打开失败"},
        {{saveProject("Empty.qxtk", none)}, 1, "请选择至少一个通道"},
        {{saveProject("Other.qxtk", project("LQFP48"))}, 1, "找不到文件："},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/Empty"));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/Other"));
}

} // namespace
