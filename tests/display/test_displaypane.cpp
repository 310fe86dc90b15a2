/*
 * Tests DisplaySettingsCore, the button logic of the display settings pane, against RecordingHost,
 * which logs every call the core makes to the views. The core also stores its flags in a temporary
 * profile. On construction the core reads the stored flags and reports each kind to the host, and
 * setChannels reads a TouchFrame to show one button per channel position. The host writes mask and
 * second-set changes into that same frame, so tests read the frame to see what the core asked for.
 * The last test drives the core through the Qt form and its scrolling pane.
 */
#include "data/AppProfile.h"
#include "data/TouchFrame.h"
#include "display/DisplaySettingsCore.h"
#include "display/ui/CDisplaySettingsDlg.h"
#include "display/ui/CDisplaySettingsWnd.h"

#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct RecordingHost : DisplayPaneHost
{
    struct Call
    {
        char what; // 'k' kind message, 'p' position message, 'w' wave bit, 's' sheet bit, 't' tab
        // The kind, position or tab number, with `b` the flag; tab calls always record true.
        int a;
        bool b;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    // Returned as displayUpdatesOn(); tests turn it off to stand for paused views.
    bool updatesOn = true;

    void sendKindToggled(int kind, bool flag) override { calls.push_back({'k', kind, flag}); }
    void sendPositionToggled(int p, bool flag) override { calls.push_back({'p', p, flag}); }
    void setWaveLayoutBit(int kind, bool on) override { calls.push_back({'w', kind, on}); }
    void setSheetKindBit(int kind, bool on) override { calls.push_back({'s', kind, on}); }
    void activateTab(int tab) override { calls.push_back({'t', tab, true}); }
    bool displayUpdatesOn() const override { return updatesOn; }
    uint32_t channelColour(int channel) const override
    {
        static const uint32_t kColours[] = {0x8080FF, 0xFFFFFF, 0x0000FF, 0x800040, 0x80FFFF,
                                            0x400040, 0x404080, 0xFF0080, 0x80FF80, 0xC0C0C0};
        // Channel 30 gives kColours[0] + 3. colourShift moves every channel's colour at once, as
        // an edited colour table would.
        return kColours[channel % 10] + uint32_t(channel / 10) + colourShift;
    }
    uint32_t colourShift = 0;

    // Stands in for the run control, the record's one writer.
    void setDisplayMask(uint64_t mask) override { record->displayMask = mask; }
    // One switch sets both second-set flags together.
    void setShowSecondSets(bool on) override { record->showRaw2 = record->showBase2 = on; }
    TouchFrame* record = nullptr;
};

class DisplayPane : public testing::Test
{
protected:
    // Clearing the redirect keeps one test's profile from reaching the next.
    void TearDown() override { AppProfile::redirectForTests(QString()); }
    void SetUp() override
    {
        // Each test starts on an empty profile, so any key it never wrote reads back as -1 through
        // stored().
        AppProfile::redirectForTests(m_profileDir.path());
        frame = std::make_unique<TouchFrame>();
        host.record = frame.get();
    }
    static int stored(int index)
    {
        return AppProfile().getInt("Settings", DisplaySettingsCore::profileKey(index), -1);
    }
    static void store(int index, int value)
    {
        AppProfile().putInt("Settings", DisplaySettingsCore::profileKey(index), value);
    }
    // Fills the frame as a run would: the channel count, then the channel id at each position in
    // order.
    void run(std::initializer_list<int> channels)
    {
        frame->channelCount = uint8_t(channels.size());
        int p = 0;
        for (int c : channels)
            frame->channelIds[p++] = uint8_t(c);
    }

    QTemporaryDir m_profileDir;
    RecordingHost host;
    std::unique_ptr<TouchFrame> frame;
};

TEST_F(DisplayPane, StartsOnCurveTabAndTellsTheViewsTheKinds)
{
    // Index 1, a kind, is stored off, and indices 3 and 4 are stored with opposite values;
    // whatever they hold, the core opens on the curve tab.
    store(1, 0);
    store(3, 0);
    store(4, 1);
    DisplaySettingsCore core(host);
    EXPECT_TRUE(core.flag(DisplaySettingsCore::kCurveTabIndex));
    EXPECT_EQ(core.face(DisplaySettingsCore::kCurveTabIndex), DisplaySettingsCore::kOnColour);
    EXPECT_EQ(core.face(DisplaySettingsCore::kDataTabIndex), DisplaySettingsCore::kOffColour);
    // The raw/dual switch stays hidden until a run with second base data is set.
    EXPECT_FALSE(core.rawDualVisible());
    // For kinds 0 to 2 in order, each kind gets a layout bit, then a sheet bit, then a view
    // message; kind 1 comes out off from the profile.
    const std::vector<RecordingHost::Call> expected{
        {'w', 0, true},  {'s', 0, true}, {'k', 0, true}, {'w', 1, false}, {'s', 1, false},
        {'k', 1, false}, {'w', 2, true}, {'s', 2, true}, {'k', 2, true}};
    EXPECT_EQ(host.calls, expected);
}

TEST_F(DisplayPane, KindToggleReachesLayoutSheetViewAndProfile)
{
    DisplaySettingsCore core(host);
    host.calls.clear();
    // In these tests a command id is 1001 plus the index it acts on, so 1003 toggles kind 2.
    core.command(1003);
    EXPECT_FALSE(core.flag(2));
    EXPECT_EQ(core.face(2), DisplaySettingsCore::kOffColour);
    const std::vector<RecordingHost::Call> expected{
        {'w', 2, false}, {'s', 2, false}, {'k', 2, false}};
    EXPECT_EQ(host.calls, expected);
    // Flags are stored as 0 or 1 under the index's profile key.
    EXPECT_EQ(stored(2), 0);
    core.command(1003);
    EXPECT_EQ(stored(2), 1);
}

TEST_F(DisplayPane, ChannelsShowTheirButtonsCaptionsAndColours)
{
    DisplaySettingsCore core(host);
    run({2, 7, 11, 30});
    core.setChannels(frame.get());
    for (int p = 0; p < DisplaySettingsCore::kPositionCount; ++p)
        EXPECT_EQ(core.visible(5 + p), p < 4) << p;
    EXPECT_EQ(core.caption(5), "TK2");
    // Captions use the channel number, not the position: position 3 holds channel 30.
    EXPECT_EQ(core.caption(8), "TK30");
    EXPECT_TRUE(core.visible(DisplaySettingsCore::kSelectAllIndex));
    EXPECT_TRUE(core.selectAll());
    // Position 1 holds channel 7, so its face is channelColour(7) = 0xFF0080.
    EXPECT_EQ(core.face(6), host.channelColour(7)); // colours follow the channel number

    frame->channelCount = 200; // more than a list holds: read up to 36 positions
    core.setChannels(frame.get());
    // A count of 200 is capped at kPositionCount, and the last position button, index 40, shows.
    EXPECT_EQ(core.channelCount(), DisplaySettingsCore::kPositionCount);
    EXPECT_TRUE(core.visible(40));
    // The four-channel run is restored so position 1 again holds channel 7 for the colour check.
    run({2, 7, 11, 30});
    core.setChannels(frame.get());

    const uint32_t before = core.face(6);
    host.colourShift = 5; // the colour dialog changed the table
    // reloadColours asks the host for every channel colour again.
    core.reloadColours();
    EXPECT_EQ(core.face(6), host.channelColour(7));
    EXPECT_EQ(core.face(6), before + 5) << "the button takes the new colour";
}

TEST_F(DisplayPane, OnePositionOffTurnsSelectAllOffAndBackOn)
{
    DisplaySettingsCore core(host);
    run({0, 1, 2, 3});
    core.setChannels(frame.get());
    // 1007 acts on index 6, which is position 1.
    core.command(1007); // position 1
    EXPECT_FALSE(core.selectAll());
    EXPECT_EQ(core.face(DisplaySettingsCore::kSelectAllIndex), DisplaySettingsCore::kOffColour);
    // Bit p of displayMask is position p: all four on gives 0xF, and clearing bit 1 leaves 0xD.
    EXPECT_EQ(frame->displayMask & 0xF, 0xDu);
    EXPECT_EQ(stored(6), 0);
    core.command(1007);
    EXPECT_TRUE(core.selectAll());
    EXPECT_EQ(core.face(DisplaySettingsCore::kSelectAllIndex), DisplaySettingsCore::kOnColour);
    EXPECT_EQ(frame->displayMask & 0xF, 0xFu);
}

TEST_F(DisplayPane, SelectAllSetsEveryPositionAndPausedViewsHearIt)
{
    DisplaySettingsCore core(host);
    run({5, 6, 7});
    // The mask is cleared and position 1 is stored off, so the core built next starts with
    // select-all off.
    frame->displayMask = 0;
    store(5 + 1, 0);
    DisplaySettingsCore paused(host);
    paused.setChannels(frame.get());
    EXPECT_FALSE(paused.selectAll());

    host.updatesOn = false;
    host.calls.clear();
    // With updates off, the core reports each newly shown position to the host itself.
    paused.command(DisplaySettingsCore::kSelectAllId);
    EXPECT_TRUE(paused.selectAll());
    EXPECT_EQ(frame->displayMask, 0b111u);
    const std::vector<RecordingHost::Call> expected{{'p', 0, true}, {'p', 1, true}, {'p', 2, true}};
    EXPECT_EQ(host.calls, expected);
    // The three run positions (indices 5 to 7) and select-all (index 41) are stored on.
    for (int index : {5, 6, 7, 41})
        EXPECT_EQ(stored(index), 1) << index;
    EXPECT_EQ(stored(8), -1) << "positions beyond the run are not written";

    host.updatesOn = true;
    host.calls.clear();
    paused.command(DisplaySettingsCore::kSelectAllId);
    EXPECT_EQ(frame->displayMask, 0u);
    // With every position off no batch comes to pick the mask up: the views hear at once.
    const std::vector<RecordingHost::Call> off{{'p', 0, false}, {'p', 1, false}, {'p', 2, false}};
    EXPECT_EQ(host.calls, off);
    host.calls.clear();
    paused.command(DisplaySettingsCore::kSelectAllId);
    EXPECT_TRUE(host.calls.empty()) << "a running display picks a shown position up by itself";
}

TEST_F(DisplayPane, SelectAllWithoutARunChangesOnlyItself)
{
    DisplaySettingsCore core(host);
    const uint64_t mask = frame->displayMask;
    const bool before = core.selectAll();
    core.command(DisplaySettingsCore::kSelectAllId);
    EXPECT_NE(core.selectAll(), before);
    // Only the select-all flag is stored; no position key is written, and with no run select-all
    // stays hidden.
    EXPECT_EQ(stored(41), before ? 0 : 1);
    for (int index = 5; index <= 40; ++index)
        EXPECT_EQ(stored(index), -1);
    EXPECT_EQ(frame->displayMask, mask);
    EXPECT_FALSE(core.visible(DisplaySettingsCore::kSelectAllIndex));
}

TEST_F(DisplayPane, TabButtonsActivateFollowingDoesNot)
{
    DisplaySettingsCore core(host);
    host.calls.clear();
    core.command(DisplaySettingsCore::kDataTabId);
    EXPECT_TRUE(core.flag(DisplaySettingsCore::kDataTabIndex));
    EXPECT_EQ(core.face(DisplaySettingsCore::kCurveTabIndex), DisplaySettingsCore::kOffColour);
    // A tab button asks the host to switch to tab 1 and stores the flag at index 4.
    EXPECT_EQ(host.calls, (std::vector<RecordingHost::Call>{{'t', 1, true}}));
    EXPECT_EQ(stored(4), 1);

    host.calls.clear();
    // followTab only updates the faces to match a tab changed elsewhere and makes no host call.
    core.followTab(DisplaySettingsCore::kCurveTabId);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(core.face(DisplaySettingsCore::kCurveTabIndex), DisplaySettingsCore::kOnColour);
    EXPECT_EQ(core.face(DisplaySettingsCore::kDataTabIndex), DisplaySettingsCore::kOffColour);
}

TEST_F(DisplayPane, RawDualSwitchTwiceRestoresTheRecord)
{
    struct Case
    {
        uint8_t raw2, base2;       // the record before the first click
        uint8_t afterOne;          // both flags after one click
        const char* captionBefore; // the switch as the run starts
        const char* captionAfterOne;
    };
    // A record with only one of the two set (chosen in the Settings menu) counts as off: the
    // first click turns both on.
    const Case cases[] = {{0, 0, 1, "原始数据", "双频数据"},
                          {1, 1, 0, "双频数据", "原始数据"},
                          {1, 0, 1, "原始数据", "双频数据"}};
    for (const Case& c : cases) {
        DisplaySettingsCore core(host);
        run({0});
        // hasBase2 makes the switch visible.
        frame->hasBase2 = 1;
        frame->showRaw2 = c.raw2;
        frame->showBase2 = c.base2;
        core.setChannels(frame.get());
        EXPECT_TRUE(core.rawDualVisible());
        EXPECT_EQ(core.rawDualCaption(), c.captionBefore);

        // The switch counts as on only when both flags are set; from off it sets both, and from on
        // it clears both.
        core.command(DisplaySettingsCore::kRawDualId);
        EXPECT_EQ(frame->showRaw2, c.afterOne);
        EXPECT_EQ(frame->showBase2, c.afterOne);
        EXPECT_EQ(core.rawDualCaption(), c.captionAfterOne);
        EXPECT_EQ(core.rawDualFace(),
                  c.afterOne ? DisplaySettingsCore::kOnColour : DisplaySettingsCore::kOffColour);
        core.command(DisplaySettingsCore::kRawDualId);
        // A record whose flags agreed returns to where it started, while the mixed record ends
        // with both flags cleared.
        if (c.raw2 == c.base2) {
            EXPECT_EQ(frame->showRaw2, c.raw2);
            EXPECT_EQ(frame->showBase2, c.base2);
        } else {
            EXPECT_EQ(frame->showRaw2 + frame->showBase2, 0);
        }
    }
    DisplaySettingsCore noRun(host);
    // With no record to switch, rawDualOn() stays false.
    noRun.command(DisplaySettingsCore::kRawDualId); // no record yet: nothing to switch
    EXPECT_FALSE(noRun.rawDualOn());
}

TEST_F(DisplayPane, FormShowsTheCoreAndForwardsClicks)
{
    CDisplaySettingsWnd pane(host);
    CDisplaySettingsDlg* form = pane.form();
    run({0, 3, 4, 9, 12, 20});
    frame->hasBase2 = 1;
    form->setChannels(frame.get());
    // 1008 is position 2, so the mask 0x3F loses bit 2 and becomes 0x3B.
    form->button(1008)->click(); // position 2 off
    EXPECT_EQ(frame->displayMask & 0x3F, 0x3Bu);
    EXPECT_FALSE(form->core().selectAll());
    EXPECT_EQ(form->button(1006)->text(), "TK0");
    // 1042 acts on index 41, the select-all button.
    EXPECT_EQ(form->button(1042)->text(), "全选");
    EXPECT_EQ(form->button(1004)->font().pointSize(), 20);
    EXPECT_EQ(form->button(1004)->font().family(), "宋体");

    pane.resize(180, 420);
    pane.show();
    QScrollBar* bar = pane.scrollArea()->horizontalScrollBar();
    // At 180 pixels the pane is narrower than the form, so the scroll area gains a horizontal
    // range.
    EXPECT_GT(bar->maximum(), 0) << "a narrow pane scrolls the form sideways";
    EXPECT_EQ(bar->singleStep(), CDisplaySettingsWnd::kLineStep);
    EXPECT_EQ(bar->pageStep(), CDisplaySettingsWnd::kPageStep);
    // QScrollBar clamps a value above its maximum.
    bar->setValue(bar->maximum() + 100);
    EXPECT_EQ(bar->value(), bar->maximum());

    pane.resize(320, 420);
    pane.grab().save(QDir::temp().filePath("quillon-displaypane.png"));
    // 1011 is position 5, the last of six channels, and 1012 is position 6, which is hidden.
    EXPECT_TRUE(form->button(1011)->isVisible());
    EXPECT_FALSE(form->button(1012)->isVisible());
}

} // namespace
