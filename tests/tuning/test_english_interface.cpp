#include "data/CLogFile.h"
#include "tests/common/RecordingServices.h"
#include "tests/tuning/PinViewDriving.h"
#include "tuning/PinLayout.h"
#include "tuning/Project.h"
#include "tuning/ui/COptionView.h"
#include "tuning/ui/CPropertiesWnd.h"
#include "tuning/ui/CTKTHRDlg.h"
#include "tuning/ui/CTKTHRWnd.h"
#include "tuning/ui/ProjectPage.h"
#include "tuning/ui/PropertyGrid.h"

#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Failures show the texts, not their bytes.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}

namespace {

using namespace ProjectRules;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One run of the program's project page, with its own log, in the language installed.
struct Session
{
    explicit Session(const QString& logPath)
    {
        log.Open(logPath);
        project.buildCatalogue();
        project.readDeviceFile(true);
    }
    CPropertiesWnd* grid() { return page.grid(); }
    COptionView* view() { return page.optionView(); }
    CTKTHRDlg* thresholds() { return page.thresholds()->dialog(); }

    QPoint pinSpot(const QString& label)
    {
        const int pin = PinViewDriving::pinLabelled(*view(), label);
        return view()->assignment().pins()[pin].place.marker.center();
    }
    void drag(QPoint from, QPoint to) { PinViewDriving::drag(*view(), from, to); }

    CLogFile log;
    Project project{QStringLiteral(QUILLON_SOURCE_DIR) + "/runtime/", &log};
    ProjectPage page{project};
};

// The English interface against the Chinese one: what is saved is data and must not
// depend on the language the texts were chosen in.
class EnglishInterfaceTest : public ::testing::Test
{
protected:
    void english()
    {
        ASSERT_TRUE(m_translator.load(QStringLiteral(QUILLON_TUNING_QM)));
        QCoreApplication::installTranslator(&m_translator);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

    // A project made as a user makes it, every choice picked from what the page shows: keys
    // and the transmit pin on the pin view, another package (which clears the transmit pin:
    // P3.4 is not on SOP28), a combination, options and numbers in the grid, a finger value
    // and a long press, then saved.
    void makeProject(Session& s, const QString& path)
    {
        s.project.catalogue().selectModel("QXF3032");
        s.project.catalogue().selectPackage("LQFP32");
        s.project.readDeviceFile(true);
        services.chooser.results.push_back(path);
        ASSERT_TRUE(s.page.newProject());
        s.view()->resize(1000, 800);
        s.view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s.view()));
        for (const char* key : {"TK1", "TK2", "TK5"})
            s.drag(PinLayout::keyBox().center(), s.pinSpot(key));
        s.drag(PinLayout::txBox().center(), s.pinSpot("P3.4"));
        ASSERT_NE(s.project.record().txPin(), ProjectRecord::None);
        // Another package loads its defaults, so the grid is edited after it.
        ASSERT_TRUE(s.grid()->editRow(PackageRow, "SOP28"));
        ASSERT_EQ(s.project.record().txPin(), ProjectRecord::None);

        ASSERT_TRUE(s.grid()->editRow(KeyModeRow, s.grid()->rowOptions(KeyModeRow).at(3)));
        s.drag(s.pinSpot("TK1"), PinLayout::comboSlot(0, 0).center());
        s.drag(s.pinSpot("TK2"), PinLayout::comboSlot(0, 1).center());
        ASSERT_TRUE(s.project.record().comboAssigned(0));
        ASSERT_TRUE(s.grid()->editRow(FilterDepthRow, s.grid()->rowOptions(FilterDepthRow).at(2)));
        ASSERT_TRUE(s.grid()->editRow(VdRow, s.grid()->rowOptions(VdRow).at(1)));
        ASSERT_TRUE(s.grid()->editRow(DscrRow, "20"));

        s.thresholds()->fingerEdit(0)->setText("90");
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(s.thresholds()->fingerEdit(0), &out);
        QTest::mouseClick(s.thresholds()->toggleButton(0), Qt::LeftButton);

        ASSERT_TRUE(s.page.save());
    }

    QTemporaryDir dir;
    ScopedServices services;
    QTranslator m_translator;
};

TEST_F(EnglishInterfaceTest, ProjectSavedInEnglishIsByteIdenticalAndTheLogStaysChinese)
{
    QStringList chineseSaid;
    {
        Session s(dir.filePath("zh.log"));
        makeProject(s, dir.filePath("zh.qxtk"));
        chineseSaid = services.prompt.texts();
    }
    services.prompt.shown.clear();
    english();
    Session s(dir.filePath("en.log"));
    makeProject(s, dir.filePath("en.qxtk"));

    // The page really spoke English while the choices were made.
    EXPECT_EQ(s.grid()->rowValue(FilterDepthRow), "Medium");
    EXPECT_EQ(s.grid()->rowValue(KeyModeRow), "2 combos");
    EXPECT_EQ(s.thresholds()->toggleButton(0)->text(), "Long");

    const QByteArray chinese = readAll(dir.filePath("zh.qxtk"));
    ASSERT_EQ(chinese.size(), 800);
    EXPECT_EQ(readAll(dir.filePath("en.qxtk")), chinese);

    // The cleared transmit pin is told in the interface language and logged in Chinese.
    const QString told = "The model or package changed; these pin assignments were cleared. "
                         "Assign them again on the project page:\nDebug TX pin: Pin 31 (P3.4)";
    EXPECT_EQ(services.prompt.texts(), QStringList{told});
    EXPECT_EQ(chineseSaid, QStringList{"更换型号或封装后，以下引脚分配已清除，请在工程页重新分配："
                                       "\n发送引脚(TX)：引脚31(P3.4)"});
    const QString logged = QString::fromLocal8Bit(readAll(dir.filePath("en.log")));
    EXPECT_TRUE(logged.contains("发送引脚(TX)：引脚31(P3.4)")) << logged.toStdString();
    EXPECT_FALSE(logged.contains("Debug TX pin")) << logged.toStdString();
}

TEST_F(EnglishInterfaceTest, EnglishSessionReadsAChineseProjectFully)
{
    {
        Session s(dir.filePath("zh.log"));
        makeProject(s, dir.filePath("p.qxtk"));
    }
    const QByteArray saved = readAll(dir.filePath("p.qxtk"));
    services.prompt.shown.clear();
    english();
    Session s(dir.filePath("en.log"));
    services.chooser.results.push_back(dir.filePath("p.qxtk"));
    ASSERT_TRUE(s.page.openProject());
    EXPECT_TRUE(services.prompt.shown.isEmpty())
        << services.prompt.texts().join('\n').toStdString();
    EXPECT_EQ(s.project.record().toBytes(), saved);

    // Every row shows the stored value, option rows in English.
    EXPECT_EQ(s.grid()->rowValue(ModelRow), "QXF3032");
    EXPECT_EQ(s.grid()->rowValue(PackageRow), "SOP28");
    EXPECT_EQ(s.grid()->rowValue(VdRow), "2.5");
    EXPECT_EQ(s.grid()->rowValue(DscrRow), "20");
    EXPECT_EQ(s.grid()->rowValue(FilterDepthRow), "Medium");
    EXPECT_EQ(s.grid()->rowValue(KeyModeRow), "2 combos");
    QTreeWidget* tree = s.grid()->grid()->tree();
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "Touch Registers");
    EXPECT_EQ(tree->topLevelItem(2)->child(0)->text(0), "DSCR: sample clocks");
    EXPECT_EQ(s.view()->assignment().comboPin(0, 0), s.project.record().comboPin(0, 0));
    EXPECT_EQ(s.thresholds()->fingerEdit(0)->text(), "90");
    EXPECT_EQ(s.thresholds()->toggleButton(0)->text(), "Long");

    // Saved again unchanged from the English session, the file keeps every byte.
    ASSERT_TRUE(s.page.save());
    EXPECT_EQ(readAll(dir.filePath("p.qxtk")), saved);
}

} // namespace
