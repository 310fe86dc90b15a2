#pragma once

#include "data/Channels.h"

#include <QCoreApplication>
#include <QString>
#include <array>
#include <cstdint>

struct TouchFrame;

// What the display settings pane reaches outside itself; the main window wires it to the
// views, the run flags and the channel colour table, so the pane depends on none of them.
class DisplayPaneHost
{
public:
    virtual ~DisplayPaneHost() = default;
    // 1125 + kind to the active view of the debugging page.
    virtual void sendKindToggled(int kind, bool flag) = 0;
    // 1131 to the active view of the debugging page.
    virtual void sendPositionToggled(int position, bool flag) = 0;
    // Bit `kind` of the waveform layout and of the sheet's kind flags.
    virtual void setWaveLayoutBit(int kind, bool on) = 0;
    virtual void setSheetKindBit(int kind, bool on) = 0;
    // Shows the curve (0) or data (1) tab of the debugging page.
    virtual void activateTab(int tab) = 0;
    // False while the run is paused.
    virtual bool displayUpdatesOn() const = 0;
    // Channel colour table entry (0x00BBGGRR) of a channel number.
    virtual uint32_t channelColour(int channel) const = 0;
    // The run's display choices in the shared record, whose one writer is the run control.
    virtual void setDisplayMask(uint64_t mask) = 0;
    // Both second sets (filtered/dual-frequency RawData and dual-frequency BaseLine) on or off.
    virtual void setShowSecondSets(bool on) = 0;
};

// The decisions of the display settings pane: the 42 toggles and their profile values, the
// select-all rule, the tab buttons, the raw/dual switch and what each toggle changes in the
// record's display mask and in the views. The form only shows this state and forwards clicks.
class DisplaySettingsCore
{
    Q_DECLARE_TR_FUNCTIONS(DisplaySettingsCore)

public:
    static constexpr int kButtonCount = 42;
    static constexpr int kFirstId = 1001;
    static constexpr int kCurveTabIndex = 3;
    static constexpr int kDataTabIndex = 4;
    static constexpr int kFirstPositionIndex = 5;
    static constexpr int kPositionCount = kChannelCount;
    static constexpr int kSelectAllIndex = 41;
    static constexpr int kCurveTabId = 1004;
    static constexpr int kDataTabId = 1005;
    static constexpr int kSelectAllId = 1042;
    static constexpr int kRawDualId = 3040;
    static constexpr uint32_t kOnColour = 0xB3D2BD;
    static constexpr uint32_t kOffColour = 0xC0C0C0;

    // Button index of a command id (1001..1042), -1 for any other id.
    static int indexOfId(int id);
    static QString profileKey(int index);

    // Reads the flags from the profile, starts on the curve tab and tells the views the kinds.
    explicit DisplaySettingsCore(DisplayPaneHost& host);

    // A run (or replay) delivered its channel list: captions, visibility and faces follow it.
    void setChannels(const TouchFrame* frame);
    // The channel colour table changed: the position buttons take the new colours.
    void reloadColours();
    // A click on button `id` (1001..1042 or 3040).
    void command(int id);
    // The main view switched its tab (1004 or 1005): faces and flags follow, no activation.
    void followTab(int id);

    bool flag(int index) const { return m_flags[size_t(index)]; }
    bool selectAll() const { return m_selectAll; }
    uint32_t face(int index) const;
    bool visible(int index) const;
    QString caption(int index) const;
    int channelCount() const { return m_channelCount; }

    bool rawDualVisible() const { return m_rawDualVisible; }
    bool rawDualOn() const { return m_rawDualOn; }
    QString rawDualCaption() const;
    uint32_t rawDualFace() const { return m_rawDualOn ? kOnColour : kOffColour; }

private:
    void setFlag(int index, bool on, bool store);
    void setPosition(int position, bool on);
    void updateSelectAll();
    void selectTab(int index);

    DisplayPaneHost& m_host;
    const TouchFrame* m_frame = nullptr;
    int m_channelCount = 0;
    std::array<bool, kButtonCount> m_flags{};
    std::array<uint32_t, kButtonCount> m_onColours{};
    std::array<int, kPositionCount> m_channelIds{};
    bool m_selectAll = false;
    bool m_rawDualVisible = false;
    bool m_rawDualOn = false;
};
