/*
 * Builds the debug-link bytes: a generic envelope of header, length byte, payload and checksum,
 * and the data-frame payload derived from a FrameFormat and a FrameValues. FrameFormat's mask,
 * channel list and size helpers are shared by validate() and by encodeDataPayload. Because of
 * that, a format that validates produces a payload of exactly payloadSize() bytes, and that
 * payload fits the envelope's one-byte length.
 */
#include "tools/qxsim/FrameEncoder.h"

#include <stdexcept>

namespace qxsim {

namespace {

void putBigEndian(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

uint64_t widthMask(int bytes)
{
    // A shift by 64 bits is undefined, so eight or more bytes take the all-ones value directly.
    // Six bytes give 0xFFFFFFFFFFFF.
    return bytes >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * bytes)) - 1;
}

} // namespace

uint16_t frameChecksum(std::span<const uint8_t> frame)
{
    // Byte 4 is the length byte the sum starts from, so shorter input has nothing to sum.
    if (frame.size() < 5)
        return 0;
    const size_t length = frame[4];
    uint16_t sum = 0;
    // Bytes 4 to L+1 are the length byte and the payload. For the ACK frame, L is 6, so bytes 4..7
    // are summed: 6, 'A', 'C' and 'K'. The size bound stops the loop at the end of the frame when
    // it is shorter than L says.
    for (size_t i = 4; i <= length + 1 && i < frame.size(); ++i)
        sum = uint16_t(sum + frame[i]);
    return sum;
}

std::vector<uint8_t> encodeEnvelope(std::span<const uint8_t> payload)
{
    // MaxPayload is 252, so the length byte, payload + 3, never exceeds 255.
    if (payload.size() > MaxPayload)
        throw std::length_error("frame payload longer than the length byte allows");
    std::vector<uint8_t> frame(FrameHeader.begin(), FrameHeader.end());
    frame.push_back(uint8_t(payload.size() + 3));
    frame.insert(frame.end(), payload.begin(), payload.end());
    // The checksum is taken before its own two bytes are appended.
    putBigEndian(frame, frameChecksum(frame), 2);
    return frame;
}

std::vector<uint8_t> encodeAckFrame()
{
    static constexpr uint8_t ack[] = {'A', 'C', 'K'};
    return encodeEnvelope(ack);
}

uint64_t FrameFormat::effectiveMask() const
{
    // Has one bit per table entry. From 64 entries on it is all ones, since the shift would be
    // undefined. The result is then cut to the K-byte width, so with K = 4 the entries from 32 on
    // can never be enabled.
    const uint64_t entries =
        channelTable.size() >= 64 ? ~uint64_t(0) : (uint64_t(1) << channelTable.size()) - 1;
    return channelMask.value_or(entries) & widthMask(maskBytes());
}

std::vector<uint8_t> FrameFormat::listChannels() const
{
    std::vector<uint8_t> list;
    const uint64_t mask = effectiveMask();
    // Only the first 64 entries can have a mask bit.
    for (size_t i = 0; i < channelTable.size() && i < 64; ++i) {
        if (mask & (uint64_t(1) << i))
            list.push_back(channelTable[i]);
    }
    return list;
}

size_t FrameFormat::payloadSize() const
{
    const size_t k = size_t(maskBytes());
    // The default format (version 0x21, layout 0, 8 channels, all enabled) gives 2 + 6 + 1 + 8 +
    // 2*8*2 = 49 bytes, plus 6*3 for the key groups, which is 67.
    size_t size = 2 + k + 1 + channelTable.size() + 2 * listChannels().size() * arrayCount();
    if (hasKeyFlags())
        size += k * size_t(keyGroups);
    return size;
}

std::string FrameFormat::validate() const
{
    if (layout > 2)
        return "layout must be 0, 1 or 2";
    if (channelTable.empty())
        return "the channel table is empty";
    if (channelTable.size() > 255)
        return "the channel table holds more than 255 entries";
    if (hasKeyFlags() && (keyGroups < 1 || keyGroups > KeyGroupsMax))
        return "key-flag groups must be 1 to 3";
    // This catches both long tables and large layouts or groups; the limit is MaxPayload, which is
    // 252.
    if (payloadSize() > MaxPayload)
        return "a frame of " + std::to_string(listChannels().size()) + " channels in layout " +
               std::to_string(effectiveLayout()) + " needs " + std::to_string(payloadSize()) +
               " payload bytes; the length byte allows " + std::to_string(MaxPayload);
    return {};
}

std::vector<uint8_t> encodeDataPayload(const FrameFormat& format, const FrameValues& values)
{
    const int k = format.maskBytes();
    const size_t n = format.listChannels().size();
    std::vector<uint8_t> payload;
    payload.reserve(format.payloadSize());
    payload.push_back(format.version);
    payload.push_back(format.layout);
    putBigEndian(payload, format.effectiveMask(), k);
    payload.push_back(uint8_t(format.channelTable.size()));
    payload.insert(payload.end(), format.channelTable.begin(), format.channelTable.end());

    // Writes exactly n values: shorter arrays are padded with 0 and longer ones are cut.
    auto putArray = [&](const std::vector<uint16_t>& array) {
        for (size_t i = 0; i < n; ++i)
            putBigEndian(payload, i < array.size() ? array[i] : 0, 2);
    };
    putArray(values.rawData);
    if (format.effectiveLayout() >= 1)
        putArray(values.rawData2);
    putArray(values.baseLine);
    if (format.effectiveLayout() == 2)
        putArray(values.baseLine2);

    if (format.hasKeyFlags()) {
        // Group 0 closes the payload; higher groups stand before it.
        for (int group = format.keyGroups - 1; group >= 0; --group)
            putBigEndian(payload, values.keyGroups[size_t(group)] & widthMask(k), k);
    }
    return payload;
}

std::vector<uint8_t> encodeDataFrame(const FrameFormat& format, const FrameValues& values)
{
    return encodeEnvelope(encodeDataPayload(format, values));
}

} // namespace qxsim
