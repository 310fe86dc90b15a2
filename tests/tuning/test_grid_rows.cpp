/*
 * Checks the table behind the tuning grid: how rows are grouped, which editor and spin range each
 * row gets, how option texts turn into stored values and back, and two layout helpers sized from
 * screen DPI and width.
 */
#include "tuning/GridRows.h"
#include "tuning/ProjectRules.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace ProjectRules;

// Joining every group's rows must give 0 to ParameterCount-1 exactly in order; value(row, -1)
// returns -1 past the end, so a short list fails instead of reading out of range.
TEST(GridRowsTest, SixGroupsHoldEveryRowOnceInOrder)
{
    QList<int> rows;
    for (const GridRows::Group& g : GridRows::groups())
        rows += g.rows;
    ASSERT_EQ(GridRows::groups().size(), 6);
    for (int row = 0; row < ParameterCount; ++row)
        EXPECT_EQ(rows.value(row, -1), row);
    EXPECT_EQ(GridRows::groups()[3].caption, "触摸基线设置");
}

TEST(GridRowsTest, EditorsAndSpinRanges)
{
    struct Case
    {
        int row;
        GridRows::Editor editor;
        int min;
        int max;
    };
    using E = GridRows::Editor;
    // Choice and Typed rows report a 0..0 spin range, so spinMin and spinMax only mean something
    // for Spin rows.
    for (const Case& c :
         {Case{ModelRow, E::Choice, 0, 0}, Case{FoscRow, E::Choice, 0, 0},
          Case{DscrRow, E::Spin, 0, 255}, Case{ShortKeyRow, E::Typed, 0, 0},
          Case{OverLowRow, E::Typed, 0, 0}, Case{TouchRatioRow, E::Spin, 40, 1000},
          Case{NoTouchRatioRow, E::Spin, 20, 1000}, Case{ReleaseDebounceRow, E::Spin, 1, 255},
          Case{LimitFactorRow, E::Spin, 0, 255}, Case{KeyModeRow, E::Choice, 0, 0}}) {
        EXPECT_EQ(GridRows::editorOf(c.row), c.editor) << c.row;
        EXPECT_EQ(GridRows::spinMin(c.row), c.min) << c.row;
        EXPECT_EQ(GridRows::spinMax(c.row), c.max) << c.row;
    }
}

TEST(GridRowsTest, SeriesOneVdKeepsIndexMeanings)
{
    ChipCatalogue catalogue;
    ChipDescription chip;
    chip.series = 1;
    // Series 1 hides "2" from the list, yet stored 1 still reads "2.5" and "3" still edits to 2:
    // the value stays the index into the four-entry series-0 list ("2"=0, "2.5"=1, "3"=2, "4"=3),
    // not into the shown list.
    EXPECT_EQ(GridRows::options(VdRow, catalogue, chip), (QStringList{"2.5", "3", "4"}));
    chip.series = 0;
    EXPECT_EQ(GridRows::options(VdRow, catalogue, chip), (QStringList{"2", "2.5", "3", "4"}));

    ProjectRecord r;
    r.setVd(1);
    EXPECT_EQ(GridRows::valueText(VdRow, r, catalogue), "2.5");
    EXPECT_EQ(GridRows::editValue(VdRow, "3"), 2u);
    EXPECT_EQ(GridRows::editValue(VdRow, "5"), std::nullopt);
}

TEST(GridRowsTest, ValuesFromTexts)
{
    struct Case
    {
        int row;
        const char* text;
        std::optional<uint32_t> value;
    };
    const uint32_t max = std::numeric_limits<uint32_t>::max();
    // Leading zeros and outer spaces are accepted, a number beyond uint32 saturates to the
    // maximum, and empty, negative or exponent text gives nullopt; DscrRow turns "256" into 256
    // though its spin max is 255, because the range is checked by Project::edit.
    for (const Case& c :
         {Case{FoscRow, "16", 16u}, Case{RbsRow, "5", 5u}, Case{DscrRow, "007", 7u},
          Case{DscrRow, "256", 256u}, Case{ShortKeyRow, " 12 ", 12u},
          Case{ShortKeyRow, "99999999999", max}, Case{ShortKeyRow, "", std::nullopt},
          Case{ShortKeyRow, "-1", std::nullopt}, Case{ShortKeyRow, "1e3", std::nullopt},
          Case{FilterDepthRow, "滤波深度-中", 2u}, Case{KeyModeRow, "双按键-组合按键(二组)", 3u},
          Case{KeyModeRow, "x", std::nullopt}}) {
        EXPECT_EQ(GridRows::editValue(c.row, c.text), c.value) << c.row << " " << c.text;
    }
    ProjectRecord r;
    r.setFilterDepth(7); // no such option: the number, not an empty row
    EXPECT_EQ(GridRows::valueText(FilterDepthRow, r, ChipCatalogue()), "7");
}

TEST(GridRowsTest, DescriptionRowsByScreenScale)
{
    struct Case
    {
        double dpiX;
        double dpiY;
        int rows;
    };
    // Fewer rows as the scale grows: 96 gives 10, 120 gives 7, 144 gives 5. 72 dpi is treated like
    // 96, anything from 192 up stays at 2, and dpiX 119.5 with dpiY 120 still counts as 120.
    for (const Case& c : {Case{96, 96, 10}, Case{120, 120, 7}, Case{144, 144, 5}, Case{72, 72, 10},
                          Case{119.5, 120, 7}, Case{192, 192, 2}, Case{288, 288, 2}})
        EXPECT_EQ(GridRows::descriptionRows(c.dpiX, c.dpiY), c.rows) << c.dpiX;
}

// 455 tells the two orders apart: 455/3*2-15 = 151*2-15 = 287, while 455*2/3-15 would give 288;
// for 300 and 301 both orders give 185.
TEST(GridRowsTest, NameColumnIsTwoThirdsMinus15)
{
    EXPECT_EQ(GridRows::nameColumnWidth(300), 185);
    EXPECT_EQ(GridRows::nameColumnWidth(301), 185) << "integer division first";
    EXPECT_EQ(GridRows::nameColumnWidth(455), 287);
}

} // namespace
