#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Runs the staged quillon-cli as a user would, with a scratch home of its own so a test
// never touches the machine's runtime or config folders. QUILLON_BUNDLE_DIR is set by
// quillon_test.
class CliFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static QTemporaryDir home;
        qputenv("XDG_RUNTIME_DIR", home.filePath("run").toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    }

    // The exit status, or -1 when the program crashed; its output lands in out and err.
    int run(const QStringList& args, int timeoutMs = 30000)
    {
        QProcess process;
        process.start(QStringLiteral(QUILLON_BUNDLE_DIR "/quillon-cli"), args);
        EXPECT_TRUE(process.waitForFinished(timeoutMs));
        out = QString::fromUtf8(process.readAllStandardOutput());
        err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString out, err;
};
