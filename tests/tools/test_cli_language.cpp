// quillon-cli speaks the language of the profile's choice, else the desktop's, from its
// first message on.
#include "tests/common/CliFixture.h"

#include <QDir>
#include <QFile>

namespace {

class CliLanguage : public CliFixture
{
protected:
    // The profile the program reads ("Settings"/"Language"); empty: no choice stored.
    static void storeChoice(const QString& choice)
    {
        const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/vornatek";
        QDir().mkpath(folder);
        QFile profile(folder + "/Quillon.conf");
        // Truncate empties any profile left by the previous case, so an empty choice leaves an
        // empty file rather than the last Language.
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (!choice.isEmpty())
            profile.write("[Settings]\nLanguage=" + choice.toUtf8() + "\n");
    }
};

TEST_F(CliLanguage, ProfileChoiceWinsOverTheDesktop)
{
    struct Case
    {
        const char* choice;
        const char* desktop; // LANGUAGE
        const char* says;
    };
    // In the first two cases the stored choice overrides a desktop LANGUAGE in the other language;
    // in the last two no choice is stored and LANGUAGE decides.
    const Case cases[] = {
        {"en", "zh_CN", "Opening the file failed: "},
        {"zh", "en_US", "打开文件失败: "},
        {"", "en_US", "Opening the file failed: "},
        {"", "zh_CN", "打开文件失败: "},
    };
    // LANGUAGE is saved here and put back at the end because qputenv changes it for the whole test
    // process.
    const QByteArray before = qgetenv("LANGUAGE");
    const QString missing = QDir::temp().filePath("quillon-no-such-file.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " on " + c.desktop);
        storeChoice(QString::fromLatin1(c.choice));
        qputenv("LANGUAGE", c.desktop);
        // Replaying a file that does not exist exits 1, and its first message is the translated
        // text followed by the path.
        EXPECT_EQ(run({"replay", missing}), 1);
        EXPECT_EQ(err.trimmed(), QString::fromUtf8(c.says) + missing);
    }
    qputenv("LANGUAGE", before);
}

} // namespace
