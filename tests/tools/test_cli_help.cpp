/*
 * Runs the built quillon-cli as a child process and checks how it answers requests for help, for
 * its version and for unknown commands, judging only the exit code and the text on its output and
 * error streams. The cli helper starts the program with the given arguments, waits for it, and
 * returns the exit code and both streams decoded as UTF-8 in a CliRun. Each test then feeds
 * argument lists to cli and looks for prefixes or substrings, never for the whole text.
 */
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace {

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun cli(const QStringList& args)
{
    QProcess p;
    // QUILLON_BUNDLE_DIR is joined to "/quillon-cli" at compile time, so the tests always run the
    // binary staged by the build.
    p.start(QStringLiteral(QUILLON_BUNDLE_DIR "/quillon-cli"), args);
    // The result of waitForFinished is not looked at; a run that takes over 10 s shows up only as
    // a wrong exit code or wrong text.
    p.waitForFinished(10000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// Every command explains itself, with an example and its exit statuses, however it is asked.
TEST(CliHelp, EveryCommandHasHelpWithAnExampleAndExitStatuses)
{
    // Five commands times three ways of asking gives fifteen runs, each failure labelled with its
    // argument list.
    for (const char* command : {"ports", "record", "replay", "generate", "analyze"}) {
        const QString name = QString::fromLatin1(command);
        for (const QStringList& args :
             {QStringList{name, "--help"}, QStringList{name, "-h"}, QStringList{"help", name}}) {
            const CliRun r = cli(args);
            EXPECT_EQ(r.exitCode, 0) << qPrintable(args.join(' '));
            EXPECT_TRUE(r.out.startsWith("usage: quillon-cli " + name)) << qPrintable(r.out);
            // The example must sit on its own line, indented two spaces and naming the same
            // command.
            EXPECT_TRUE(r.out.contains("example:\n  quillon-cli " + name)) << qPrintable(r.out);
            EXPECT_TRUE(r.out.contains("exit status: 0")) << qPrintable(r.out);
            // Help goes to standard output only, so the error stream must stay empty.
            EXPECT_TRUE(r.err.isEmpty()) << qPrintable(r.err);
        }
    }
}

// Help is asked for before a command looks at its arguments: nothing runs, nothing is written.
TEST(CliHelp, HelpWinsOverOtherArguments)
{
    // The port, duration and an output path in a folder that does not exist would make record fail
    // or wait if it acted on them; a clean exit 0 with its usage shows that a trailing --help is
    // handled first.
    const CliRun r =
        cli({"record", "--port", "99", "--seconds", "5", "--out", "/nonexistent/x.csv", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("usage: quillon-cli record"));
}

TEST(CliHelp, OverviewVersionAndUnknownCommands)
{
    struct Case
    {
        QStringList args;
        int exitCode;
        const char* expectOut;
        const char* expectErr;
    };
    // The overview is reached by --help and by a bare help. No arguments and an unknown command
    // both exit 2 with the usage on the error stream, the unknown name quoted first. Help for an
    // unknown command also exits 2 but prints its usage on standard output.
    const Case cases[] = {
        {{"--help"}, 0, "usage:\n  quillon-cli ports", ""},
        {{"help"}, 0, "usage:\n  quillon-cli ports", ""},
        {{"--version"}, 0, "quillon-cli " QUILLON_TEST_VERSION "\n", ""},
        {{"-V"}, 0, "quillon-cli " QUILLON_TEST_VERSION "\n", ""},
        {{}, 2, "", "usage:\n"},
        {{"frobnicate"}, 2, "", "quillon-cli: unknown command frobnicate\nusage:"},
        {{"help", "frobnicate"}, 2, "usage:", ""},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.expectOut))) << qPrintable(r.out);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.expectErr))) << qPrintable(r.err);
    }
}
