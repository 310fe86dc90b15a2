#include "app/CommandIds.h"
#include "app/DisplayScale.h"
#include "app/ResourceSet.h"
#include "app/ToolbarLayout.h"

#include <gtest/gtest.h>

namespace {

QStringList titles(const ResourceSet& set)
{
    QStringList out;
    for (const MenuDescription& m : set.menus())
        out << m.title;
    return out;
}

const MenuEntry* find(const ResourceSet& set, int id)
{
    for (const MenuDescription& m : set.menus())
        for (const MenuEntry& e : m.entries)
            if (e.id == id)
                return &e;
    return nullptr;
}

} // namespace

TEST(ResourceSet, FullAndReducedMenus)
{
    const ResourceSet full(1);
    EXPECT_EQ(full.resourceId(), 128);
    EXPECT_EQ(titles(full), (QStringList{"工程", "数据文件", "配置文件", "调试模式", "工具栏",
                                         "设置", "视图", "帮助"}));
    ASSERT_NE(find(full, cmd::DataLoad), nullptr);
    EXPECT_EQ(find(full, cmd::DataLoad)->caption, "加载数据文件");
    EXPECT_NE(find(full, cmd::CaptionGroup0), nullptr);
    EXPECT_EQ(full.accelerators().size(), 3);
    EXPECT_EQ(full.documentFilter(), "Quillon Files (*.csv)");

    // Any non-zero value selects the full set.
    EXPECT_TRUE(ResourceSet(7).isFull());

    const ResourceSet reduced(0);
    EXPECT_EQ(reduced.resourceId(), 134);
    EXPECT_EQ(titles(reduced), (QStringList{"工程", "数据文件", "工具栏", "设置", "视图", "帮助"}));
    EXPECT_EQ(find(reduced, cmd::DataLoad)->caption, "回放数据文件");
    EXPECT_EQ(find(reduced, cmd::RawDataSecond)->caption, "RawData显示滤波");
    EXPECT_EQ(find(reduced, cmd::BaseLineDual), nullptr);
    EXPECT_EQ(find(reduced, cmd::CaptionGroup1), nullptr);
    EXPECT_TRUE(reduced.accelerators().isEmpty());
    EXPECT_TRUE(reduced.documentFilter().isEmpty());
}

TEST(ToolbarLayout, PagesKeepTheirButtons)
{
    using ToolbarLayout::Page;
    EXPECT_EQ(ToolbarLayout::fullSet().size(), 10);
    EXPECT_EQ(ToolbarLayout::buttonsFor(Page::Configuration),
              (QList<int>{cmd::NewProjectButton, cmd::OpenProjectButton, cmd::SaveProjectButton,
                          cmd::BuildButton}));
    EXPECT_EQ(ToolbarLayout::buttonsFor(Page::Debug),
              (QList<int>{cmd::Uart, cmd::Vcc, cmd::Start, cmd::PauseContinue, cmd::Stop}));
}

TEST(DisplayScale, FollowsDpi)
{
    const struct
    {
        double dpi;
        double scale;
    } cases[] = {{96, 1.0}, {72, 1.0}, {120, 1.25}, {144, 1.5}, {192, 2.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(displayScale(c.dpi, c.dpi), c.scale) << c.dpi;
}
