// The library's own files: its log, the caption from "set.dll" and the INI layer under both.
#include "Unprivileged.h"
#include "support/ProfileFile.h"
#include "support/QXSupport.h"
#include "tests/common/TestFolders.h"

#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads in binary so the "\r\n" endings the log and profile write reach the tests unchanged; a
// file that cannot be opened gives an empty string.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text)
{
    // Binary mode keeps "\r\n" as written; the temporary stream closes at the end of the
    // statement, so the file is complete before the code under test opens it.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ModuleFolder, IsTheExecutablesFolderWithATrailingSlash)
{
    CQXSupport support;
    // /proc/self/exe links to the running test binary; cutting after its last '/' gives the
    // expected folder, e.g. "/build/tests/run_tests" becomes "/build/tests/".
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(support.GetModuleFilePath(), exe.substr(0, exe.rfind('/') + 1));
    // A folder given without a trailing slash comes back with one appended.
    support.SetModuleFolder("/opt/quillon");
    EXPECT_EQ(support.GetModuleFilePath(), "/opt/quillon/");
    // A null handle falls back to the executable's folder rather than keeping the folder set just
    // before.
    support.SetModuleHandle(nullptr);
    EXPECT_EQ(support.GetModuleFilePath(), exe.substr(0, exe.rfind('/') + 1));
    // None of these calls records an error.
    EXPECT_EQ(support.GetLastErrorMsg(), "");
}

TEST(ModuleFolder, FollowsALoadedLibrary)
{
    // The library itself: its handle names the folder it was loaded from.
    Dl_info info{};
    // dladdr finds the file that holds CheckVersionThreadProc, so the handle below belongs to the
    // library rather than to the test binary.
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&CQXSupport::CheckVersionThreadProc), &info), 0);
    // RTLD_NOLOAD only hands back a handle to a file already loaded; it still counts as a
    // reference, hence the dlclose at the end.
    void* handle = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    CQXSupport support;
    support.SetModuleHandle(handle);
    const std::string path = fs::canonical(info.dli_fname).string();
    // Both sides go through fs::canonical so symlinks in either path don't matter; canonical drops
    // the trailing slash GetModuleFilePath returns, so it is put back before comparing.
    EXPECT_EQ(fs::canonical(support.GetModuleFilePath()).string() + "/",
              path.substr(0, path.rfind('/') + 1));
    ::dlclose(handle);
}

TEST(SupportLog, AppendsTimeStampedLinesBesideTheModule)
{
    TestFolders folders;
    // The earlier line must survive: the log is appended to, not rewritten.
    writeFile(folders.root() / "QXSupport.txt", "earlier line\r\n");
    CQXSupport support;
    support.SetModuleFolder(folders.root().string());
    // Arguments are printf-formatted, so "open COM%d at %u" with 3 and 115200 becomes "open COM3
    // at 115200".
    support.LOG("open COM%d at %u", 3, 115200u);
    support.LOG("%s", "closed");
    const std::string text = fileText(folders.root() / "QXSupport.txt");
    const std::regex lines("earlier line\r\n"
                           "\\d\\d:\\d\\d:\\d\\d <--> open COM3 at 115200\r\n"
                           "\\d\\d:\\d\\d:\\d\\d <--> closed\r\n");
    // regex_match must cover the whole file, so any extra line, or a line ending other than
    // "\r\n", fails the test.
    EXPECT_TRUE(std::regex_match(text, lines)) << text;
}

TEST(SupportLog, SetLogNameChoosesTheFileAndLongMessagesAreCut)
{
    TestFolders folders;
    CQXSupport support;
    support.SetModuleFolder(folders.root().string());
    const fs::path log = folders.root() / "mine.log";
    // A full path replaces the default QXSupport.txt in the module folder, which must then never
    // be created.
    support.SetLogName(log.string());
    // Three-byte characters: the cut must not leave half a character behind.
    std::string message;
    // 600 characters of three bytes each make 1800 bytes, well over the cut.
    for (int i = 0; i < 600; ++i)
        message += "通";
    support.LOG("%s", message.c_str());
    EXPECT_FALSE(fs::exists(folders.root() / "QXSupport.txt"));
    const std::string text = fileText(log);
    // The 14 bytes skipped are the time stamp and its separator; the 2 further bytes dropped from
    // the length are the closing "\r\n".
    const std::string body = text.substr(14, text.size() - 16); // after "HH:MM:SS <--> "
    // 1023 is a multiple of 3, so the cut keeps exactly 341 whole characters; one more byte would
    // split the 342nd.
    EXPECT_EQ(body.size(), 1023u / 3 * 3);
    // What is kept is the start of the message.
    EXPECT_EQ(body, message.substr(0, body.size()));
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(SupportLog, UnwritableLogIsSilent)
{
    CQXSupport support;
    // The folder does not exist, so the log cannot be opened; LOG must return without throwing and
    // without creating the folder.
    support.SetLogName("/nonexistent-folder/QXSupport.txt");
    support.LOG("nothing %d", 1);
    EXPECT_FALSE(fs::exists("/nonexistent-folder"));
}

TEST(Caption, ComesFromTheSettingsFileBesideTheModule)
{
    TestFolders folders;
    CQXSupport support;
    support.SetModuleFolder(folders.root().string());
    // Without set.dll the caption is just the empty window text, " V" and an empty version.
    EXPECT_EQ(support.GetWndTxt(), " V");
    // The file starts with a UTF-8 byte-order mark, spells the key in lower case, puts spaces
    // around "=" and quotes the version; the caption shows all four are handled.
    writeFile(folders.root() / "set.dll",
              "\xEF\xBB\xBF[set]\r\nwndtxt = Quillon\r\nVersion=\"2.0.1.0\"\r\nCheckVersion=1\r\n");
    EXPECT_EQ(support.GetWndTxt(), "Quillon V2.0.1.0");
}

TEST(ProfileFile, ReadsWithPrivateProfileRules)
{
    TestFolders folders;
    const fs::path path = folders.root() / "p.ini";
    writeFile(path, "; comment\r\n"
                    "[Other]\r\nKey=other\r\n"
                    "[ SET ]\r\n"
                    "  Name  =  spaced value  \r\n"
                    "Quoted=\"  kept  \"\r\n"
                    "Single='x'\r\n"
                    "Number=42abc\r\n"
                    "Negative=-7\r\n"
                    "Word=abc\r\n"
                    "Empty=\r\n"
                    "Equals=a=b\r\n"
                    "Name=second\r\n");
    // load() must succeed before any value is read.
    QXProfileFile file(path.string());
    ASSERT_TRUE(file.load());
    struct Case
    {
        const char* key;
        const char* value;
    };
    // "name" finds "Name" under "[ SET ]" asked for as "set": sections and keys match without
    // case, and spaces inside the brackets are trimmed. Values are trimmed outside quotes, quotes
    // of either kind are removed, and only the first "=" splits a line.
    const Case strings[] = {{"name", "spaced value"}, {"Quoted", "  kept  "},
                            {"Single", "x"},          {"Empty", ""},
                            {"Equals", "a=b"},        {"Key", "(none)"}};
    for (const Case& c : strings) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(file.getString("set", c.key, "(none)"), c.value);
    }
    // Leading digits are read and the rest ignored: "42abc" gives 42.
    EXPECT_EQ(file.getInt("SET", "Number", 5), 42);
    EXPECT_EQ(file.getInt("SET", "Negative", 5), -7);
    EXPECT_EQ(file.getInt("SET", "Word", 5), 0);    // present but not a number
    EXPECT_EQ(file.getInt("SET", "Missing", 5), 5); // absent
    // A missing section also gives the default.
    EXPECT_EQ(file.getInt("Nowhere", "Number", 5), 5);
    EXPECT_EQ(file.getString("Other", "Key"), "other");
    // [SET] holds nine key lines, eight names plus the repeated Name, and keys() lists the repeat
    // too.
    EXPECT_EQ(file.keys("SET").size(), 9u); // "Name" twice: the first one counts
}

TEST(ProfileFile, WritingKeepsEveryOtherLine)
{
    TestFolders folders;
    const fs::path path = folders.root() / "p.ini";
    // "\n" endings, a comment line and a blank line are all expected back unchanged.
    writeFile(path, "; keep me\n[SET]\nLastTime=2017/3/6\n\n[Ports]\nusb-a=3\n");
    QXProfileFile file(path.string());
    ASSERT_TRUE(file.load());
    // Lookup ignores case, but the saved line keeps the file's own spelling "LastTime".
    file.setString("set", "lasttime", "2026/12/12");
    // A new key goes at the end of its section, before the blank line that closes it.
    file.setInt("SET", "CheckDays", 7);
    // A new section is appended after a blank line at the end of the file.
    file.setInt("New", "Key", 1);
    ASSERT_TRUE(file.save());
    EXPECT_EQ(fileText(path), "; keep me\n[SET]\nLastTime=2026/12/12\nCheckDays=7\n\n"
                              "[Ports]\nusb-a=3\n\n[New]\nKey=1\n");
    // Nothing left beside it from the temporary file.
    for (const fs::directory_entry& entry : fs::directory_iterator(folders.root()))
        EXPECT_EQ(entry.path().filename().string().rfind("p.ini.", 0), std::string::npos);
}

TEST(ProfileFile, UnreadableFileIsNeverOverwritten)
{
    enum Fault
    {
        UpdateClaimedSuccess = 1,
        FileChanged = 2
    };
    // The body runs as an unprivileged user, because root would read the file despite perms::none;
    // the codes returned are spelled out in the failure message below.
    const int result = runUnprivileged([] {
        TestFolders folders;
        const fs::path path = folders.root() / "p.ini";
        writeFile(path, "[SET]\nCheckDays=7\n");
        fs::permissions(path, fs::perms::none);
        // update loads, applies the change and saves; with the file unreadable it must report
        // failure instead of saving a file that holds only the new key.
        if (QXProfileFile::update(path.string(), [](QXProfileFile& file) {
                file.setString("SET", "LastTime", "2026/1/1");
            }))
            return int(UpdateClaimedSuccess);
        // Permissions are restored so the file can be read back for comparison.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        return fileText(path) == "[SET]\nCheckDays=7\n" ? 0 : int(FileChanged);
    });
    EXPECT_EQ(result, 0) << "1: the update claimed success, 2: the file changed, "
                            "100: could not run as an unprivileged user";
}

TEST(ProfileFile, ConcurrentUpdatesLoseNothing)
{
    TestFolders folders;
    const std::string path = (folders.root() / "config/p.ini").string();
    std::vector<std::thread> writers;
    // Four threads of 25 updates each, every key unique ("w0_0" to "w3_24"), so 100 keys must
    // remain.
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&path, t] {
            for (int i = 0; i < 25; ++i) {
                // Appended piece by piece: "w" + std::string draws a false -Wrestrict
                // from GCC 12 in optimised builds.
                std::string key = "w";
                key.append(std::to_string(t)).append("_").append(std::to_string(i));
                // Each update reads, changes and writes the whole file; if two updates
                // interleaved, the later save would drop the other's key and the count of 100
                // would fall short.
                QXProfileFile::update(path, [&](QXProfileFile& file) { file.setInt("K", key, i); });
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    QXProfileFile file(path);
    ASSERT_TRUE(file.load());
    EXPECT_EQ(file.keys("K").size(), 100u);
}

} // namespace
