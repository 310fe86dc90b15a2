/*
 * Tests the project page's three panes against a real Project built from the runtime device files:
 * the property grid, the threshold editor and the pin view. Each test drives real widgets or sends
 * their signals, then checks the ProjectRecord, the messages recorded by ScopedServices and any
 * file written. PageTest builds the catalogue, reads the device file and only then builds the page
 * over the project. openNew turns that into a new project saved in a temporary folder.
 * ThresholdPageTest adds two enabled channels on top. Most cases check one rule: a refused edit
 * puts the shown value back, says why once and leaves the record as it was.
 */
#include "data/TouchFrame.h"
#include "tests/common/RecordingServices.h"
#include "tests/tuning/PinViewDriving.h"
#include "tuning/Project.h"
#include "tuning/ui/COptionView.h"
#include "tuning/ui/CPropertiesWnd.h"
#include "tuning/ui/CTKTHRDlg.h"
#include "tuning/ui/CTKTHRWnd.h"
#include "tuning/ui/ProjectPage.h"
#include "tuning/ui/PropertyGrid.h"

#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace ProjectRules;

// The page around a project from the shipped device files; new projects go to a
// temporary folder.
class PageTest : public ::testing::Test
{
protected:
    // Order matters: the catalogue must exist before the device file is read, and the page is
    // built last because it is handed the project by reference.
    void SetUp() override
    {
        project = std::make_unique<Project>(QStringLiteral(QUILLON_SOURCE_DIR) + "/runtime/");
        project->buildCatalogue();
        project->readDeviceFile(true);
        page = std::make_unique<ProjectPage>(*project);
    }

    // Selects model then package and rereads the device file so the chip matches them. It queues
    // one file-chooser answer inside the temporary folder for newProject to take, and clears
    // earlier prompts so a test sees only what follows. Returns newProject's result.
    bool openNew(const QString& model, const QString& package)
    {
        project->catalogue().selectModel(model);
        project->catalogue().selectPackage(package);
        project->readDeviceFile(true);
        services.chooser.results.push_back(dir.path() + "/p.qxtk");
        services.prompt.shown.clear();
        return page->newProject();
    }

    CPropertiesWnd* grid() { return page->grid(); }
    // The threshold pane wraps a dialog; tests read and type into the dialog's widgets directly.
    CTKTHRDlg* thresholds() { return page->thresholds()->dialog(); }
    COptionView* view() { return page->optionView(); }
    ProjectRecord& record() { return project->record(); }

    // Index of the first pin whose label contains text.
    int pinLabelled(const QString& text) { return PinViewDriving::pinLabelled(*view(), text); }
    // The centre of the pin's marker rectangle in canvas coordinates, used as a drag start or
    // target.
    QPoint pinSpot(int pin) { return view()->assignment().pins()[pin].place.marker.center(); }

    // A real drag on the view's canvas.
    void drag(QPoint from, QPoint to) { PinViewDriving::drag(*view(), from, to); }
    // Drags and pixel checks need an exposed window; the canvas is taller than this view, which is
    // what the scroll test relies on.
    void showView()
    {
        view()->resize(1000, 800);
        view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
    }

    // Delivers a focus-out straight to the edit, as if the user tabbed away, so the edit's leave
    // handling runs without moving real focus.
    void leave(QLineEdit* edit)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }

    // Declared before project and page, so it is destroyed after them and the saved project file
    // is removed last.
    QTemporaryDir dir;
    // Records every message shown (prompt.shown, prompt.texts()), answers questions from
    // prompt.answers and answers file choices from chooser.results.
    ScopedServices services;
    std::unique_ptr<Project> project;
    // Declared after project, so the page, which holds a reference to the project, is destroyed
    // first.
    std::unique_ptr<ProjectPage> page;
    // A canvas point on no pin; dragging a placed key here removes it.
    const QPoint nowhere{60, 1500};
};

// ---------------------------------------------------------------- the grid

TEST_F(PageTest, ChoosingAModelRefillsThePackagesAndSelectsTheFirst)
{
    ASSERT_TRUE(openNew("QXF1216", "SOP20"));
    EXPECT_EQ(grid()->rowOptions(ModelRow), (QStringList{"QXF1216", "QXF2016", "QXF3032"}));

    // editRow returns whether the edit was accepted. A new model refills the package list and
    // selects its first entry, here LQFP32.
    ASSERT_TRUE(grid()->editRow(ModelRow, "QXF3032"));
    EXPECT_EQ(grid()->rowValue(ModelRow), "QXF3032");
    EXPECT_EQ(grid()->rowOptions(PackageRow), (QStringList{"LQFP32", "SOP28"}));
    EXPECT_EQ(grid()->rowValue(PackageRow), "LQFP32");
    // QXF1216 offered three voltages; this model's series lists four again.
    EXPECT_EQ(grid()->rowOptions(VdRow).size(), 4) << "series 0 offers 2 V again";
    EXPECT_EQ(view()->assignment().pins().size(), 32) << "the pin view is re-laid";
    // A chip change loads the new chip's defaults into the record, with the first option as the
    // oscillator value.
    EXPECT_EQ(record().fosc(), project->chip().options[0]) << "the device defaults are loaded";

    ASSERT_TRUE(grid()->editRow(PackageRow, "SOP28"));
    EXPECT_EQ(view()->assignment().pins().size(), 28);

    // The same through the row's own editor, as a user picks it.
    QTreeWidget* tree = grid()->grid()->tree();
    // itemOf(propertyId(row)) finds the tree item for a row; column 1 holds its value editor.
    QTreeWidgetItem* item = grid()->grid()->itemOf(grid()->propertyId(ModelRow));
    tree->openPersistentEditor(item, 1);
    auto* box = qobject_cast<QComboBox*>(tree->itemWidget(item, 1));
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(box->findText("QXF2016"));
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // test emits it to act as the user.
    emit box->activated(box->currentIndex());
    tree->closePersistentEditor(item, 1);
    EXPECT_EQ(grid()->rowValue(ModelRow), "QXF2016");
    EXPECT_EQ(grid()->rowOptions(PackageRow), QStringList{"SOP16"});
    EXPECT_EQ(grid()->rowValue(PackageRow), "SOP16");
}

// Each case must be refused with exactly its own message, leave the row text as it was and leave
// the record equal to a copy taken before.
TEST_F(PageTest, RefusedEditsRestoreTheRowAndSayWhy)
{
    ASSERT_TRUE(openNew("QXF3032", "LQFP32"));
    // Long key time 500 makes a short key time of 500 break the "shorter than long" rule; refresh
    // shows these values in the grid.
    record().setLongKeyTime(500);
    record().setShortKeyTime(100);
    page->refresh();
    struct Case
    {
        int row;
        const char* text;
        const char* message;
    };
    // 4294967296 is 2^32; truncated to 32 bits it would read as 0, which is inside 0–255, so this
    // case checks the overflowing number is still refused.
    for (const Case& c : {Case{DscrRow, "256", "DSCR设置范围：（0~255）"},
                          Case{ShortKeyRow, "500", "短按键生效时间不能等于大于长按键"},
                          Case{TouchRatioRow, "20", "确认按键有效比例必须大于无效百比例"},
                          Case{ReleaseDebounceRow, "0", "按键失效消抖次数范围1-255"},
                          Case{LimitFactorRow, "4294967296", "触摸有效上限值范围0 - 255"}}) {
        services.prompt.shown.clear();
        const QString before = grid()->rowValue(c.row);
        const ProjectRecord stored = record();
        EXPECT_FALSE(grid()->editRow(c.row, c.text)) << c.text;
        EXPECT_EQ(grid()->rowValue(c.row), before) << c.text;
        EXPECT_EQ(services.prompt.texts(), QStringList{c.message});
        EXPECT_EQ(record(), stored);
    }
}

// Typed through the row's own spin editor: every digit reaches the rules, an out-of-range
// value gets its row's message and the row comes back; the arrows stay in the range.
TEST_F(PageTest, SpinRowsTakeTheValueAsTyped)
{
    ASSERT_TRUE(openNew("QXF3032", "LQFP32"));
    QTreeWidget* tree = grid()->grid()->tree();
    struct Case
    {
        int row;
        const char* text;
        // An empty message marks the one case that must be accepted and stored.
        const char* message; // empty: stored
    };
    for (const Case& c : {Case{DscrRow, "300", "DSCR设置范围：（0~255）"},
                          Case{TouchRatioRow, "30", "确认按键有效比例必须大于无效百比例"},
                          Case{LimitFactorRow, "999", "触摸有效上限值范围0 - 255"},
                          Case{TouchDebounceRow, "0", "确认按键消抖次数：设置范围（1~255）"},
                          Case{DscrRow, "200", ""}}) {
        SCOPED_TRACE(c.text);
        services.prompt.shown.clear();
        const QString before = grid()->rowValue(c.row);
        const ProjectRecord stored = record();
        QTreeWidgetItem* item = grid()->grid()->itemOf(grid()->propertyId(c.row));
        tree->openPersistentEditor(item, 1);
        auto* spin = qobject_cast<QSpinBox*>(tree->itemWidget(item, 1));
        ASSERT_NE(spin, nullptr);
        // Selecting all first makes the typed keys replace the current text instead of adding to
        // it.
        spin->selectAll();
        QTest::keyClicks(spin, c.text);
        // What the view does when the editor is left.
        emit tree->itemDelegate()->commitData(spin);
        tree->closePersistentEditor(item, 1);
        // A non-empty message means refusal: the prompt text, the unchanged row and the unchanged
        // record are all checked.
        if (*c.message) {
            EXPECT_EQ(services.prompt.texts(), QStringList(c.message));
            EXPECT_EQ(grid()->rowValue(c.row), before);
            EXPECT_EQ(record(), stored);
        } else {
            EXPECT_TRUE(services.prompt.shown.isEmpty());
            EXPECT_EQ(grid()->rowValue(c.row), c.text);
            EXPECT_EQ(record().dscr(), 200);
        }
    }
    // The arrows step within the row's own range.
    QTreeWidgetItem* item = grid()->grid()->itemOf(grid()->propertyId(DscrRow));
    tree->openPersistentEditor(item, 1);
    auto* spin = qobject_cast<QSpinBox*>(tree->itemWidget(item, 1));
    ASSERT_NE(spin, nullptr);
    // The spin editor's own range is 0–255, so stepping past either end leaves the value at that
    // end.
    spin->setValue(255);
    spin->stepBy(1);
    EXPECT_EQ(spin->value(), 255);
    spin->setValue(0);
    spin->stepBy(-1);
    EXPECT_EQ(spin->value(), 0);
    tree->closePersistentEditor(item, 1);
}

// No openNew here, so there is no project: every row, whether typed, chosen from a list or
// numeric, must give the same "open a project" message and keep its value.
TEST_F(PageTest, WithoutAProjectEveryEditIsRefused)
{
    struct Case
    {
        int row;
        const char* text;
    };
    for (const Case& c : {Case{ModelRow, "QXF3032"}, Case{PackageRow, "SOP28"}, Case{FoscRow, "4"},
                          Case{DscrRow, "9"}, Case{VdRow, "4"}, Case{ShortKeyRow, "1"},
                          Case{FilterDepthRow, "滤波深度-高"}, Case{KeyModeRow, "单按键模式"}}) {
        services.prompt.shown.clear();
        const QString before = grid()->rowValue(c.row);
        // Guards each case so that it really asks for a change; an edit equal to the current value
        // would prove nothing.
        ASSERT_NE(before, c.text);
        EXPECT_FALSE(grid()->editRow(c.row, c.text)) << c.text;
        EXPECT_EQ(grid()->rowValue(c.row), before) << c.text;
        EXPECT_EQ(services.prompt.texts(), QStringList{"请新建或打开一个工程"}) << c.text;
    }
    // The refused model edit must not reach the catalogue either.
    EXPECT_EQ(project->catalogue().currentModel(), "QXF1216");

    // Through the row's own drop-down list: one message, and leaving the refused
    // choice does not commit it a second time.
    services.prompt.shown.clear();
    grid()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid()));
    QTreeWidget* tree = grid()->grid()->tree();
    QTreeWidgetItem* item = grid()->grid()->itemOf(grid()->propertyId(KeyModeRow));
    tree->setCurrentItem(item, 1);
    // edit() opens the real delegate editor for the current cell, the way a click would.
    tree->edit(tree->currentIndex());
    auto* box = qobject_cast<QComboBox*>(tree->indexWidget(tree->currentIndex()));
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(2);
    emit box->activated(2);
    QApplication::processEvents();
    // Moving to another row closes the list editor, which could commit the refused choice again;
    // exactly one message must have been shown.
    tree->setCurrentItem(grid()->grid()->itemOf(grid()->propertyId(FoscRow)), 0);
    QApplication::processEvents();
    EXPECT_EQ(services.prompt.texts(), QStringList{"请新建或打开一个工程"});
    // The row still shows the label of the record's unchanged key mode.
    EXPECT_EQ(grid()->rowValue(KeyModeRow), keyModeOptions()[record().keyMode()]);

    // The pin view and its baud box refuse in the same words.
    showView();
    const ProjectRecord before = record();
    // Two refusals: a key dragged onto TK5, and a drag that starts and ends on the baud box, which
    // acts as a click there.
    for (const QPoint& target : {pinSpot(pinLabelled("TK5")), PinLayout::baudBox().center()}) {
        services.prompt.shown.clear();
        drag(target == PinLayout::baudBox().center() ? target : PinLayout::keyBox().center(),
             target);
        EXPECT_EQ(services.prompt.texts(), QStringList{"请新建或打开一个工程"});
    }
    EXPECT_EQ(record(), before);
    // The refused drag must not leave a key marker on the pin either.
    EXPECT_EQ(view()->assignment().pins()[pinLabelled("TK5")].marker, PinAssignment::Marker::None);
}

TEST_F(PageTest, TimeRowHelpFollowsFoscDscrAndChannels)
{
    ASSERT_TRUE(openNew("QXF3032", "LQFP32"));
    // With no channels enabled, the time rows' help shows an empty range.
    EXPECT_TRUE(grid()->rowHelp(ShortKeyRow).endsWith("\r范围(0~ 0)")) << "no channel yet";
    for (int n = 0; n < 10; ++n)
        record().setChannelEnabled(n, true);
    record().setChannelAmount(10);
    ASSERT_TRUE(grid()->editRow(FoscRow, "16") && grid()->editRow(DscrRow, "0"));
    // The channels were set on the record directly, not through the grid, so the help is
    // recomputed before it is read.
    grid()->recompute();
    // 255 / 8000 ms per channel, ten channels.
    EXPECT_EQ(grid()->rowHelp(ShortKeyRow), helpText(ShortKeyRow) + "\r范围(0~ 637)");
    EXPECT_TRUE(grid()->rowHelp(LongKeyRow).endsWith("\r范围(0~ 20889)"));
    EXPECT_TRUE(grid()->rowHelp(OverZeroRow).endsWith("\r范围(0~ 20889)"));
    EXPECT_TRUE(grid()->rowHelp(OverLowRow).endsWith("\r范围(0~ 81)"));

    // The expected ranges follow the cycle time. Raising DSCR from 0 to 1 (255 to 511) roughly
    // doubles 637 to 1277. Doubling the oscillator halves that to 638. Dropping from ten to nine
    // channels gives about 638 × 9 / 10 = 574.
    ASSERT_TRUE(grid()->editRow(DscrRow, "1")); // 511 / 8000
    EXPECT_TRUE(grid()->rowHelp(ShortKeyRow).endsWith("\r范围(0~ 1277)"));
    ASSERT_TRUE(grid()->editRow(FoscRow, "32")); // 511 / 16000
    EXPECT_TRUE(grid()->rowHelp(ShortKeyRow).endsWith("\r范围(0~ 638)"));

    // One key less on the pin view: nine channels.
    showView();
    // Dragging TK0's key off its pin removes the key, which removes one channel.
    drag(pinSpot(pinLabelled("TK0")), nowhere);
    EXPECT_EQ(record().channelAmount(), 9);
    EXPECT_TRUE(grid()->rowHelp(ShortKeyRow).endsWith("\r范围(0~ 574)"));
}

TEST_F(PageTest, SeriesOneLeavesOut2VoltsButKeepsIndexMeanings)
{
    ASSERT_TRUE(openNew("QXF1216", "SOP20"));
    // This series lists no 2 V entry, yet the record keeps the full list's indexes: stored index 1
    // shows as "2.5", and choosing "3" stores 2.
    EXPECT_EQ(grid()->rowOptions(VdRow), (QStringList{"2.5", "3", "4"}));
    record().setVd(1);
    page->refresh();
    EXPECT_EQ(grid()->rowValue(VdRow), "2.5");
    ASSERT_TRUE(grid()->editRow(VdRow, "3"));
    EXPECT_EQ(record().vd(), 2);
}

TEST_F(PageTest, GridLayoutAndModifiedMarking)
{
    ASSERT_TRUE(openNew("QXF3032", "LQFP32"));
    grid()->resize(600, 500);
    grid()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid()));
    // The name column takes two thirds of the width less 15 pixels, in integer division: 600 gives
    // 385, and 451 gives 150 × 2 − 15 = 285.
    EXPECT_EQ(grid()->grid()->nameColumnWidth(), 600 / 3 * 2 - 15);
    grid()->resize(451, 500);
    QApplication::processEvents();
    EXPECT_EQ(grid()->grid()->nameColumnWidth(), 451 / 3 * 2 - 15);
    EXPECT_GT(grid()->grid()->descriptionArea()->height(), 0);

    const int dscr = grid()->propertyId(DscrRow);
    const QString first = grid()->rowValue(DscrRow);
    // A row counts as modified, and shows its value in bold, only while its value differs from the
    // one it started with; editing back clears the mark.
    EXPECT_FALSE(grid()->grid()->isModified(dscr));
    ASSERT_TRUE(grid()->editRow(DscrRow, QString::number(first.toInt() + 1)));
    EXPECT_TRUE(grid()->grid()->isModified(dscr));
    EXPECT_TRUE(grid()->grid()->itemOf(dscr)->font(1).bold());
    ASSERT_TRUE(grid()->editRow(DscrRow, first));
    EXPECT_FALSE(grid()->grid()->itemOf(dscr)->font(1).bold());

    // Alphabetical display lists the seventeen rows without groups; edits still land.
    QTreeWidget* tree = grid()->grid()->tree();
    // Grouped display has six top-level groups; alphabetical display lists every parameter row at
    // top level.
    EXPECT_EQ(tree->topLevelItemCount(), 6);
    grid()->setAlphabetic(true);
    EXPECT_EQ(tree->topLevelItemCount(), ParameterCount);
    ASSERT_TRUE(grid()->editRow(DscrRow, "9"));
    EXPECT_EQ(grid()->grid()->itemOf(dscr)->text(1), "9");
    grid()->setAlphabetic(false);
    EXPECT_EQ(tree->topLevelItemCount(), 6);
    // After regrouping, DSCR is the first child of the third group and still shows the value
    // edited in alphabetical mode.
    EXPECT_EQ(tree->topLevelItem(2)->child(0)->text(0), label(DscrRow));
    EXPECT_EQ(tree->topLevelItem(2)->child(0)->text(1), "9");
}

// ---------------------------------------------------------------- the threshold editor

class ThresholdPageTest : public PageTest
{
protected:
    // Channels 2 and 5 are enabled with finger values 102 and 105. The channel amount is set to
    // match, and recompute makes the panes show both.
    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_TRUE(openNew("QXF3032", "LQFP32"));
        for (int n : {2, 5}) {
            record().setChannelEnabled(n, true);
            record().setFingerValue(n, 100 + n);
        }
        record().setChannelAmount(2);
        project->recompute();
    }
};

TEST_F(ThresholdPageTest, TwoChannelsTwoColumns)
{
    EXPECT_EQ(thresholds()->shownCount(), 2);
    EXPECT_EQ(thresholds()->channelLabel(0)->text(), "TK2");
    EXPECT_EQ(thresholds()->channelLabel(1)->text(), "TK5");
    // Channel 2's value is read from record slot 132 and channel 5's from slot 135.
    EXPECT_EQ(thresholds()->fingerEdit(0)->text(), QString::number(record().slot(132)));
    EXPECT_EQ(thresholds()->fingerEdit(1)->text(), QString::number(record().slot(135)));
    EXPECT_TRUE(thresholds()->fingerEdit(1)->isVisibleTo(thresholds()));
    // Columns exist beyond the shown count but stay hidden.
    EXPECT_FALSE(thresholds()->fingerEdit(2)->isVisibleTo(thresholds()));
    EXPECT_EQ(thresholds()->caption()->text(), "长短按键切换:");
    EXPECT_FALSE(thresholds()->replaceButton()->isVisibleTo(thresholds()));
}

TEST_F(ThresholdPageTest, FingerEdits)
{
    // 20 typed and left: the stored value comes back with the range message.
    thresholds()->fingerEdit(0)->setText("20");
    // 20 is below the range, so leaving brings back the stored 102 and shows the range message.
    leave(thresholds()->fingerEdit(0));
    EXPECT_EQ(services.prompt.texts(), QStringList{"手指触摸值范围：25~65535"});
    EXPECT_EQ(thresholds()->fingerEdit(0)->text(), "102");
    EXPECT_EQ(record().fingerValue(2), 102);

    // A good value is stored on leaving.
    services.prompt.shown.clear();
    thresholds()->fingerEdit(1)->setText("300");
    leave(thresholds()->fingerEdit(1));
    EXPECT_TRUE(services.prompt.shown.isEmpty());
    EXPECT_EQ(record().fingerValue(5), 300);

    // Enter with 70000: 200, and the message.
    thresholds()->fingerEdit(0)->setText("70000");
    // Enter with an out-of-range value behaves differently from leaving: the edit becomes 200 and
    // that value is stored.
    QTest::keyClick(thresholds()->fingerEdit(0), Qt::Key_Return);
    EXPECT_EQ(thresholds()->fingerEdit(0)->text(), "200");
    EXPECT_EQ(record().fingerValue(2), 200);
    EXPECT_EQ(services.prompt.texts(), QStringList{"手指触摸值范围：25~65535"});

    // The toggle writes the long-key flag.
    QSignalSpy edited(page.get(), &ProjectPage::recordEdited);
    EXPECT_EQ(thresholds()->toggleButton(1)->text(), "短按");
    QTest::mouseClick(thresholds()->toggleButton(1), Qt::LeftButton);
    EXPECT_EQ(thresholds()->toggleButton(1)->text(), "长按");
    EXPECT_TRUE(record().longKey(5));
    EXPECT_EQ(edited.count(), 1);
}

TEST_F(ThresholdPageTest, SavingTakesTheValueBeingTyped)
{
    // The text is only typed; the edit is never left, yet save must store 321.
    thresholds()->fingerEdit(1)->setText("321");
    ASSERT_TRUE(page->save());
    QFile f(project->path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ProjectRecord saved;
    // The file is read back into a fresh record so the check goes through the saved bytes.
    saved.fromBytes(f.readAll());
    EXPECT_EQ(saved.fingerValue(5), 321);
}

TEST_F(ThresholdPageTest, DebuggingModeReplacesThresholdsInAFirmwareFolder)
{
    // Debug mode swaps the caption, hides the per-channel toggles and shows the replace button,
    // the ratio edits and second-row edits.
    page->setDebugMode(true);
    EXPECT_EQ(thresholds()->caption()->text(), "确认按键有效比例");
    EXPECT_FALSE(thresholds()->toggleButton(0)->isVisibleTo(thresholds()));
    EXPECT_TRUE(thresholds()->replaceButton()->isVisibleTo(thresholds()));
    EXPECT_TRUE(thresholds()->touchRatioEdit()->isVisibleTo(thresholds()));
    EXPECT_TRUE(thresholds()->secondEdit(0)->isVisibleTo(thresholds()));

    // Channel ids 25, 3, 3: the duplicate is dropped and the columns come out in ascending order,
    // TK3 then TK25.
    TouchFrame frame;
    frame.channelCount = 3;
    frame.channelIds[0] = 25;
    frame.channelIds[1] = 3;
    frame.channelIds[2] = 3;
    page->showTargetChannels(frame);
    ASSERT_EQ(thresholds()->shownCount(), 2);
    EXPECT_EQ(thresholds()->channelLabel(0)->text(), "TK3");
    EXPECT_EQ(thresholds()->channelLabel(1)->text(), "TK25");
    // With a count of 1, only the first id (25) counts as reported, so TK3's column is disabled.
    frame.channelCount = 1;
    page->markReportedChannels(frame);
    EXPECT_FALSE(thresholds()->fingerEdit(0)->isEnabled()) << "TK3 is no longer reported";
    EXPECT_TRUE(thresholds()->fingerEdit(1)->isEnabled());

    // The chooser answers with the code folder, and the header is expected in its User subfolder.
    const QString header = dir.path() + "/code/User/GENERALKEY_TOUCH_LIB_CFG.h";
    QDir().mkpath(QFileInfo(header).absolutePath());
    {
        QFile f(header);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#define QXTouchLib_FINGER_THRESHOLD {0}\r\n"
                "#define QXTouchLib_CONFIRM_TOUCH_RATIO 1\r\n"
                "#define QXTouchLib_CONFIRM_NOTOUCH_RATIO 1\r\n");
    }
    thresholds()->fingerEdit(0)->setText("77");
    thresholds()->fingerEdit(1)->setText("88");
    struct Case
    {
        const char* touch;
        const char* release;
        bool accepted;
    };
    // The first two ratio pairs are refused and the last is accepted. Each click must show exactly
    // one message, which names the header only when the write is accepted.
    for (const Case& c :
         {Case{"60", "60", false}, Case{"30", "20", false}, Case{"60", "50", true}}) {
        services.prompt.shown.clear();
        thresholds()->touchRatioEdit()->setText(c.touch);
        thresholds()->secondEdit(0)->setText(c.release);
        services.chooser.results.push_back(dir.path() + "/code");
        QTest::mouseClick(thresholds()->replaceButton(), Qt::LeftButton);
        ASSERT_EQ(services.prompt.shown.size(), 1);
        EXPECT_EQ(services.prompt.texts()[0].startsWith("阈值参数已写入：" + header), c.accepted)
            << c.touch << "/" << c.release;
        // A refused try leaves its queued folder answer unused, so it is dropped before the next
        // try queues its own.
        if (!c.accepted)
            services.chooser.results.clear();
    }
    QFile f(header);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    // TKSUM 21: entry 3 holds the typed value, channel 25 is left out.
    EXPECT_EQ(lines[0], "#define QXTouchLib_FINGER_THRESHOLD\t\t{200, 200, 200, 77,   200, 200, "
                        "200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, "
                        "200}\r");
    EXPECT_TRUE(lines[1].endsWith("\t60\r"));
    EXPECT_TRUE(lines[2].endsWith("\t50\r"));
    // The values typed in debug mode go only into the header; the record's own finger value stays
    // at 200.
    EXPECT_EQ(record().fingerValue(3), 200) << "debugging mode writes nothing into the record";

    page->setDebugMode(false);
    EXPECT_EQ(thresholds()->channelLabel(0)->text(), "TK2") << "project mode: the record again";
}

// The debugging pane starts from the project's confirm ratios, writes what it shows and
// says what it wrote where; ratios typed there stay until the project's change.
TEST_F(ThresholdPageTest, ReplaceWritesTheRatiosShownAndSaysSo)
{
    // Debug mode starts its ratio edits from the record's touch and no-touch ratios.
    record().setTouchRatio(80);
    record().setNoTouchRatio(60);
    page->setDebugMode(true);
    EXPECT_EQ(thresholds()->touchRatioEdit()->text(), "80");
    EXPECT_EQ(thresholds()->secondEdit(0)->text(), "60");

    const QString header = dir.path() + "/fw/GENERALKEY_TOUCH_LIB_CFG.h";
    QDir().mkpath(QFileInfo(header).absolutePath());
    QFile f(header);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#define QXTouchLib_CONFIRM_TOUCH_RATIO 80\r\n#define QXTouchLib_CONFIRM_NOTOUCH_RATIO "
            "60\r\n#define QXTouchLib_FINGER_THRESHOLD {0}\r\n");
    f.close();
    services.chooser.results.push_back(dir.path() + "/fw");
    QTest::mouseClick(thresholds()->replaceButton(), Qt::LeftButton);
    ASSERT_EQ(services.prompt.shown.size(), 1);
    const QString said = services.prompt.texts()[0];
    EXPECT_TRUE(said.contains(header)) << said.toStdString();
    EXPECT_TRUE(said.contains("确认按键有效比例：80")) << said.toStdString();
    EXPECT_TRUE(said.contains("确认按键无效比例：60")) << said.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The values are padded with tabs; the no-touch name is two characters longer and gets two
    // fewer tabs than the touch name.
    EXPECT_TRUE(text.contains("CONFIRM_TOUCH_RATIO" + QByteArray(11, '\t') + "80\r\n"));
    EXPECT_TRUE(text.contains("CONFIRM_NOTOUCH_RATIO" + QByteArray(9, '\t') + "60\r\n"));

    // Typed ratios survive a trip to the project page; a changed project ratio wins.
    thresholds()->touchRatioEdit()->setText("90");
    page->setDebugMode(false);
    page->setDebugMode(true);
    EXPECT_EQ(thresholds()->touchRatioEdit()->text(), "90");
    page->setDebugMode(false);
    record().setTouchRatio(70);
    page->setDebugMode(true);
    EXPECT_EQ(thresholds()->touchRatioEdit()->text(), "70");
}

TEST_F(PageTest, PanesScrollByTheirSteps)
{
    ASSERT_TRUE(openNew("QXF3032", "LQFP32"));
    // 36 enabled channels give 36 columns, more than a 300×200 pane shows, so the pane must
    // scroll.
    for (int n = 0; n < 36; ++n)
        record().setChannelEnabled(n, true);
    record().setChannelAmount(36);
    project->recompute();
    CTKTHRWnd* pane = page->thresholds();
    pane->resize(300, 200);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
    QScrollBar* bar = pane->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0) << "36 columns do not fit a small pane";
    EXPECT_EQ(bar->singleStep(), 10);
    EXPECT_EQ(bar->pageStep(), 50);
    // One page step moves the dialog up by the page step of 50. A value past the maximum is
    // clamped, so the offset is never more than the maximum.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(thresholds()->y(), -50);
    bar->setValue(bar->maximum() + 100);
    EXPECT_EQ(thresholds()->y(), -bar->maximum()) << "clamped to the range";
    EXPECT_TRUE(thresholds()->fingerEdit(35)->isVisibleTo(thresholds()));

    showView();
    for (QScrollBar* b : {view()->verticalScrollBar(), view()->horizontalScrollBar()}) {
        EXPECT_EQ(b->singleStep(), 2);
        EXPECT_EQ(b->pageStep(), 10);
    }
    // The pin view's canvas is 1600 pixels tall, so the view scrolls by whatever exceeds the
    // viewport.
    EXPECT_EQ(view()->verticalScrollBar()->maximum(), 1600 - view()->viewport()->height());
    // Scrolled, the mouse still lands on what the drawing shows there.
    const QPoint scroll(0, 40);
    // The drag points are shifted up by the scroll amount so they land on the same drawn spots;
    // the key must reach TK5 and no transmit pin may be set.
    view()->verticalScrollBar()->setValue(scroll.y());
    drag(PinLayout::keyBox().center() - scroll, pinSpot(pinLabelled("TK5")) - scroll);
    EXPECT_TRUE(record().channelEnabled(5));
    EXPECT_EQ(record().txPin(), ProjectRecord::None);
}

// ---------------------------------------------------------------- the pin view

TEST_F(PageTest, KeyOnATouchPinShowsItsChannelEverywhere)
{
    ASSERT_TRUE(openNew("QXF3032", "LQFP32"));
    showView();
    // Placing one key must enable its channel, add a threshold column, recompute the grid's time
    // help and emit recordEdited exactly once.
    QSignalSpy edited(page.get(), &ProjectPage::recordEdited);
    const int tk5 = pinLabelled("TK5");
    ASSERT_GE(tk5, 0);
    drag(PinLayout::keyBox().center(), pinSpot(tk5));
    EXPECT_TRUE(record().channelEnabled(5));
    EXPECT_EQ(record().channelAmount(), 1);
    EXPECT_EQ(thresholds()->shownCount(), 1);
    EXPECT_EQ(thresholds()->channelLabel(0)->text(), "TK5");
    EXPECT_FALSE(grid()->rowHelp(ShortKeyRow).endsWith("\r范围(0~ 0)")) << "grid recomputed";
    EXPECT_EQ(edited.count(), 1);

    // The drawing shows the marker on the pin.
    const QRect spot = view()->assignment().pins()[tk5].place.marker;
    // A pixel 8 below the marker centre must not be white, which shows the marker is drawn.
    EXPECT_NE(view()->drawing().pixel(spot.center() + QPoint(0, 8)), qRgb(255, 255, 255));
}

// The first key makes the scan cycle short: the recompute pulls the time rows into range,
// and says so, and the rows show as changed.
TEST_F(PageTest, ClampedTimesAreAnnouncedAndShownChanged)
{
    ASSERT_TRUE(openNew("QXF3032", "LQFP32"));
    showView();
    // The new project starts at the defaults of 500 for short key time and 60 for over-low time.
    ASSERT_EQ(record().shortKeyTime(), 500);
    ASSERT_EQ(record().overLowTime(), 60);
    QSignalSpy clamped(project.get(), &Project::timeClamped);
    drag(PinLayout::keyBox().center(), pinSpot(pinLabelled("TK5")));
    ASSERT_TRUE(record().channelEnabled(5));

    QList<int> rows;
    // Each timeClamped signal carries a Clamp whose row maps to record option row − 2. after must
    // equal the stored value, before must differ from it, and the notice text must quote before.
    for (const QList<QVariant>& args : clamped) {
        const auto clamp = args[0].value<ProjectRules::Clamp>();
        rows << clamp.row;
        EXPECT_EQ(record().option(clamp.row - 2), clamp.after);
        EXPECT_NE(clamp.before, clamp.after);
        EXPECT_TRUE(ProjectRules::clampNotice(clamp).contains(QString::number(clamp.before)));
    }
    // Exactly two rows are clamped, in this order; the over-zero row is not clamped and stays
    // unmarked.
    EXPECT_EQ(rows, QList<int>({ShortKeyRow, OverLowRow}));
    EXPECT_LT(record().shortKeyTime(), 500);
    for (int row : {ShortKeyRow, OverLowRow}) {
        EXPECT_EQ(grid()->rowValue(row), QString::number(record().option(row - 2)));
        EXPECT_TRUE(grid()->grid()->isModified(grid()->propertyId(row))) << row;
    }
    EXPECT_FALSE(grid()->grid()->isModified(grid()->propertyId(OverZeroRow)));
}

// A chip change loads the device defaults; a default the new scan cycle cannot hold is
// pulled into range at once and shown changed from it.
TEST_F(PageTest, ChipChangeClampsTheDefaultsVisibly)
{
    ASSERT_TRUE(openNew("QXF1216", "SOP20"));
    showView();
    // The keys are placed on QXF1216 first, so the model change must carry channels 8 and 9 over
    // to the new chip.
    for (const char* key : {"TK8", "TK9"})
        drag(PinLayout::keyBox().center(), pinSpot(pinLabelled(key)));
    ASSERT_EQ(record().channelAmount(), 2);
    QSignalSpy clamped(project.get(), &Project::timeClamped);
    ASSERT_TRUE(grid()->editRow(ModelRow, "QXF3032"));
    ASSERT_EQ(record().enabledChannels(), QList<int>({8, 9})) << "the keys followed";
    ASSERT_FALSE(clamped.isEmpty());
    // The first clamp starts from the default of 500 that the chip change has just loaded.
    EXPECT_EQ(clamped.first()[0].value<ProjectRules::Clamp>().before, 500);
    EXPECT_LT(record().shortKeyTime(), 500);
    EXPECT_EQ(grid()->rowValue(ShortKeyRow), QString::number(record().shortKeyTime()));
    EXPECT_TRUE(grid()->grid()->isModified(grid()->propertyId(ShortKeyRow)));
    // Only clamped rows are marked modified; DSCR, loaded but not clamped, is not.
    EXPECT_FALSE(grid()->grid()->isModified(grid()->propertyId(DscrRow)));
}

TEST_F(PageTest, TransmitMarker)
{
    ASSERT_TRUE(openNew("QXF3032", "LQFP32"));
    showView();
    const ProjectRecord before = record();
    // VDD refuses the transmit marker, and the record must stay equal to its earlier copy.
    drag(PinLayout::txBox().center(), pinSpot(pinLabelled("VDD")));
    EXPECT_EQ(record(), before) << "VDD takes no transmit marker";

    const int tk3 = pinLabelled("TK3");
    drag(PinLayout::keyBox().center(), pinSpot(pinLabelled("TK7")));
    // The transmit marker on TK3 stores TK3's pin index as the transmit pin and does not enable
    // channel 3; only TK7's key counts as a channel.
    drag(PinLayout::txBox().center(), pinSpot(tk3));
    EXPECT_EQ(record().txPin(), tk3);
    EXPECT_FALSE(record().channelEnabled(3));
    EXPECT_EQ(record().enabledChannels(), QList<int>{7});
}

TEST_F(PageTest, RemovingAKeyResetsFingerValueAndPress)
{
    ASSERT_TRUE(openNew("QXF3032", "LQFP32"));
    showView();
    const int tk5 = pinLabelled("TK5");
    drag(PinLayout::keyBox().center(), pinSpot(tk5));
    // Gives the key a non-default finger value and the long-press flag, so that removing it has
    // something to reset.
    thresholds()->fingerEdit(0)->setText("90");
    leave(thresholds()->fingerEdit(0));
    QTest::mouseClick(thresholds()->toggleButton(0), Qt::LeftButton);
    ASSERT_EQ(record().fingerValue(5), 90);
    ASSERT_TRUE(record().longKey(5));

    drag(pinSpot(tk5), nowhere);
    EXPECT_FALSE(record().channelEnabled(5));
    // Removing the key sets its finger value back to 200 and clears long press.
    EXPECT_EQ(record().fingerValue(5), 200);
    EXPECT_FALSE(record().longKey(5));
    EXPECT_EQ(thresholds()->shownCount(), 0);
}

namespace {

// Counts pixels that are not pure white inside rect; QRect's right and bottom are inclusive, so
// both loops run up to them. An empty rect gives 0.
int inkIn(const QImage& image, const QRect& rect)
{
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ink += image.pixel(x, y) != qRgb(255, 255, 255);
    return ink;
}

} // namespace

TEST_F(PageTest, KeyModeSetsTheCombinationRows)
{
    ASSERT_TRUE(openNew("QXF3032", "LQFP32"));
    showView();
    // The two-group mode draws the captions and slots of groups 0 and 1 only; groups 2 and 3 stay
    // blank.
    ASSERT_TRUE(grid()->editRow(KeyModeRow, "双按键-组合按键(二组)"));
    EXPECT_EQ(view()->assignment().groupCount(), 2);
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(inkIn(view()->drawing(), PinLayout::comboCaption(g)) > 0, g < 2) << g;
        EXPECT_EQ(inkIn(view()->drawing(), PinLayout::comboSlot(g, 1)) > 0, g < 2) << g;
    }

    // Two keys combined into group B reach the record; one group less drops it.
    drag(PinLayout::keyBox().center(), pinSpot(pinLabelled("TK1")));
    drag(PinLayout::keyBox().center(), pinSpot(pinLabelled("TK2")));
    // Dragging a placed key into a combination slot assigns its pin to that group (1 is group B)
    // and slot.
    drag(pinSpot(pinLabelled("TK1")), PinLayout::comboSlot(1, 0).center());
    drag(pinSpot(pinLabelled("TK2")), PinLayout::comboSlot(1, 1).center());
    EXPECT_EQ(record().comboPin(1, 0), pinLabelled("TK1"));
    EXPECT_EQ(record().comboPin(1, 1), pinLabelled("TK2"));
    // Switching to one group clears group B's pins in both the record and the view, and stops
    // drawing its caption.
    ASSERT_TRUE(grid()->editRow(KeyModeRow, "双按键-组合按键(一组)"));
    EXPECT_EQ(record().comboPin(1, 0), ProjectRecord::None);
    EXPECT_EQ(view()->assignment().comboPin(1, 0), PinAssignment::NoPin);
    EXPECT_EQ(inkIn(view()->drawing(), PinLayout::comboCaption(1)), 0);
}

TEST_F(PageTest, BaudBoxOpensTheRateDialog)
{
    ASSERT_TRUE(openNew("QXF3032", "LQFP32"));
    showView();
    page->setBaudRates({"9600", "115200"});
    QStringList offered;
    int shownRate = 0;
    std::optional<int> answer = 115200;
    // Replaces the rate dialog: it records the offered list and the current rate, then returns
    // answer; an empty optional stands for cancel.
    view()->setBaudDialog([&](const QStringList& rates, int current) {
        offered = rates;
        shownRate = current;
        return answer;
    });
    QTest::mouseClick(view()->canvas(), Qt::LeftButton, {}, PinLayout::baudBox().center());
    EXPECT_EQ(offered, (QStringList{"9600", "115200"}));
    // The dialog opens showing the project's current debug rate of 1000000.
    EXPECT_EQ(shownRate, 1000000);
    EXPECT_EQ(record().debugBaud(), 115200);

    // With an empty answer the click must change nothing, so the rate stays at 115200.
    answer.reset(); // cancelled
    QTest::mouseClick(view()->canvas(), Qt::LeftButton, {}, PinLayout::baudBox().center());
    EXPECT_EQ(record().debugBaud(), 115200);
}

// ---------------------------------------------------------------- project commands

// The answer to the exit question decides whether the project is saved first.
TEST_F(PageTest, ExitAnswersDecideTheSave)
{
    ASSERT_TRUE(openNew("QXF3032", "LQFP32"));
    ASSERT_TRUE(page->save());
    // Changed in memory only, after the save, so the file still holds the old DSCR until an exit
    // saves it.
    record().setDscr(5);
    const auto onDisk = [&] {
        QFile f(project->path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        ProjectRecord saved;
        saved.fromBytes(f.readAll());
        return saved.dscr();
    };
    const int before = onDisk();
    ASSERT_NE(before, 5);

    services.prompt.shown.clear();
    // The answers are used in order, one per question: Cancel keeps the program open, No exits
    // without saving, Yes saves and exits.
    services.prompt.answers = {Prompt::Answer::Cancel, Prompt::Answer::No, Prompt::Answer::Yes};
    EXPECT_FALSE(page->confirmExit());
    EXPECT_TRUE(page->confirmExit());
    EXPECT_EQ(onDisk(), before) << "No does not save";
    EXPECT_TRUE(page->confirmExit());
    EXPECT_EQ(onDisk(), 5) << "Yes saves";
    // Each of the three calls asks the same yes/no/cancel question.
    ASSERT_EQ(services.prompt.shown.size(), 3);
    const RecordingPrompt::Shown& q = services.prompt.shown.first();
    EXPECT_EQ(q.text, "是否保存并退出程序");
    EXPECT_EQ(q.caption, "提示");
    EXPECT_EQ(q.buttons, Prompt::Buttons::YesNoCancel);
}

TEST_F(PageTest, ExitQuestion)
{
    // With no project open, exit is allowed at once and no question is asked.
    EXPECT_TRUE(page->confirmExit()) << "no project: no question";
    EXPECT_TRUE(services.prompt.shown.isEmpty());
    ASSERT_TRUE(openNew("QXF3032", "LQFP32"));
    services.prompt.answers.push_back(Prompt::Answer::Cancel);
    EXPECT_FALSE(page->confirmExit());
    ASSERT_EQ(services.prompt.shown.size(), 1);
    EXPECT_EQ(services.prompt.shown[0].text, "是否保存并退出程序");
    EXPECT_EQ(services.prompt.shown[0].caption, "提示");
    EXPECT_EQ(services.prompt.shown[0].buttons, Prompt::Buttons::YesNoCancel);

    // Close: the page shows the reset record.
    drag(PinLayout::keyBox().center(), pinSpot(pinLabelled("TK5")));
    // close resets the record, so the key placed just before is gone from both the record and the
    // threshold pane.
    page->close();
    EXPECT_EQ(thresholds()->shownCount(), 0);
    EXPECT_EQ(record().channelAmount(), 0);
}

} // namespace
