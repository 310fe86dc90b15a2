// The interface language: the decision from the stored choice and the desktop's languages,
// and the catalogue it installs.
#include "platform/UiLanguage.h"
#include "tests/common/TestApplication.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(UiLanguage, ChoiceWinsOverTheDesktop)
{
    struct Case
    {
        const char* what;
        QString choice;
        QStringList uiLanguages; // as QLocale::system().uiLanguages() gives them
        QString expected;
    };
    const Case cases[] = {
        {"mainland Chinese desktop", {}, {"zh-CN", "zh"}, "zh"},
        {"Taiwanese desktop", {}, {"zh-TW", "zh-Hant-TW"}, "zh"},
        {"underscore form", {}, {"zh_CN"}, "zh"},
        {"American desktop", {}, {"en-US", "en"}, "en"},
        {"German desktop", {}, {"de-DE", "de"}, "en"},
        {"C locale", {}, {"C"}, "en"},
        {"no languages at all", {}, {}, "en"},
        {"German first, Chinese second", {}, {"de-DE", "zh-CN"}, "zh"},
        {"English first, Chinese second", {}, {"en-GB", "zh-CN"}, "en"},
        {"English chosen on a Chinese desktop", "en", {"zh-CN"}, "en"},
        {"Chinese chosen on an English desktop", "zh", {"en-US"}, "zh"},
        {"an unknown stored value follows the desktop", "fr", {"zh-CN"}, "zh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UiLanguage::decide(c.choice, c.uiLanguages), c.expected);
    }
}

TEST(UiLanguage, InstallsTheEnglishCatalogueOrStaysChinese)
{
    ensureApplication();
    QCoreApplication& app = *QCoreApplication::instance();
    const char* known = "新建工程";
    EXPECT_EQ(UiLanguage::current(), "zh");

    // English chosen, but the bundle lacks the catalogue: Chinese, and the reason is kept.
    QTemporaryDir empty;
    EXPECT_EQ(UiLanguage::install(app, "en", empty.path()), "zh");
    EXPECT_EQ(UiLanguage::current(), "zh");
    EXPECT_TRUE(UiLanguage::problem().contains(empty.path() + "/quillon_en.qm"))
        << UiLanguage::problem().toStdString();
    EXPECT_EQ(QCoreApplication::translate("ResourceSet", known), QString::fromUtf8(known));

    // Chinese chosen: nothing of ours is installed.
    const QString bundle = QStringLiteral(QUILLON_BUNDLE_DIR "/Dll");
    EXPECT_EQ(UiLanguage::install(app, "zh", bundle), "zh");
    EXPECT_TRUE(UiLanguage::problem().isEmpty());
    EXPECT_EQ(QCoreApplication::translate("ResourceSet", known), QString::fromUtf8(known));

    // English from the built catalogue.
    EXPECT_EQ(UiLanguage::install(app, "en", bundle), "en");
    EXPECT_EQ(UiLanguage::current(), "en");
    EXPECT_TRUE(UiLanguage::problem().isEmpty());
    EXPECT_EQ(QCoreApplication::translate("ResourceSet", known), "New Project");

    // A later decision replaces the texts installed before.
    EXPECT_EQ(UiLanguage::install(app, "zh", bundle), "zh");
    EXPECT_EQ(QCoreApplication::translate("ResourceSet", known), QString::fromUtf8(known));
}

} // namespace
