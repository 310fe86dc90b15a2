// The once-per-days update check against a web page served on 127.0.0.1.
#include "TinyHttpServer.h"
#include "support/PortDiscovery.h"
#include "support/ProfileFile.h"
#include "support/QXSupport.h"
#include "tests/common/TestFolders.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <future>
#include <gtest/gtest.h>

namespace {

// Today's local date moved back by whole days of 86400 seconds, in the zero-padded form
// "%Y/%m/%d"; a negative count gives a future date. Other tests store "2017/3/6" unpadded, so both
// forms must be read.
std::string dateDaysAgo(int days)
{
    const std::time_t then = std::time(nullptr) - static_cast<std::time_t>(days) * 86400;
    std::tm local{};
    ::localtime_r(&then, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d", &local);
    return text;
}

const std::string kPage = "<html><body><p>Latest: Quillon V2.1.0.0</p>\r\n"
                          "<p>Older: Quillon V1.0.0.0</p></body></html>\r\n";

// A check with its settings file, its profile and scripted answers to the questions.
class UpdateCheck : public ::testing::Test
{
protected:
    TestFolders folders;
    CQXSupport support;
    // Every question put to the user, in order.
    std::vector<std::string> questions;
    // Scripted answers, used front first; once they run out, every question is answered no.
    std::vector<bool> answers;
    // Each address the check asked to open.
    std::vector<std::string> opened;

    void SetUp() override
    {
        // The settings file set.dll is looked up in this folder.
        support.SetModuleFolder(folders.root().string());
        // The first hook records and answers questions, the second records opened addresses, and
        // the third is left empty.
        support.SetUpdateHooks({[this](const std::string& question) {
                                    questions.push_back(question);
                                    const bool yes = !answers.empty() && answers.front();
                                    if (!answers.empty())
                                        answers.erase(answers.begin());
                                    return yes;
                                },
                                [this](const std::string& address) { opened.push_back(address); },
                                {}});
    }

    void writeSettings(int checkVersion, const std::string& checkUrl,
                       const std::string& version = "2.0.1.0")
    {
        QXProfileFile settings((folders.root() / "set.dll").string());
        // 0 turns the check off.
        settings.setInt("SET", "CheckVersion", checkVersion);
        settings.setString("SET", "WndTxt", "Quillon");
        settings.setString("SET", "Version", version);
        settings.setString("SET", "CK_URL", checkUrl);
        // The address expected in `opened` when a download is accepted.
        settings.setString("SET", "DL_URL", "https://example.invalid/download");
        // The file is written fresh without load(); a fatal failure here only ends this helper,
        // not the test.
        ASSERT_TRUE(settings.save());
    }
    void writeProfile(const std::string& lastTime, int checkDays)
    {
        // The profile at qxSettingsPath(), where the check keeps LastTime and CheckDays.
        QXProfileFile profile(qxSettingsPath());
        profile.setString("SET", "LastTime", lastTime);
        profile.setInt("SET", "CheckDays", checkDays);
        ASSERT_TRUE(profile.save());
    }
    QXProfileFile profile() const
    {
        QXProfileFile file(qxSettingsPath());
        // The load result is ignored: a missing profile reads as empty, so contains() is false for
        // it.
        file.load();
        return file;
    }
    // Runs the thread procedure on this thread, so the check is finished when it returns; in these
    // tests it returns 0 only when the download was accepted.
    unsigned check() { return CQXSupport::CheckVersionThreadProc(&support); }
};

TEST_F(UpdateCheck, DisabledCheckFetchesNothing)
{
    TinyHttpServer server(kPage);
    writeSettings(0, server.url());
    // The check returns 1 with no request made and LastTime left unwritten.
    EXPECT_EQ(check(), 1u);
    EXPECT_EQ(server.requests(), 0);
    EXPECT_FALSE(profile().contains("SET", "LastTime"));
}

TEST_F(UpdateCheck, FirstCheckRunsAtOnceAndSameVersionStaysQuiet)
{
    TinyHttpServer server(kPage);
    // No profile exists yet, so no LastTime holds the check back.
    writeSettings(1, server.url(), "2.1.0.0"); // the first occurrence of "Quillon V"
    EXPECT_EQ(check(), 1u);
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(questions.empty());
    // Even with nothing to offer, the day of the check is stored.
    EXPECT_EQ(profile().getString("SET", "LastTime"), dateDaysAgo(0));
}

struct DaysCase
{
    int daysAgo;
    int checkDays;
    bool fetches;
};

TEST_F(UpdateCheck, ChecksOnlyOnceTheDaysHavePassed)
{
    TinyHttpServer server(kPage);
    writeSettings(1, server.url(), "2.1.0.0");
    // The check runs once at least checkDays full days have passed: 6 of 7 waits, 7 of 7 checks,
    // and a LastTime 3 days in the future also waits.
    const DaysCase cases[] = {{6, 7, false}, {7, 7, true},   {0, 1, false},
                              {1, 1, true},  {-3, 1, false}, {400, 1, true}};
    for (const DaysCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.daysAgo << " days ago, every " << c.checkDays);
        const std::string lastTime = dateDaysAgo(c.daysAgo);
        writeProfile(lastTime, c.checkDays);
        // All cases share one server, so requests are counted from the total before each case.
        const int before = server.requests();
        check();
        EXPECT_EQ(server.requests() - before, c.fetches ? 1 : 0);
        // LastTime moves to today only when a fetch happened.
        EXPECT_EQ(profile().getString("SET", "LastTime"), c.fetches ? dateDaysAgo(0) : lastTime);
    }
}

TEST_F(UpdateCheck, NewerVersionOffersTheDownloadPage)
{
    TinyHttpServer server(kPage);
    writeSettings(1, server.url());
    // Yes to the download question.
    answers = {true};
    EXPECT_EQ(check(), 0u);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "  当前版本:            2.0.1.0\n"
                            "  官网版本:            2.1.0.0\n\n"
                            "是否去官网下载最新版本软件？");
    // Agreeing opens DL_URL, and the check returns 0.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.invalid/download"}));
    // CheckDays reads as 1, whether it is absent or was written.
    EXPECT_EQ(profile().getInt("SET", "CheckDays", 1), 1);
}

TEST_F(UpdateCheck, DecliningAsksHowOftenToRemind)
{
    TinyHttpServer server(kPage);
    writeSettings(1, server.url());
    const std::pair<bool, int> cases[] = {{true, 7}, {false, 1}};
    for (const auto& [weekly, days] : cases) {
        SCOPED_TRACE(weekly);
        // An old LastTime, so each round fetches again.
        writeProfile("2017/3/6", 1);
        questions.clear();
        // No to the download, then the reminder question is answered with `weekly`.
        answers = {false, weekly};
        EXPECT_EQ(check(), 1u);
        ASSERT_EQ(questions.size(), 2u);
        EXPECT_EQ(questions[1], "默认设置为每天都提醒，是否设置成一周后再提醒？");
        EXPECT_TRUE(opened.empty());
        // A weekly reminder stores 7, a daily one 1.
        EXPECT_EQ(profile().getInt("SET", "CheckDays", 0), days);
    }
}

TEST_F(UpdateCheck, QuestionsAreAskedInTheProgramsLanguage)
{
    // The English text names the versions the other way round; a version that looks like a
    // placeholder is shown as it is.
    TinyHttpServer server("Quillon V%1.%s.0");
    writeSettings(1, server.url());
    QXUpdateHooks hooks;
    // This hook always answers no, so both questions are asked.
    hooks.askYesNo = [this](const std::string& question) {
        questions.push_back(question);
        return false;
    };
    hooks.translate = [](const char* text) {
        const std::string source = text;
        if (source.find("官网版本") != std::string::npos)
            return std::string("Published: %2, yours: %1. Download it?");
        if (source.find("一周后") != std::string::npos)
            return std::string("Remind me in a week?");
        return source;
    };
    support.SetUpdateHooks(hooks);
    EXPECT_EQ(check(), 1u);
    // The published version is put in as text, and its own "%1" is not replaced again.
    EXPECT_EQ(questions,
              (std::vector<std::string>{"Published: %1.%s.0, yours: 2.0.1.0. Download it?",
                                        "Remind me in a week?"}));
}

TEST_F(UpdateCheck, VersionComparisonIsExact)
{
    // Same length, differing only in case: a different version.
    TinyHttpServer server("Quillon Vabc");
    // "ABC" against the page's "abc": the same length, differing only in the case of the letters.
    writeSettings(1, server.url(), "ABC");
    EXPECT_EQ(check(), 1u);
    ASSERT_EQ(questions.size(), 2u); // asked, declined, asked about reminders
    // The question shows the published version as the page wrote it, in lower case.
    EXPECT_NE(questions[0].find("官网版本:            abc"), std::string::npos);
}

TEST_F(UpdateCheck, FailuresEndQuietly)
{
    struct Case
    {
        const char* what;
        std::string page;
        int status;
        bool serverUp;
        std::string lastTime;
        bool writesLastTime;
    };
    // With no usable page, no question is asked; LastTime still moves to today when the stored
    // date could be read, and stays as written when it cannot be parsed or names no real day, as
    // February 30.
    const Case cases[] = {
        {"page without the key", "<html>nothing here</html>", 200, true, "2017/3/6", true},
        {"server error page", "Internal error", 500, true, "2017/3/6", true},
        {"missing page that names a version", kPage, 404, true, "2017/3/6", true},
        {"server error that names a version", kPage, 503, true, "2017/3/6", true},
        {"no content", kPage, 204, true, "2017/3/6", true},
        {"nobody listening", "", 200, false, "2017/3/6", true},
        {"unparsable LastTime", kPage, 200, true, "last tuesday", false},
        {"impossible LastTime", kPage, 200, true, "2017/2/30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own server, so the url it writes is its own.
        auto server = std::make_unique<TinyHttpServer>(c.page, c.status);
        writeSettings(1, server->url());
        writeProfile(c.lastTime, 1);
        if (!c.serverUp)
            server.reset(); // the address no longer answers when the check runs
        EXPECT_EQ(check(), 1u);
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(profile().getString("SET", "LastTime"),
                  c.writesLastTime ? dateDaysAgo(0) : c.lastTime);
    }
}

TEST_F(UpdateCheck, LocalFilesAreNeverRead)
{
    const std::filesystem::path page = folders.root() / "page.html";
    {
        // The stream closes at the end of the block, before the check could read the file.
        std::ofstream(page) << kPage;
    }
    writeSettings(1, "file://" + page.string());
    EXPECT_EQ(check(), 1u);
    EXPECT_TRUE(questions.empty());
}

TEST_F(UpdateCheck, WebCheckVersionReturnsAtOnceAndAsksFromItsOwnThread)
{
    TinyHttpServer server(kPage);
    writeSettings(1, server.url());
    // The asking thread fulfils the promise with its own id.
    std::promise<std::thread::id> asked;
    // This replaces the fixture's hooks: the ask hook fulfils the promise, and the other two are
    // empty.
    support.SetUpdateHooks({[&asked](const std::string&) {
                                asked.set_value(std::this_thread::get_id());
                                return true;
                            },
                            {},
                            {}});
    // This call must return before the question is asked.
    support.WebCheckVersion();
    std::future<std::thread::id> askedBy = asked.get_future();
    // The check runs in the background, so the wait is bounded and fails rather than hangs.
    ASSERT_EQ(askedBy.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The question must come from a thread other than the test's own.
    EXPECT_NE(askedBy.get(), std::this_thread::get_id());
}

} // namespace
