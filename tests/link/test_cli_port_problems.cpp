// quillon-cli says why a port that is there cannot be used: no permission, or held by another
// program. Real pseudo-terminals of the simulated target; the permission case runs the
// command as an unprivileged user.
#include "support/QXSupport.h"
#include "tools/qxsim/Simulator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class CliPortProblems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Folders an unprivileged user can read (the ports) and write (profile, output).
        ASSERT_EQ(::chmod(m_root.path().toLocal8Bit().constData(), 0755), 0);
        QDir(m_root.path()).mkpath("run");
        QDir(m_root.path()).mkpath("home");
        ::chmod(m_root.filePath("home").toLocal8Bit().constData(), 0777);
        qputenv("XDG_RUNTIME_DIR", m_root.filePath("run").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_root.filePath("home").toUtf8());
        qputenv("HOME", m_root.filePath("home").toUtf8());

        qxsim::SimConfig config;
        config.port = 0;
        config.format.channelTable = {1, 2};
        m_sim = std::make_unique<qxsim::Simulator>(config);
        std::string error;
        ASSERT_TRUE(m_sim->start(&error)) << error;
        for (const char* dir : {"run", "run/quillon", "run/quillon/ports"})
            ::chmod(m_root.filePath(dir).toLocal8Bit().constData(), 0755);
        m_device = QString::fromStdString(std::filesystem::read_symlink(m_sim->linkPath()));
    }

    // Runs `quillon-cli record` on the simulator's port, as `user` when given.
    int record(const QStringList& runAs = {})
    {
        const QString cli = QStringLiteral(QUILLON_BUNDLE_DIR "/quillon-cli");
        const QStringList args{"record", "--port", QString::number(m_sim->port()), "--seconds",
                               "1",      "--out",  m_root.filePath("home/run.csv")};
        QProcess process;
        if (runAs.isEmpty())
            process.start(cli, args);
        else
            process.start(runAs.first(), runAs.mid(1) + QStringList{cli} + args);
        EXPECT_TRUE(process.waitForFinished(20000));
        m_err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir m_root;
    std::unique_ptr<qxsim::Simulator> m_sim;
    QString m_device;
    QString m_err;
};

} // namespace

TEST_F(CliPortProblems, APortHeldByAnotherProgramIsBusyAndNamesIt)
{
    CQXSupport holder;
    ASSERT_TRUE(holder.OpenDevice(uint32_t(m_sim->port()), 115200));
    EXPECT_EQ(record(), 3);
    EXPECT_TRUE(m_err.contains(m_device + " 正被其他程序占用（")) << qPrintable(m_err);
    EXPECT_TRUE(m_err.contains(QStringLiteral("(pid %1)").arg(::getpid()))) << qPrintable(m_err);
    EXPECT_FALSE(QFile::exists(m_root.filePath("home/run.csv")));
}

TEST_F(CliPortProblems, AForbiddenPortTellsHowToGetPermission)
{
    const bool root = ::getuid() == 0;
    QStringList runAs;
    if (root) {
        if (QProcess::execute("setpriv", {"--version"}) != 0)
            GTEST_SKIP() << "setpriv is needed to run the command unprivileged";
        runAs = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    // Root owns the terminal: mode 0600 keeps the unprivileged user out (the owner, when the
    // test itself is unprivileged, by mode 0).
    ASSERT_EQ(::chmod(m_device.toLocal8Bit().constData(), root ? 0600 : 0000), 0);
    EXPECT_EQ(record(runAs), 3);
    EXPECT_TRUE(m_err.contains(QStringLiteral("无权访问 %1：请将当前用户加入 dialout 组（sudo "
                                              "usermod -aG dialout $USER），然后重新登录")
                                   .arg(m_device)))
        << qPrintable(m_err);
}
