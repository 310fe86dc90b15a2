/*
 * Keeps the state behind the display pane's buttons: kind toggles, two tab buttons, a button per
 * channel position, select-all and the dual-data switch. command handles each press. It updates
 * the flags, pushes the change to the host (wave layout, sheet kinds, display mask, tab) and
 * stores the flag in the profile. face, visible and caption tell the view how to draw each button.
 * setChannels has to follow every change of the channel list so that ids, count and colours match
 * the frame; with no frame, position buttons are hidden and mask changes are skipped.
 */
#include "display/DisplaySettingsCore.h"

#include "data/AppProfile.h"
#include "data/TouchFrame.h"
#include "link/SharedFields.h"

#include <algorithm>

int DisplaySettingsCore::indexOfId(int id)
{
    const int index = id - kFirstId;
    // Button ids are consecutive from kFirstId; any other id gives -1, which callers ignore.
    return index >= 0 && index < kButtonCount ? index : -1;
}

QString DisplaySettingsCore::profileKey(int index)
{
    return QStringLiteral("MfcButtonCheck%1").arg(index);
}

DisplaySettingsCore::DisplaySettingsCore(DisplayPaneHost& host) : m_host(host)
{
    const AppProfile profile;
    for (int i = 0; i < kButtonCount; ++i)
        m_flags[size_t(i)] = profile.mfcButtonCheck(i);
    // Position slots keep this colour until setChannels reloads them from the host.
    m_onColours.fill(kOnColour);
    for (int p = 0; p < kPositionCount; ++p)
        m_channelIds[size_t(p)] = p;
    // The pane always starts on the curve tab, whatever the profile holds.
    m_flags[kCurveTabIndex] = true;
    m_flags[kDataTabIndex] = false;
    m_selectAll = m_flags[kSelectAllIndex];
    // The three kind flags from the profile are replayed to the host, so it matches the buttons
    // from the start.
    for (int k = 0; k < 3; ++k) {
        m_host.setWaveLayoutBit(k, m_flags[size_t(k)]);
        m_host.setSheetKindBit(k, m_flags[size_t(k)]);
        m_host.sendKindToggled(k, m_flags[size_t(k)]);
    }
}

void DisplaySettingsCore::setChannels(const TouchFrame* frame)
{
    m_frame = frame;
    // Clamped so that a frame with more channels never indexes past the button arrays.
    m_channelCount = frame ? std::min<int>(frame->channelCount, kPositionCount) : 0;
    m_rawDualVisible = frame && frame->hasBase2;
    // The switch shows what the record holds now: the decoder clears the flags for frames
    // that cannot supply the second sets.
    m_rawDualOn = frame && frame->showRaw2 && frame->showBase2;
    for (int p = 0; p < kPositionCount; ++p)
        m_channelIds[size_t(p)] = p < m_channelCount ? frame->channelIds[p] : p;
    reloadColours();
    updateSelectAll();
}

void DisplaySettingsCore::reloadColours()
{
    for (int p = 0; p < kPositionCount; ++p)
        m_onColours[size_t(kFirstPositionIndex + p)] =
            m_host.channelColour(m_channelIds[size_t(p)]);
}

void DisplaySettingsCore::command(int id)
{
    if (id == kRawDualId) {
        if (!m_frame)
            return;
        // The flags are read through loadShared because the worker writes them. For example, raw2
        // on with base2 off is not both on, so the press turns both on.
        const bool bothOn =
            loadShared(m_frame->showRaw2) == 1 && loadShared(m_frame->showBase2) == 1;
        m_host.setShowSecondSets(!bothOn);
        m_rawDualOn = !bothOn;
        return;
    }
    const int index = indexOfId(id);
    if (index < 0)
        return;
    if (index < 3) {
        const bool on = !m_flags[size_t(index)];
        m_host.setWaveLayoutBit(index, on);
        m_host.setSheetKindBit(index, on);
        m_host.sendKindToggled(index, on);
        setFlag(index, on, true);
    } else if (index == kCurveTabIndex || index == kDataTabIndex) {
        selectTab(index);
        // The tab index is passed as an offset from the curve tab.
        m_host.activateTab(index - kCurveTabIndex);
        setFlag(index, true, true);
    } else if (index == kSelectAllIndex) {
        const bool on = !m_selectAll;
        m_selectAll = on;
        // Only visible positions follow select-all; hidden ones keep their flags.
        for (int p = 0; p < m_channelCount; ++p) {
            setPosition(p, on);
            setFlag(kFirstPositionIndex + p, on, true);
        }
        setFlag(index, on, true);
    } else {
        const int position = index - kFirstPositionIndex;
        if (position >= m_channelCount)
            return; // hidden buttons cannot be clicked
        const bool on = !m_flags[size_t(index)];
        m_flags[size_t(index)] = on;
        setPosition(position, on);
        // Turning one position off clears select-all; turning the last one on sets it.
        updateSelectAll();
        setFlag(index, on, true);
    }
}

void DisplaySettingsCore::followTab(int id)
{
    const int index = indexOfId(id);
    // Syncs the flags when the tab changed elsewhere; unlike command, it does not call
    // activateTab.
    if (index != kCurveTabIndex && index != kDataTabIndex)
        return;
    selectTab(index);
    setFlag(index, true, true);
}

void DisplaySettingsCore::selectTab(int index)
{
    const int other = index == kCurveTabIndex ? kDataTabIndex : kCurveTabIndex;
    // Only the other tab is cleared; the caller sets the chosen one through setFlag.
    m_flags[size_t(other)] = false;
}

void DisplaySettingsCore::setFlag(int index, bool on, bool store)
{
    m_flags[size_t(index)] = on;
    if (store)
        AppProfile().setMfcButtonCheck(index, on);
}

void DisplaySettingsCore::setPosition(int position, bool on)
{
    if (m_frame) {
        // The mask is read fresh so that other positions' bits survive; for example, position 3
        // off with mask 0xFF gives 0xF7.
        const uint64_t bit = 1ull << position;
        const uint64_t mask = loadShared(m_frame->displayMask);
        m_host.setDisplayMask(on ? mask | bit : mask & ~bit);
    }
    // A running display picks a new mask up with the next batch, but with every position
    // off no batch comes: a curve switched off is hidden at once.
    if (!m_host.displayUpdatesOn() || !on)
        m_host.sendPositionToggled(position, on);
}

void DisplaySettingsCore::updateSelectAll()
{
    bool all = true;
    // With no channels the loop does not run, so select-all ends up true while hidden.
    for (int p = 0; p < m_channelCount; ++p)
        all = all && m_flags[size_t(kFirstPositionIndex + p)];
    m_selectAll = all;
    m_flags[kSelectAllIndex] = all;
}

uint32_t DisplaySettingsCore::face(int index) const
{
    // Select-all reads m_selectAll; the other buttons read their flag.
    const bool on = index == kSelectAllIndex ? m_selectAll : m_flags[size_t(index)];
    return on ? m_onColours[size_t(index)] : kOffColour;
}

bool DisplaySettingsCore::visible(int index) const
{
    // Kinds and tabs are always shown; select-all needs at least one channel.
    if (index < kFirstPositionIndex)
        return true;
    if (index == kSelectAllIndex)
        return m_channelCount != 0;
    return index - kFirstPositionIndex < m_channelCount;
}

QString DisplaySettingsCore::caption(int index) const
{
    static const char* const kFixed[] = {"BaseLine", "RawData", "Differ", QT_TR_NOOP("曲线"),
                                         QT_TR_NOOP("数据")};
    if (index < kFirstPositionIndex)
        return tr(kFixed[index]);
    if (index == kSelectAllIndex)
        return tr("全选");
    // Position buttons show the channel id without padding, for example "TK5" for id 5.
    return QStringLiteral("TK%1").arg(m_channelIds[size_t(index - kFirstPositionIndex)]);
}

QString DisplaySettingsCore::rawDualCaption() const
{
    return m_rawDualOn ? tr("双频数据") : tr("原始数据");
}
