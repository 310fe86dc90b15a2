/*
 * Tests the display dialogs in three layers. First come the pure rules: the number range check,
 * the axis minimum/maximum order check and the choice of caption colour. Then each dialog is
 * driven on its own, and last DisplayDialogs, which opens them modally and writes results back
 * into the caller's arrays. Refused entries are read back as the prompt texts recorded in
 * `services`. A refused accept must leave the dialog open with its stored value unchanged, and a
 * reject must keep the value the dialog was built with.
 */
#include "display/DisplayDialogRules.h"
#include "display/ui/CColorSetDlg.h"
#include "display/ui/CMaxThDataCountDlg.h"
#include "display/ui/CSetMinMaxDlg.h"
#include "display/ui/CSetPointDlg.h"
#include "display/ui/DisplayDialogs.h"
#include "tests/common/RecordingServices.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace DisplayDialogRules;

TEST(DisplayDialogRules, UnsignedFieldsAtTheirEdges)
{
    // One input text with the bounds it is checked against and whether it must pass.
    struct Case
    {
        const char* text;
        quint32 minimum;
        quint32 maximum;
        bool ok;
    };
    // The rows sit at and one step past each edge of the two ranges. They also cover texts that
    // are not an unsigned integer: empty, trailing letters, a sign, and a value larger than 64
    // bits can hold.
    const Case cases[] = {
        {"199", kMinPoints, kMaxPoints, false},
        {"200", kMinPoints, kMaxPoints, true},
        {"100000", kMinPoints, kMaxPoints, true},
        {"100001", kMinPoints, kMaxPoints, false},
        {"0", kMinSavedRows, kMaxSavedRows, true},
        {"100000000", kMinSavedRows, kMaxSavedRows, true},
        {"100000001", kMinSavedRows, kMaxSavedRows, false},
        {"99999999999999999999999", kMinSavedRows, kMaxSavedRows, false},
        {"", kMinSavedRows, kMaxSavedRows, false},
        {"12a", kMinSavedRows, kMaxSavedRows, false},
        {"-1", kMinSavedRows, kMaxSavedRows, false},
    };
    for (const Case& c : cases) {
        const NumberCheck check = checkUnsigned(c.text, c.minimum, c.maximum);
        EXPECT_EQ(check.ok, c.ok) << c.text;
        // A message is present exactly when the check fails.
        EXPECT_EQ(check.message.isEmpty(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(check.value, QString(c.text).toLongLong());
        }
    }
    // An out-of-range number gets a message naming both bounds; text that is not a number gets the
    // general message instead.
    EXPECT_EQ(checkUnsigned("199", 200, 100000).message,
              "请输入一个介于 200 和 100000 之间的整数。");
    EXPECT_EQ(checkUnsigned("x", 200, 100000).message, "请输入一个正整数。");
}

TEST(DisplayDialogRules, AxisRangesNameTheFirstBadKind)
{
    // The three entries per array are BaseLine, RawData and Differ in that order, as the names
    // below show; an equal minimum and maximum passes and yields nothing.
    EXPECT_FALSE(axisRangeError({1000, 1000, -200}, {1000, 1000, 200}));
    EXPECT_EQ(axisRangeError({1000, 3000, -200}, {3000, 1000, 200}),
              QString("RawData坐标轴最小值不能大于最大值！"));
    // Entries 0 and 2 are both inverted here, and only the first, BaseLine, is named.
    EXPECT_EQ(axisRangeError({5, 0, 5}, {4, 0, 4}),
              QString("BaseLine坐标轴最小值不能大于最大值！"));
    EXPECT_EQ(axisRangeError({0, 0, 0}, {0, 0, -1}), QString("Differ坐标轴最小值不能大于最大值！"));
}

TEST(DisplayDialogRules, CellCaptionBlackOnlyOnWhite)
{
    EXPECT_EQ(cellTextColour(0xFFFFFF), 0x000000u);
    // Only pure white gets a black caption: 0xFEFFFF differs in one bit and still gets white.
    EXPECT_EQ(cellTextColour(0xFEFFFF), 0xFFFFFFu);
    EXPECT_EQ(cellTextColour(0x000000), 0xFFFFFFu);
}

TEST(NumberDialogs, RefusedValueKeepsTheDialogOpenCancelKeepsTheOldValue)
{
    ScopedServices services;
    CSetPointDlg points(500);
    EXPECT_EQ(points.windowTitle(), "滚动显示数据最大个数设置");
    EXPECT_EQ(points.field()->text(), "500");
    points.show();
    points.field()->setText("199");
    // 199 is one below the lower bound, so accept is refused: the dialog stays visible, value()
    // keeps 500 and exactly one prompt is shown.
    points.accept();
    EXPECT_TRUE(points.isVisible());
    EXPECT_EQ(points.value(), 500u);
    EXPECT_EQ(services.prompt.texts(), QStringList{"请输入一个介于 200 和 100000 之间的整数。"});
    points.field()->setText("100000");
    points.accept();
    EXPECT_EQ(points.result(), QDialog::Accepted);
    EXPECT_EQ(points.value(), 100000u);

    CMaxThDataCountDlg rows(2000);
    rows.show();
    rows.field()->clear();
    // The field drops non-digit keystrokes, so "1x0-0" leaves "100".
    QTest::keyClicks(rows.field(), "1x0-0");
    EXPECT_EQ(rows.field()->text(), "100") << "digits only";
    rows.field()->setText("0");
    // Reject discards the typed "0" and value() stays at the constructed 2000.
    rows.reject();
    EXPECT_EQ(rows.result(), QDialog::Rejected);
    EXPECT_EQ(rows.value(), 2000u);
    rows.show();
    // The field still holds "0" from before the reject, and 0 lies inside the saved-rows range, so
    // this accept succeeds.
    rows.accept();
    EXPECT_EQ(rows.value(), 0u);
    rows.grab().save(QDir::temp().filePath("quillon-maxthdatacount.png"));
}

TEST(AxisRangeDialog, RefusesMinimumAboveMaximumWithTheKindsName)
{
    ScopedServices services;
    CSetMinMaxDlg dialog;
    // Arguments are kind index, minimum, maximum.
    dialog.setRange(0, 1000, 3000);
    dialog.setRange(1, 1000, 3000);
    dialog.setRange(2, -200, 200);
    dialog.show();
    dialog.minimumField(1)->setText("3000");
    dialog.maximumField(1)->setText("1000");
    // Kind 1 (RawData) is inverted, so the dialog stays open and its stored minimum keeps 1000.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(services.prompt.texts(), QStringList{"RawData坐标轴最小值不能大于最大值！"});
    EXPECT_EQ(dialog.minimum(1), 1000);

    dialog.maximumField(1)->setText("3000");
    dialog.minimumField(0)->setText("1000");
    dialog.maximumField(0)->setText("1000");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.minimum(0), 1000);
    EXPECT_EQ(dialog.maximum(0), 1000);
    // The "3000" typed into kind 1's minimum before the refused accept was kept in the field and
    // is taken now.
    EXPECT_EQ(dialog.minimum(1), 3000);
    EXPECT_EQ(dialog.minimum(2), -200);
    dialog.show();
    dialog.grab().save(QDir::temp().filePath("quillon-setminmax.png"));
}

TEST(ColourDialog, CellsCaptionsLayoutAndPicking)
{
    CColorSetDlg dialog;
    CColorSetDlg::Colours colours{};
    for (int i = 0; i < CColorSetDlg::kCellCount; ++i)
        colours[size_t(i)] = 0x102030u * uint32_t(i % 8);
    colours[1] = 0xFFFFFF;
    dialog.setColours(colours);
    EXPECT_EQ(dialog.cell(0)->text(), "TK00");
    EXPECT_EQ(dialog.cell(35)->text(), "TK35");
    // Cells 0 to 35 are captioned by channel, and from 36 on by chart colour name.
    EXPECT_EQ(dialog.cell(36)->text(), "BackColor");
    EXPECT_EQ(dialog.cell(44)->text(), "BottomAxisGridColor");
    EXPECT_EQ(dialog.cell(1)->textColour(), 0x000000u);
    EXPECT_EQ(dialog.cell(2)->textColour(), 0xFFFFFFu);

    dialog.resize(400, 520);
    dialog.show();
    // Cells lie in two columns 190 wide and 20 high starting at x = 10, so cell 44 is in row 44 /
    // 2 = 22 with its top at 440.
    EXPECT_EQ(dialog.cell(0)->geometry(), QRect(10, 0, 190, 20));
    EXPECT_EQ(dialog.cell(1)->geometry(), QRect(200, 0, 190, 20));
    EXPECT_EQ(dialog.cell(44)->geometry().top(), 22 * 20);

    // The picker consumes answers in order: the first click gets white, the second gets nullopt,
    // which stands for a cancelled pick.
    std::vector<std::optional<uint32_t>> answers{0xFFFFFF, std::nullopt};
    dialog.setPicker([&](uint32_t, QWidget*) {
        auto answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    QTest::mouseClick(dialog.cell(3), Qt::LeftButton);
    EXPECT_EQ(dialog.colours()[3], 0xFFFFFFu);
    EXPECT_EQ(dialog.cell(3)->textColour(), 0x000000u) << "white shows its caption in black";
    QTest::mouseClick(dialog.cell(4), Qt::LeftButton); // picker cancelled
    EXPECT_EQ(dialog.colours()[4], colours[4]);
    dialog.grab().save(QDir::temp().filePath("quillon-colorset.png"));
}

// Runs `act` on the modal dialog once it is open.
template <typename Dialog, typename Act> void whenOpen(Act act)
{
    // The editX calls block in the dialog's modal loop, so a zero-delay timer runs `act` from
    // inside that loop, where activeModalWidget() is the open dialog. ASSERT_NE only leaves this
    // lambda.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

TEST(WaveViewDialogs, OkHandsBackTheEditsCancelLeavesThem)
{
    ScopedServices services;
    DisplayDialogs dialogs;
    std::array<int, 3> minimum{1000, 1000, -200};
    std::array<int, 3> maximum{3000, 3000, 200};
    whenOpen<CSetMinMaxDlg>([](CSetMinMaxDlg* d) {
        d->maximumField(2)->setText("500");
        d->accept();
    });
    // Accept copies the edited maximum of kind 2 back into the caller's array and returns true.
    EXPECT_TRUE(dialogs.editAxisRanges(nullptr, minimum, maximum));
    EXPECT_EQ(maximum, (std::array<int, 3>{3000, 3000, 500}));
    whenOpen<CSetMinMaxDlg>([](CSetMinMaxDlg* d) {
        d->maximumField(0)->setText("1");
        d->reject();
    });
    // Reject returns false and leaves the arrays as they were, despite the typed "1".
    EXPECT_FALSE(dialogs.editAxisRanges(nullptr, minimum, maximum));
    EXPECT_EQ(maximum[0], 3000);

    unsigned points = 500;
    whenOpen<CSetPointDlg>([](CSetPointDlg* d) {
        d->field()->setText("2000");
        d->accept();
    });
    EXPECT_TRUE(dialogs.editMaxPoint(nullptr, points));
    EXPECT_EQ(points, 2000u);

    // Each channel entry holds its own index and each chart entry holds 100 plus its index, so a
    // cell's colour shows which array fed it: cell 35 takes channel[35] and cell 36 takes
    // chart[0].
    ChannelColourTable channel{};
    std::array<uint32_t, 9> chart{};
    for (int i = 0; i < 36; ++i)
        channel[size_t(i)] = uint32_t(i);
    for (int i = 0; i < 9; ++i)
        chart[size_t(i)] = uint32_t(100 + i);
    whenOpen<CColorSetDlg>([](CColorSetDlg* d) {
        EXPECT_EQ(d->cell(35)->colour(), 35u);
        EXPECT_EQ(d->cell(36)->colour(), 100u);
        d->setPicker([](uint32_t, QWidget*) { return std::optional<uint32_t>(0x123456); });
        // Cell 37 is the second chart colour, so the picked colour lands in chart[1].
        d->pickColour(37);
        d->accept();
    });
    EXPECT_TRUE(dialogs.editColours(nullptr, channel, chart));
    EXPECT_EQ(chart[1], 0x123456u);
    EXPECT_EQ(channel[35], 35u);
}

} // namespace
