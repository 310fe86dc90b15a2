/*
 * Checks the rules behind the main window without building it: which menus, keys and document
 * filter a rate model selects, which toolbar buttons each page keeps, the display scale for a DPI,
 * each command's enabled and checked state, and the session rules that turn keys, panes and alert
 * items into commands and decide how a close proceeds. Each test feeds plain values to one free
 * function or value type and compares the whole result. A failed expectation therefore names the
 * rule and the case that changed. The two local helpers flatten a ResourceSet's menus so whole
 * menu bars can be compared.
 */
#include "app/CommandIds.h"
#include "app/CommandStates.h"
#include "app/DisplayScale.h"
#include "app/ResourceSet.h"
#include "app/SessionRules.h"
#include "app/ToolbarLayout.h"

#include <QKeySequence>
#include <gtest/gtest.h>

namespace {

// Collects the titles in the order the set gives its menus, so the comparisons below also check
// menu order.
QStringList titles(const ResourceSet& set)
{
    QStringList out;
    for (const MenuDescription& m : set.menus())
        out << m.title;
    return out;
}

// Searches every menu in order and returns the first entry with the command id. A null result is
// how the tests show that a set leaves a command out.
const MenuEntry* find(const ResourceSet& set, int id)
{
    for (const MenuDescription& m : set.menus())
        for (const MenuEntry& e : m.entries)
            if (e.id == id)
                return &e;
    return nullptr;
}

} // namespace

// A rate model of 1 selects resource 128 with eight menus. A rate model of 0 selects resource 134
// with six menus. The reduced set drops the configuration and debug-mode menus.
TEST(ResourceSet, FullAndReducedMenus)
{
    const ResourceSet full(1);
    EXPECT_EQ(full.resourceId(), 128);
    EXPECT_EQ(titles(full), (QStringList{"工程", "数据文件", "配置文件", "调试模式", "工具栏",
                                         "设置", "视图", "帮助"}));
    // The assertion stops the test before the next line dereferences the result, so a missing
    // entry fails cleanly.
    ASSERT_NE(find(full, cmd::DataLoad), nullptr);
    EXPECT_EQ(find(full, cmd::DataLoad)->caption, "加载数据文件");
    EXPECT_NE(find(full, cmd::CaptionGroup0), nullptr);
    EXPECT_EQ(full.documentFilter(), "Quillon Files (*.csv)");

    // Any non-zero value selects the full set.
    EXPECT_TRUE(ResourceSet(7).isFull());

    // The reduced set keeps the load command under another caption and renames the second RawData
    // item. It lacks the dual BaseLine and caption group items, and it has neither accelerators
    // nor a document filter.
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

// One key bound to two commands runs neither in Qt, so every key of a set has one command,
// and the keys the menus show are the ones that work.
TEST(ResourceSet, EachKeyRunsOneCommand)
{
    // Each case pairs a rate model with the complete map of key text to command that its set must
    // bind.
    struct Case
    {
        int rateModel;
        QHash<QString, int> expected;
    };
    const Case cases[] = {
        {1, {{"Ctrl+S", cmd::DataSave}, {"Ctrl+O", cmd::ImportConfig}, {"Ctrl+N", cmd::FileNew}}},
        {0, {{"Ctrl+S", cmd::DataSave}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rateModel);
        // The key text comes from QKeySequence::toString, so a key bound twice collides in the
        // hash. Comparing the whole map at the end also catches keys that are missing or extra.
        QHash<QString, int> bound;
        for (const Accelerator& binding : ResourceSet(c.rateModel).keyBindings()) {
            const QString key = QKeySequence(binding.keys).toString();
            EXPECT_FALSE(bound.contains(key)) << key.toStdString() << " bound twice";
            bound.insert(key, binding.id);
        }
        EXPECT_EQ(bound, c.expected);
    }
    // Keys in brackets are the window's own (F5, Space), not the item's.
    EXPECT_EQ(ResourceSet::menuKey({cmd::Start, "开始\t(F5)"}), QString());
    // A bare key after the tab belongs to the item itself, so menuKey returns it as written.
    EXPECT_EQ(ResourceSet::menuKey({cmd::DataSave, "保存(&S)\tCtrl+S"}), "Ctrl+S");
}

// The full set holds ten buttons, and each page keeps an ordered part of it: four project buttons
// on the configuration page and five link buttons on the debug page. QList equality is ordered, so
// a reordering fails here.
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

// The cases scale as dpi/96. For example, 120 gives 1.25, 144 gives 1.5 and 192 gives 2.0. At 72
// DPI the ratio would be 0.75, but 1.0 is expected.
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

// Each case gives a View item and whether it is enabled on the project page and on the debug page.
// The threshold pane item is enabled on both pages. The grid item is enabled only on the project
// page, and the display item only on the debug page.
TEST(CommandStates, PaneItemsOnThePagesTheirPanesBelongTo)
{
    struct Case
    {
        int id;
        bool onProjectPage;
        bool onDebugPage;
    };
    const Case cases[] = {{cmd::ViewThresholdPane, true, true},
                          {cmd::ViewGridPane, true, false},
                          {cmd::ViewDisplayPane, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Default inputs describe the project page with every pane hidden. The item is then
        // enabled only for its page, and it is unchecked.
        CommandInputs in;
        EXPECT_EQ(commandStates(in)[c.id].enabled, c.onProjectPage);
        EXPECT_FALSE(commandStates(in)[c.id].checked);
        in.debugPageShown = true;
        in.thresholdPaneShown = in.gridPaneShown = in.displayPaneShown = true;
        EXPECT_EQ(commandStates(in)[c.id].enabled, c.onDebugPage);
        EXPECT_TRUE(commandStates(in)[c.id].checkable);
        EXPECT_TRUE(commandStates(in)[c.id].checked);
    }
}

// Start and Stop stay disabled until the inputs say the debugging page is shown. Start and
// PauseContinue are enabled as soon as it is.
TEST(CommandStates, RunCommandsOnlyOnTheDebugPage)
{
    CommandInputs in;
    EXPECT_FALSE(commandStates(in)[cmd::Start].enabled);
    EXPECT_FALSE(commandStates(in)[cmd::Stop].enabled);
    in.debugPageShown = true;
    EXPECT_TRUE(commandStates(in)[cmd::Start].enabled);
    EXPECT_TRUE(commandStates(in)[cmd::PauseContinue].enabled);
}

// With caption group 1 chosen, only that item is checked. It stays disabled until showBase2 is
// set, while group 2 stays enabled throughout.
TEST(CommandStates, AlertItemsFollowGroupsAndDualFrequency)
{
    CommandInputs in;
    in.captionGroup = 1;
    auto s = commandStates(in);
    EXPECT_TRUE(s[cmd::CaptionGroup1].checked);
    EXPECT_FALSE(s[cmd::CaptionGroup1].enabled); // no dual BaseLine shown
    EXPECT_FALSE(s[cmd::CaptionGroup2].checked);
    EXPECT_TRUE(s[cmd::CaptionGroup2].enabled);
    in.showBase2 = true;
    s = commandStates(in);
    EXPECT_TRUE(s[cmd::CaptionGroup1].enabled);
    EXPECT_TRUE(s[cmd::BeepGroup0].enabled);
}

// The RawData item is checked whenever showRaw2 is off. The second item is enabled as soon as
// hasRaw2 is set, and checked only when showRaw2 is also set.
TEST(CommandStates, DisplayItemsAndModes)
{
    const struct
    {
        bool showRaw2, hasRaw2;
        bool rawChecked, secondChecked, secondEnabled;
    } rawCases[] = {{false, false, true, false, false},
                    {true, true, false, true, true},
                    {false, true, true, false, true}};
    for (const auto& c : rawCases) {
        CommandInputs in;
        in.showRaw2 = c.showRaw2;
        in.hasRaw2 = c.hasRaw2;
        const auto s = commandStates(in);
        EXPECT_EQ(s[cmd::RawDataRaw].checked, c.rawChecked);
        EXPECT_EQ(s[cmd::RawDataSecond].checked, c.secondChecked);
        EXPECT_EQ(s[cmd::RawDataSecond].enabled, c.secondEnabled);
    }

    const struct
    {
        int mode;
        bool importOn, exportOn, staticChecked;
    } modeCases[] = {{0, false, false, true}, {1, true, true, false}, {2, false, true, false}};
    for (const auto& c : modeCases) {
        CommandInputs in;
        in.debugMode = c.mode;
        const auto s = commandStates(in);
        EXPECT_EQ(s[cmd::ImportConfig].enabled, c.importOn) << c.mode;
        EXPECT_EQ(s[cmd::ExportConfig].enabled, c.exportOn) << c.mode;
        EXPECT_EQ(s[cmd::ModeStatic].checked, c.staticChecked) << c.mode;
        EXPECT_FALSE(s[cmd::ModeStatic].enabled);
    }
}

// closeStep(running, idle) decides the close. A running link is stopped first. A stopped link
// whose worker is not yet idle is retried. The window closes only when the worker is idle.
TEST(SessionRules, CloseWaitsForTheWorker)
{
    using SessionRules::CloseStep;
    struct Case
    {
        bool running, idle;
        CloseStep step;
    };
    const Case cases[] = {
        {true, false, CloseStep::StopRunFirst},
        {false, false, CloseStep::RetryShortly}, // stopped, but the worker still hands over
        {false, true, CloseStep::Close},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionRules::closeStep(c.running, c.idle), c.step) << c.running << c.idle;
}

// keyCommand(key, shift, repeat) maps F5 to Start and Shift+F5 to Stop. Space maps to
// PauseContinue. An auto-repeated press or any other key gives 0.
TEST(SessionRules, KeysAndPanesChooseTheirCommands)
{
    struct Key
    {
        int key;
        bool shift, repeat;
        int command;
    };
    const Key keys[] = {
        {Qt::Key_F5, false, false, cmd::Start},
        {Qt::Key_F5, true, false, cmd::Stop},
        {Qt::Key_Space, false, false, cmd::PauseContinue},
        {Qt::Key_Space, false, true, 0}, // a held key repeats nothing
        {Qt::Key_F5, false, true, 0},
        {Qt::Key_F6, false, false, 0},
    };
    for (const Key& k : keys)
        EXPECT_EQ(SessionRules::keyCommand(k.key, k.shift, k.repeat), k.command) << k.key;

    // Both the connection pane and the baud pane open the Uart command, and the power pane opens
    // Vcc. The chip pane maps to no command (0).
    EXPECT_EQ(SessionRules::paneCommand(pane::Connection), cmd::Uart);
    EXPECT_EQ(SessionRules::paneCommand(pane::Baud), cmd::Uart);
    EXPECT_EQ(SessionRules::paneCommand(pane::Power), cmd::Vcc);
    EXPECT_EQ(SessionRules::paneCommand(pane::Chip), 0);
}

TEST(SessionRules, AlertItemsChooseTheirGroups)
{
    // Caption items and beep items of the same number choose the same group, from 0 to 2.
    const std::pair<int, int> items[] = {
        {cmd::CaptionGroup2, 2}, {cmd::BeepGroup2, 2},    {cmd::CaptionGroup1, 1},
        {cmd::BeepGroup1, 1},    {cmd::CaptionGroup0, 0}, {cmd::BeepGroup0, 0},
    };
    for (const auto& [id, group] : items)
        EXPECT_EQ(SessionRules::alertGroup(id), group) << id;
}

TEST(SessionRules, ChosenPortAndModeTexts)
{
    // The port number is formatted into the status text. Port 0 means no device rather than COM0.
    const LinkStatus chosen = SessionRules::chosenPortStatus(4);
    EXPECT_EQ(chosen.text(), "COM4未连接");
    EXPECT_EQ(SessionRules::chosenPortStatus(0).text(), "无设备");
    EXPECT_EQ(SessionRules::modeText(DebugMode::Static), "静态调试");
    EXPECT_EQ(SessionRules::modeText(DebugMode::AdaptiveDynamic), "自适应动态调试");
    EXPECT_EQ(SessionRules::modeText(DebugMode(7)), "手动动态调试"); // unknown profile value
}
