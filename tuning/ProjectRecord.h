#pragma once

#include "data/Channels.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

// The touch project: 200 signed 32-bit slots, stored byte for byte as the project file
// (little-endian, slot order). Everything that tunes, assigns or generates reads and
// writes these slots; the named accessors below are the only way the rest of the program
// should address them, so slot numbers live in one place.
class ProjectRecord
{
public:
    static constexpr int SlotCount = 200;
    static constexpr int FileSize = SlotCount * 4;     // 800 bytes
    static constexpr int None = 999;                   // no pin / channel / port
    static constexpr int ChannelCount = kChannelCount; // TK0 … TK35
    static constexpr int GroupCount = 4;               // combination groups A … D
    static constexpr int NameLength = 10;              // model / package name characters
    static constexpr int OptionCount = 17;             // device defaults for slots 2 … 18
    static constexpr int DefaultFinger = 200;
    static constexpr int DefaultDebugBaud = 1000000;
    static constexpr int FingerMin = 25;
    static constexpr int FingerMax = 65535;

    // Slot numbers. Slots not listed carry nothing and are written back as read.
    enum Slot : int
    {
        FoscSlot = 2,             // system clock in MHz: 32, 16, 8 or 4
        DscrSlot = 3,             // sample clocks 0 … 255
        VdSlot = 4,               // index into the VD options
        RbsSlot = 5,              // 3 … 6
        ShortKeyTimeSlot = 6,     // ms
        LongKeyTimeSlot = 7,      // ms, 0 = no limit
        OverZeroTimeSlot = 8,     // positive baseline update, ms
        OverLowTimeSlot = 9,      // low baseline reset, ms
        TouchRatioSlot = 10,      // confirm-touch ratio %, 40 … 1000
        NoTouchRatioSlot = 11,    // confirm-release ratio %, 20 … 1000
        TouchDebounceSlot = 12,   // 1 … 255
        ReleaseDebounceSlot = 13, // 1 … 255
        LimitFactorSlot = 14,     // 0 … 255
        FilterDepthSlot = 15,     // index into the filter options
        KeyModeSlot = 16,         // index into the key mode options
        OptionFirstSlot = 2,      // device option i lands in slot 2 + i (i = 0 … 16)
        ModelNameSlot = 20,       // 20 … 29, one UTF-16 unit per slot
        PackageNameSlot = 30,     // 30 … 39
        DebugBaudSlot = 40,       // target debug UART baud rate
        LinkBaudSlot = 41,        // adapter link baud rate
        ComboFirstSlot = 50,      // 50 … 57: groups A … D, two pin indices each
        TxPinSlot = 59,           // debug UART transmit pin index
        ChannelAmountSlot = 60,   // number of enabled channels
        ChannelMaskSlot = 61,     // 61 + n for TKn
        LongKeySlot = 100,        // 100 + n for n < 30
        FingerSlot = 130,         // 130 + n for n < 30
        // Channels 30 … 35 have no slots in the original layout; they use the free
        // slots 160 … 171. Files written before hold 0 there, which reads as the
        // defaults (short press, finger value 200).
        LongKeyHighSlot = 160, // 160 + (n - 30) for n = 30 … 35
        FingerHighSlot = 166,  // 166 + (n - 30) for n = 30 … 35
    };
    static constexpr int LowChannels = 30; // channels with the original long-key/finger slots

    ProjectRecord() { reset(); }

    // Reset values: every slot 0, finger values 200, debug baud 1000000, no transmit
    // pin, and no combination pins (999) so a reset record never names pin 0.
    void reset();

    // Raw slot access (bounds-checked: out-of-range reads give 0, writes are ignored).
    int32_t slot(int index) const;
    void setSlot(int index, int32_t value);
    const std::array<int32_t, SlotCount>& allSlots() const { return m_slots; }

    // The file image: 800 bytes little-endian.
    QByteArray toBytes() const;
    // Fills slots from the first min(size, 800) bytes; a trailing partial slot is
    // ignored; slots beyond the data keep their values. Returns the slots filled.
    int fromBytes(const QByteArray& bytes);

    // Grid parameters.
    int32_t fosc() const { return m_slots[FoscSlot]; }
    void setFosc(int32_t v) { m_slots[FoscSlot] = v; }
    int32_t dscr() const { return m_slots[DscrSlot]; }
    void setDscr(int32_t v) { m_slots[DscrSlot] = v; }
    int32_t vd() const { return m_slots[VdSlot]; }
    void setVd(int32_t v) { m_slots[VdSlot] = v; }
    int32_t rbs() const { return m_slots[RbsSlot]; }
    void setRbs(int32_t v) { m_slots[RbsSlot] = v; }
    int32_t shortKeyTime() const { return m_slots[ShortKeyTimeSlot]; }
    void setShortKeyTime(int32_t v) { m_slots[ShortKeyTimeSlot] = v; }
    int32_t longKeyTime() const { return m_slots[LongKeyTimeSlot]; }
    void setLongKeyTime(int32_t v) { m_slots[LongKeyTimeSlot] = v; }
    int32_t overZeroTime() const { return m_slots[OverZeroTimeSlot]; }
    void setOverZeroTime(int32_t v) { m_slots[OverZeroTimeSlot] = v; }
    int32_t overLowTime() const { return m_slots[OverLowTimeSlot]; }
    void setOverLowTime(int32_t v) { m_slots[OverLowTimeSlot] = v; }
    int32_t touchRatio() const { return m_slots[TouchRatioSlot]; }
    void setTouchRatio(int32_t v) { m_slots[TouchRatioSlot] = v; }
    int32_t noTouchRatio() const { return m_slots[NoTouchRatioSlot]; }
    void setNoTouchRatio(int32_t v) { m_slots[NoTouchRatioSlot] = v; }
    int32_t touchDebounce() const { return m_slots[TouchDebounceSlot]; }
    void setTouchDebounce(int32_t v) { m_slots[TouchDebounceSlot] = v; }
    int32_t releaseDebounce() const { return m_slots[ReleaseDebounceSlot]; }
    void setReleaseDebounce(int32_t v) { m_slots[ReleaseDebounceSlot] = v; }
    int32_t limitFactor() const { return m_slots[LimitFactorSlot]; }
    void setLimitFactor(int32_t v) { m_slots[LimitFactorSlot] = v; }
    int32_t filterDepth() const { return m_slots[FilterDepthSlot]; }
    void setFilterDepth(int32_t v) { m_slots[FilterDepthSlot] = v; }
    int32_t keyMode() const { return m_slots[KeyModeSlot]; }
    void setKeyMode(int32_t v) { m_slots[KeyModeSlot] = v; }

    // Device option i (0 … 16) is slot 2 + i; options 15 and 16 land in slots 17, 18.
    int32_t option(int i) const { return slot(OptionFirstSlot + i); }
    void setOption(int i, int32_t v)
    {
        if (i >= 0 && i < OptionCount)
            setSlot(OptionFirstSlot + i, v);
    }

    // Model and package names (slots 20 … 29 and 30 … 39).
    QString modelName() const { return name(ModelNameSlot); }
    void setModelName(const QString& v) { setName(ModelNameSlot, v); }
    QString packageName() const { return name(PackageNameSlot); }
    void setPackageName(const QString& v) { setName(PackageNameSlot, v); }

    int32_t debugBaud() const { return m_slots[DebugBaudSlot]; }
    void setDebugBaud(int32_t v) { m_slots[DebugBaudSlot] = v; }
    int32_t linkBaud() const { return m_slots[LinkBaudSlot]; }
    void setLinkBaud(int32_t v) { m_slots[LinkBaudSlot] = v; }

    // Combination group g (0 = A … 3 = D), pin k (0 or 1): a pin index or 999.
    int32_t comboPin(int group, int k) const { return slot(comboSlot(group, k)); }
    void setComboPin(int group, int k, int32_t pin) { setSlot(comboSlot(group, k), pin); }
    bool comboAssigned(int group) const { return comboPin(group, 0) != None; }

    int32_t txPin() const { return m_slots[TxPinSlot]; }
    void setTxPin(int32_t pin) { m_slots[TxPinSlot] = pin; }

    int32_t channelAmount() const { return m_slots[ChannelAmountSlot]; }
    void setChannelAmount(int32_t v) { m_slots[ChannelAmountSlot] = v; }
    bool channelEnabled(int n) const;
    void setChannelEnabled(int n, bool on);
    // Enabled channel numbers in increasing order (what the threshold editor shows).
    QList<int> enabledChannels() const;

    // Long-key flag (1 = may be held) and finger value of channel n = 0 … 35.
    bool longKey(int n) const;
    void setLongKey(int n, bool on);
    // Out-of-range stored values (0 in older files for channels 30 … 35) read as 200.
    int32_t fingerValue(int n) const;
    void setFingerValue(int n, int32_t v);

    // Slot index of the long-key flag / finger value of channel n, or -1.
    static int longKeySlot(int n);
    static int fingerSlot(int n);
    static int comboSlot(int group, int k);

    bool operator==(const ProjectRecord& o) const { return m_slots == o.m_slots; }

private:
    QString name(int first) const;
    void setName(int first, const QString& v);

    std::array<int32_t, SlotCount> m_slots{};
};
