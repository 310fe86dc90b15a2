/*
 * Exercises the header rewriter at two levels: rewriteLines and arrayValueText on in-memory data,
 * then rewriteFile and replaceLine on real files in a fresh temporary directory. The line cases
 * fix how a key is matched and how its line is rebuilt. The file cases fix that line endings
 * become CRLF and other bytes stay, that a second identical rewrite changes nothing, and that an
 * unchanged file keeps its time stamp. They also fix that failures come back as Result texts and
 * no prompt, with the old file left whole and no stray files beside it.
 */
#include "tests/common/RecordingServices.h"
#include "tuning/HeaderRewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// On failure it returns "<missing>" rather than an empty array, so a vanished file never equals an
// expected empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE inside a void helper only leaves the helper, so the calling test carries on after a
// failed open.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// name becomes the instantiated test's suffix through the lambda below, so it must be a valid
// gtest name: letters and digits only.
struct LineCase
{
    const char* name;
    QList<QByteArray> lines;
    QList<RewriteEntry> entries;
    QList<QByteArray> expected;
};

class RewriteLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(RewriteLines, GivesExpectedLines)
{
    QList<QByteArray> lines = GetParam().lines;
    HeaderRewriter::rewriteLines(lines, GetParam().entries);
    EXPECT_EQ(lines, GetParam().expected);
}

// Expected result of the DSCR entry: the key, 17 tabs and the value, with nothing of the old value
// or comment left.
const QByteArray kDscr17 = "#define QXTouchLib_DSCR" + QByteArray(17, '\t') + "20";

// Together the cases show that the whole matching line becomes key, tabs and value, even when it
// started with "//" or had no "#define". A key followed by more identifier characters, or the bare
// use ending in ';', does not match. Entries apply in order to lines already rewritten. CR and LF
// inside a value each become a space, and an empty key matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewriteLines,
    ::testing::Values(
        // The worked example: the old value and its comment are replaced by 17 tabs and 20.
        LineCase{"DscrWithComment",
                 {"#define QXTouchLib_DSCR   10   // sample clocks"},
                 {{"#define QXTouchLib_DSCR", 17, "20"}},
                 {kDscr17}},
        LineCase{"CommentedOutLineIsACandidate",
                 {"//#define QXTouchLib_DSCR 10"},
                 {{"#define QXTouchLib_DSCR", 17, "20"}},
                 {kDscr17}},
        LineCase{
            "KeyIsAPrefixOfALongerMacro",
            {"#define QXTouchLib_VD_EXTRA 1", "#define QXTouchLib_RBS 4"},
            {{"#define QXTouchLib_VD", 18, "2"}},
            {"#define QXTouchLib_VD" + QByteArray(18, '\t') + "2", "#define QXTouchLib_RBS 4"}},
        LineCase{"LineWithoutDefineKeepsItsKey",
                 {"x = QXTouchLib_DSCR;", "#define QXTouchLib_DSCR 1"},
                 {{"QXTouchLib_DSCR", 1, "7"}},
                 {"x = QXTouchLib_DSCR;", "QXTouchLib_DSCR\t7"}},
        LineCase{
            "PortLevelLinesNeverTouched",
            {"#define TouchUartDebugLib_TXD_PORT_Levelx 1",
             "#define TouchUartDebugLib_RXD_PORT_Levelx 0", "#define TouchUartDebugLib_TXD 5"},
            {{"#define TouchUartDebugLib_TXD", 1, "9"}, {"#define TouchUartDebugLib_RXD", 1, "9"}},
            {"#define TouchUartDebugLib_TXD_PORT_Levelx 1",
             "#define TouchUartDebugLib_RXD_PORT_Levelx 0", "#define TouchUartDebugLib_TXD\t9"}},
        LineCase{"LaterEntriesSeeTheReplacedLine",
                 {"#define A_MACRO 1"},
                 {{"#define A_MACRO", 1, "B_MACRO"}, {"B_MACRO", 2, "3"}},
                 {"B_MACRO\t\t3"}},
        LineCase{"ZeroTabsAndLineBreaksInValue",
                 {"#define QXTouchLib_FINGER_THRESHOLD {1}"},
                 {{"#define QXTouchLib_FINGER_THRESHOLD", 0, "\t{5,\r\n6}"}},
                 {"#define QXTouchLib_FINGER_THRESHOLD\t{5,  6}"}},
        LineCase{"EmptyKeyMatchesNothing", {"#define X 1"}, {{"", 1, "2"}}, {"#define X 1"}}),
    [](const auto& test) { return std::string(test.param.name); });

// The separator after a value depends on that value: 200, 100 and 101 get ", ", while 50, 99 and
// -1 get a comma and three spaces. The last value gets none, so one value gives "\t{42}" and none
// gives "\t{}".
TEST(ArrayValueText, SeparatorFollowsEachValue)
{
    struct Case
    {
        QList<int> values;
        QString text;
    };
    const Case cases[] = {
        {{200, 50, 7}, "\t{200, 50,   7}"},
        {{99, 100, 101}, "\t{99,   100, 101}"},
        {{42}, "\t{42}"},
        {{}, "\t{}"},
        {{-1, 0}, "\t{-1,   0}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeaderRewriter::arrayValueText(c.values), c.text) << c.text.toStdString();
}

// Each test gets its own temporary directory; ScopedServices records any prompt, so tests can
// check that the rewriter shows nothing itself.
class RewriteFile : public ::testing::Test
{
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
    ScopedServices services;
};

// Bare LF, CRLF and bare CR all end up as CRLF, a missing final break is added, blank lines stay
// and an empty file stays empty. The entry's key is in none of the inputs, so only the line-ending
// pass changes bytes, and rewriteFile still reports success.
TEST_F(RewriteFile, LineEndsBecomeCrLfAndOtherBytesStay)
{
    // A GBK comment (bytes above 0x7F) must survive byte for byte.
    const QByteArray gbk = "// \xb4\xa5\xc3\xfe\xb0\xb4\xbc\xfc";
    struct Case
    {
        QByteArray in;
        QByteArray out;
    };
    const Case cases[] = {
        {"a\nb", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\n\n", "a\r\n\r\n"},
        {"", ""},
        {gbk + "\n#define Y 2", gbk + "\r\n#define Y 2\r\n"},
    };
    for (const Case& c : cases) {
        writeAll(path("h.h"), c.in);
        EXPECT_TRUE(HeaderRewriter::rewriteFile({path("h.h"), {{"#define NOT_HERE", 1, "0"}}}));
        EXPECT_EQ(readAll(path("h.h")), c.out) << c.in.toStdString();
    }
    EXPECT_TRUE(services.prompt.shown.isEmpty());
}

// The second run must give identical bytes: each rewritten line still holds its key, so it is
// matched again and rebuilt to the same text.
TEST_F(RewriteFile, RewritesEveryMatchingLineOnce)
{
    writeAll(path("cfg.h"), "/* cfg */\n#define QXTouchLib_DSCR 10\n#define QXTouchLib_RBS 4\n");
    RewriteRequest request{
        path("cfg.h"),
        {{"#define QXTouchLib_DSCR", 17, "20"}, {"#define QXTouchLib_RBS", 17, "5"}}};
    ASSERT_TRUE(HeaderRewriter::rewriteFile(request));
    const QByteArray once = readAll(path("cfg.h"));
    EXPECT_EQ(once, "/* cfg */\r\n" + kDscr17 + "\r\n#define QXTouchLib_RBS" +
                        QByteArray(17, '\t') + "5\r\n");
    ASSERT_TRUE(HeaderRewriter::rewriteFile(request));
    EXPECT_EQ(readAll(path("cfg.h")), once);
}

TEST_F(RewriteFile, ReplaceLineSwapsTheWholeLine)
{
    writeAll(path("uart.h"), "#define TouchUartDebugLib_TXD_PORT_Levelx 1\n"
                             "#define TouchUartDebugLib_TXD_P0_1 // pin\n");
    // The "_PORT_Levelx" line is left alone while the whole other line, trailing comment included,
    // is replaced by the given text.
    ASSERT_TRUE(HeaderRewriter::replaceLine(path("uart.h"), "#define TouchUartDebugLib_TXD",
                                            "#define TouchUartDebugLib_TXD_P1_2"));
    EXPECT_EQ(readAll(path("uart.h")), "#define TouchUartDebugLib_TXD_PORT_Levelx 1\r\n"
                                       "#define TouchUartDebugLib_TXD_P1_2\r\n");
}

// The mtime is set three days back. Then one rewrite produces the same bytes (already one tab, "1"
// and CRLF) and one matches nothing; the stamp, compared to the second, must not move, so neither
// run may write the file.
TEST_F(RewriteFile, UnchangedFileKeepsItsTimeStamp)
{
    writeAll(path("same.h"), "#define X\t1\r\n");
    QFile f(path("same.h"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    ASSERT_TRUE(HeaderRewriter::rewriteFile({path("same.h"), {{"#define X", 1, "1"}}}));
    ASSERT_TRUE(HeaderRewriter::rewriteFile({path("same.h"), {{"#define Y", 1, "1"}}}));
    EXPECT_EQ(QFileInfo(path("same.h")).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
}

TEST_F(RewriteFile, MissingFileIsReportedAndNotCreated)
{
    // Both calls fail with the path followed by the open-failure text and show no prompt; the
    // checks below also require that no file is created.
    const Result rewritten = HeaderRewriter::rewriteFile({path("none.h"), {{"#define X", 1, "1"}}});
    const Result replaced = HeaderRewriter::replaceLine(path("none.h"), "#define X", "#define X 2");
    EXPECT_FALSE(rewritten);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(rewritten.texts() + replaced.texts(),
              QStringList({path("none.h") + "打开失败！", path("none.h") + "打开失败！"}));
    EXPECT_TRUE(services.prompt.shown.isEmpty()) << "the caller shows the texts";
    EXPECT_FALSE(QFile::exists(path("none.h")));
}

TEST_F(RewriteFile, FailedCreateKeepsTheOldFile)
{
    // A file-size limit makes every write beyond a few bytes fail, the way a full disk
    // does; the header must come out of it whole.
    const QByteArray original = "#define QXTouchLib_DSCR 10\r\n#define QXTouchLib_RBS 4\r\n";
    writeAll(path("cfg.h"), original);
    // SIGXFSZ is ignored so that going past the limit makes the write fail with an error instead
    // of killing the test process; the 16-byte limit is below the rewritten header's size.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Result ok =
        HeaderRewriter::rewriteFile({path("cfg.h"), {{"#define QXTouchLib_DSCR", 17, "20"}}});
    // Limit and handler are restored before any check, so gtest's own output is not cut short.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(ok);
    EXPECT_EQ(readAll(path("cfg.h")), original);
    EXPECT_EQ(ok.texts(), QStringList(path("cfg.h") + "创建失败！"));
    EXPECT_TRUE(services.prompt.shown.isEmpty());
    // Hidden files are listed too, so a leftover temporary file from the failed save would show
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList("cfg.h"));
}

} // namespace
