/*
 * Holds the project record as a fixed array of int32 slots. It resets them to defaults and reads
 * and writes them with index checks. It serialises each slot as four little-endian bytes. Channels
 * map onto a low slot range and a high slot range, and names are stored as one UTF-16 unit per
 * slot.
 */
#include "tuning/ProjectRecord.h"

#include <QtEndian>

void ProjectRecord::reset()
{
    // Everything is zeroed first; then the finger values, debug baud, TX pin and combination pins
    // get their non-zero defaults.
    m_slots.fill(0);
    for (int n = 0; n < ChannelCount; ++n)
        m_slots[fingerSlot(n)] = DefaultFinger;
    m_slots[DebugBaudSlot] = DefaultDebugBaud;
    m_slots[TxPinSlot] = None;
    // Without pins a group must say so; 0 would be read as "pin 1" by generation.
    for (int s = ComboFirstSlot; s < ComboFirstSlot + 2 * GroupCount; ++s)
        m_slots[s] = None;
}

int32_t ProjectRecord::slot(int index) const
{
    // An out-of-range read gives 0 and an out-of-range write is ignored, so the -1 from the slot
    // helpers does no harm.
    return index >= 0 && index < SlotCount ? m_slots[index] : 0;
}

void ProjectRecord::setSlot(int index, int32_t value)
{
    if (index >= 0 && index < SlotCount)
        m_slots[index] = value;
}

QByteArray ProjectRecord::toBytes() const
{
    // Bytes beyond the slots stay zero.
    QByteArray bytes(FileSize, '\0');
    for (int i = 0; i < SlotCount; ++i)
        qToLittleEndian<int32_t>(m_slots[i], bytes.data() + 4 * i);
    return bytes;
}

int ProjectRecord::fromBytes(const QByteArray& bytes)
{
    // A 402-byte input fills 100 slots and ignores the last 2 bytes; slots past count keep their
    // previous values.
    const int count = int(std::min<qsizetype>(bytes.size(), FileSize) / 4);
    for (int i = 0; i < count; ++i)
        m_slots[i] = qFromLittleEndian<int32_t>(bytes.constData() + 4 * i);
    return count;
}

bool ProjectRecord::channelEnabled(int n) const
{
    // Any non-zero value counts as enabled.
    return n >= 0 && n < ChannelCount && m_slots[ChannelMaskSlot + n] != 0;
}

void ProjectRecord::setChannelEnabled(int n, bool on)
{
    if (n >= 0 && n < ChannelCount)
        m_slots[ChannelMaskSlot + n] = on ? 1 : 0;
}

QList<int> ProjectRecord::enabledChannels() const
{
    QList<int> channels;
    for (int n = 0; n < ChannelCount; ++n)
        if (channelEnabled(n))
            channels.append(n);
    return channels;
}

int ProjectRecord::longKeySlot(int n)
{
    if (n < 0 || n >= ChannelCount)
        return -1;
    // Channels below LowChannels use the first range; for example, channel LowChannels maps to
    // LongKeyHighSlot.
    return n < LowChannels ? LongKeySlot + n : LongKeyHighSlot + (n - LowChannels);
}

int ProjectRecord::fingerSlot(int n)
{
    if (n < 0 || n >= ChannelCount)
        return -1;
    return n < LowChannels ? FingerSlot + n : FingerHighSlot + (n - LowChannels);
}

int ProjectRecord::comboSlot(int group, int k)
{
    if (group < 0 || group >= GroupCount || k < 0 || k > 1)
        return -1;
    return ComboFirstSlot + 2 * group + k;
}

bool ProjectRecord::longKey(int n) const
{
    // Only exactly 1 counts as on, unlike channelEnabled.
    return slot(longKeySlot(n)) == 1;
}

void ProjectRecord::setLongKey(int n, bool on)
{
    setSlot(longKeySlot(n), on ? 1 : 0);
}

int32_t ProjectRecord::fingerValue(int n) const
{
    const int s = fingerSlot(n);
    if (s < 0)
        return DefaultFinger;
    const int32_t v = m_slots[s];
    // Files from before channels 30 … 35 had slots hold 0 there: read as the default.
    if (n >= LowChannels && (v < FingerMin || v > FingerMax))
        return DefaultFinger;
    return v;
}

void ProjectRecord::setFingerValue(int n, int32_t v)
{
    setSlot(fingerSlot(n), v);
}

QString ProjectRecord::name(int first) const
{
    QString text;
    for (int i = 0; i < NameLength; ++i) {
        const int32_t unit = m_slots[first + i];
        // A zero unit ends the name early; otherwise at most NameLength units are read.
        if (unit == 0)
            break;
        // Only the low 16 bits are used, so each slot carries one UTF-16 unit and a surrogate pair
        // takes two slots.
        text.append(QChar(char16_t(unit & 0xFFFF)));
    }
    return text;
}

void ProjectRecord::setName(int first, const QString& v)
{
    // Shorter text is padded with zeros, and longer text is cut at NameLength units.
    for (int i = 0; i < NameLength; ++i)
        m_slots[first + i] = i < v.size() ? int32_t(v.at(i).unicode()) : 0;
}
