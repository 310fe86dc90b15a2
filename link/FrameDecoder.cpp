/*
 * Turns the bytes read from the link into samples of the TouchFrame record. decode walks the
 * buffer frame by frame: it resynchronises on the header, checks the envelope and checksum, and
 * reports acknowledgements. It hands each data frame to decodeData, which parses the channel list
 * and value arrays into the next sample index and notifies the listener. Outcome counters build up
 * in m_health until takeHealth hands them over.
 */
#include "link/FrameDecoder.h"

#include "link/LinkProtocol.h"
#include "link/SharedFields.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int kMaxChannelNumber = TouchFrame::kMaxChannels - 1;

// Big-endian: bytes {0x01, 0x02} give 0x0102.
uint64_t readMask(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

inline uint16_t be16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

// Value arrays per channel for each layout. An unknown layout carries none, yet its frame still
// counts as a sample.
int arrayCount(int layout)
{
    switch (layout) {
    case 0:
        return 2;
    case 1:
        return 3;
    case 2:
        return 4;
    default:
        return 0;
    }
}

} // namespace

int effectiveKeyGroup(int layout, int chosenGroup)
{
    return layout == 0 || layout == 1 ? 0 : chosenGroup;
}

QString keyCaptionText(const uint8_t* channelTable, int entries, uint64_t mask)
{
    QString text;
    // Bit i names table entry i: bit 1 with table[1] = 7 adds "TK07 ". Bits from 64 up are never
    // read.
    for (int i = 0; i < entries && i < 64; ++i) {
        if (mask >> i & 1)
            text += QStringLiteral("TK%1 ").arg(channelTable[i], 2, 10, QLatin1Char('0'));
    }
    return text;
}

LinkHealth FrameDecoder::takeHealth()
{
    const LinkHealth h = m_health;
    m_health = LinkHealth();
    return h;
}

int FrameDecoder::decode(const uint8_t* data, int size, TouchFrame& frame,
                         const KeyAlertGroups& groups, DecodeListener* listener)
{
    using namespace LinkProtocol;
    // Samples always start at index 0, so the record holds only this call's samples.
    frame.sampleCount = 0;
    int pos = 0;
    while (frame.sampleCount < TouchFrame::kMaxSamples) {
        // The header and the length byte after it must both be present before anything is judged.
        if (pos + kHeaderSize + 1 > size)
            break; // header or length byte still to come
        if (!isHeaderAt(data + pos)) {
            ++pos;
            continue;
        }
        const int length = data[pos + kHeaderSize];
        if (length < kMinLengthByte) {
            // No room for a checksum: not a frame, look for the next header.
            ++m_health.malformedFrames;
            ++pos;
            continue;
        }
        // A length byte of 6 gives a 10-byte frame: 4 header bytes, the length byte, payload 5..7,
        // and the checksum at 8 and 9.
        const int frameLength = length + kEnvelopeExtra;
        if (pos + frameLength > size)
            break; // completed by the next read
        const uint8_t* p = data + pos;
        if (!checksumOk(p)) {
            // A header inside means this frame was cut short: resume there so the
            // frame that follows is not lost with it.
            const int inner = findHeader(p + 1, frameLength - 1);
            if (inner >= 0) {
                ++m_health.truncatedFrames;
                pos += 1 + inner;
            } else {
                ++m_health.checksumErrors;
                pos += frameLength;
            }
            continue;
        }
        // The frame is consumed even when its payload proves malformed, so one bad frame cannot
        // stall the scan.
        pos += frameLength;
        if (isAcknowledgement(p)) {
            ++m_health.acknowledgements;
            if (listener)
                listener->acknowledged();
            continue;
        }
        if (decodeData(p, frame, groups, listener) == Result::Malformed)
            ++m_health.malformedFrames;
        else
            m_lastFrameLength = frameLength;
    }
    return pos;
}

FrameDecoder::Result FrameDecoder::decodeData(const uint8_t* p, TouchFrame& frame,
                                              const KeyAlertGroups& groups,
                                              DecodeListener* listener)
{
    // Offsets from the first header byte; the payload runs from 5 to payloadEnd.
    const int payloadEnd = p[4] + 2;
    constexpr int payloadStart = 5;
    if (payloadEnd < 7)
        return Result::Malformed;
    const int version = p[5];
    // Version 0x20 and up uses 6-byte masks and a layout byte at offset 6. Older frames use 4-byte
    // masks and layout 0, with the mask still starting at offset 7.
    const bool modern = version >= 0x20;
    const int maskBytes = modern ? 6 : 4;
    const int layout = modern ? p[6] : 0;
    if (7 + maskBytes + 1 > payloadEnd)
        return Result::Malformed;
    const int tableLen = p[7 + maskBytes];
    const uint8_t* table = p + 8 + maskBytes;
    if (8 + maskBytes + tableLen > payloadEnd)
        return Result::Malformed;
    const uint64_t mask = readMask(p + 7, maskBytes);
    // Only bits below both the table length and the mask width count. With tableLen 3 and mask
    // 0b1101, bits 0 and 2 are selected, so n = 2 values per array.
    const int entries = std::min(tableLen, maskBytes * 8);
    const uint64_t selected = entries >= 64 ? mask : mask & ((uint64_t(1) << entries) - 1);
    const int n = std::popcount(selected);
    const int arrays = arrayCount(layout);
    const uint8_t* values = table + tableLen;
    if (8 + maskBytes + tableLen + arrays * 2 * n > payloadEnd)
        return Result::Malformed;
    // Layouts 0 and 1 carry key group 0 only, the others all three.
    const int keyGroups = modern ? (layout == 0 || layout == 1 ? 1 : 3) : 0;
    // The key-group masks sit at the end of the payload, group g at payloadEnd - (g + 1) *
    // maskBytes. They must not start before the payload does.
    if (payloadEnd - keyGroups * maskBytes < payloadStart)
        return Result::Malformed;

    // Reported once per run: version byte 0x21 gives "V2.1". startRun clears the flag.
    if (!m_versionKnown) {
        m_versionKnown = true;
        if (listener)
            listener->firmwareVersion(QStringLiteral("V%1.%2").arg(version >> 4).arg(version & 15));
    }
    frame.maskBytes = uint8_t(maskBytes);
    frame.channelTableLen = uint8_t(tableLen);
    frame.channelMask = mask;
    if (!modern) {
        storeShared(frame.showRaw2, uint8_t(0));
        storeShared(frame.showBase2, uint8_t(0));
    }

    // The list: table entries whose mask bit is set, in table order. Channel numbers
    // beyond TK35 name no key of these chips (and no colour): their values are skipped.
    int source[TouchFrame::kMaxChannels];
    int count = 0;
    for (int i = 0, j = 0; i < entries && count < TouchFrame::kMaxChannels; ++i) {
        if (!(selected >> i & 1))
            continue;
        if (table[i] <= kMaxChannelNumber) {
            frame.channelIds[count] = table[i];
            // j counts every selected entry, skipped channels included, so source[k] still points
            // at channel k's slot in each value array.
            source[count++] = j;
        }
        ++j;
    }
    if (count != frame.channelCount) {
        frame.channelCount = uint8_t(count);
        if (listener)
            listener->channelCountChanged(count);
    }

    const int s = frame.sampleCount;
    const int stride = 2 * n;
    // Channel k's value in array a lies at offset a * 2n + 2 * source[k] from values.
    auto value = [&](int array, int k) { return be16(values + array * stride + 2 * source[k]); };
    // Array order by layout: RawData, [RawData2], BaseLine, [BaseLine2].
    if (layout == 0) {
        storeShared(frame.showRaw2, uint8_t(0));
        storeShared(frame.hasRaw2, uint8_t(0));
    }
    if (layout == 0 || layout == 1) {
        storeShared(frame.showBase2, uint8_t(0));
        storeShared(frame.hasBase2, uint8_t(0));
    }
    if (arrays > 0) {
        // RawData is always array 0. BaseLine is array 1 in layout 0 and array 2 otherwise.
        const int baseArray = layout == 0 ? 1 : 2;
        for (int k = 0; k < count; ++k) {
            const int at = TouchFrame::at(k, s);
            const uint16_t raw = value(0, k);
            const uint16_t base = value(baseArray, k);
            frame.rawData[at] = raw;
            frame.baseLine[at] = base;
            // Differ wraps to 16 bits: raw 1000 against base 1200 gives -200.
            frame.differ[at] = int16_t(raw - base);
            if (layout == 0)
                continue;
            const uint16_t raw2 = value(1, k);
            // Layout 1 has no second baseline, so Differ2 is taken against the first.
            const uint16_t base2 = layout == 2 ? value(3, k) : base;
            frame.rawData2[at] = raw2;
            if (layout == 2)
                frame.baseLine2[at] = base2;
            frame.differ2[at] = int16_t(raw2 - base2);
        }
    }

    if (modern && listener && (groups.captionGroup >= 0 || groups.beepGroup >= 0)) {
        auto groupMask = [&](int chosen) {
            const int g = effectiveKeyGroup(layout, chosen);
            if (g < 0 || g > 2)
                return uint64_t(0);
            // Group 0 is the last mask before the checksum, and group 2 the first of the three.
            return readMask(p + payloadEnd - (g + 1) * maskBytes, maskBytes);
        };
        if (groups.beepGroup >= 0)
            listener->keyBeep(groupMask(groups.beepGroup) != 0);
        if (groups.captionGroup >= 0) {
            const uint64_t flags = groupMask(groups.captionGroup);
            // A caption is sent only when some flag is set, whereas the beep state goes out for
            // every frame.
            if (flags)
                listener->keyCaption(keyCaptionText(table, entries, flags));
        }
    }

    // sampleCounter is not reset here, so serials keep rising across calls.
    frame.sampleSerial[s] = frame.sampleCounter++;
    ++frame.sampleCount;
    ++m_health.framesDecoded;
    return Result::Sample;
}
