#pragma once
// Bytes of the debug link as the adapter and the target's touch library put them on the line:
// the frame envelope, the data-frame payload and the acknowledgement frame.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qxsim {

inline constexpr std::array<uint8_t, 4> FrameHeader{0x55, 0xAA, 0x55, 0xAA};
// The length byte L counts itself, the payload and the two checksum bytes: a frame is L + 4 bytes.
inline constexpr size_t MaxPayload = 255 - 3;
inline constexpr int KeyGroupsMax = 3;

// The 16-bit wrapping sum of the length byte and the payload, i.e. of frame bytes 4 .. L + 1.
uint16_t frameChecksum(std::span<const uint8_t> frame);

// Header, length byte, payload and big-endian checksum. The payload must not exceed MaxPayload.
std::vector<uint8_t> encodeEnvelope(std::span<const uint8_t> payload);

// The acknowledgement frame: length byte 6, payload "ACK" (10 bytes in all).
std::vector<uint8_t> encodeAckFrame();

// What the target's library declares about itself in every data frame.
struct FrameFormat
{
    uint8_t version = 0x21; // high nibble major, low nibble minor
    uint8_t layout = 0;     // 0: RawData, BaseLine; 1: + RawData2; 2: + BaseLine2
    std::vector<uint8_t> channelTable{0, 1, 2, 3, 4, 5, 6, 7}; // channel number of each entry
    // Bit i enables table entry i; cut to the mask width. None: every entry, and no bit beyond.
    std::optional<uint64_t> channelMask;
    int keyGroups = KeyGroupsMax; // key-flag groups appended when version >= 0x20 (1..3)

    bool hasKeyFlags() const { return version >= 0x20; }
    // Mask and key-group width K: 6 bytes from version 0x20, 4 before.
    int maskBytes() const { return hasKeyFlags() ? 6 : 4; }
    // Older libraries are always read with layout 0, whatever their layout byte says.
    int effectiveLayout() const { return hasKeyFlags() ? layout : 0; }
    int arrayCount() const { return effectiveLayout() + 2; }
    uint64_t effectiveMask() const;
    // Table entries whose mask bit is set, in table order (the list a reader builds).
    std::vector<uint8_t> listChannels() const;
    size_t payloadSize() const;
    // Empty when the format can be put on the line, else why not.
    std::string validate() const;
};

// Values of one data frame, one per list position. Arrays the layout does not carry are ignored.
struct FrameValues
{
    std::vector<uint16_t> rawData;
    std::vector<uint16_t> rawData2;
    std::vector<uint16_t> baseLine;
    std::vector<uint16_t> baseLine2;
    // Key-valid flags per group; bit i refers to channel-table entry i.
    std::array<uint64_t, KeyGroupsMax> keyGroups{};
};

// Payload: version, layout byte, big-endian mask (K bytes), table length, table, value arrays
// (big-endian, in list order, by layout: RawData, [RawData2], BaseLine, [BaseLine2]) and, from
// version 0x20, the key-flag groups with group 0 last. Missing values are sent as 0.
std::vector<uint8_t> encodeDataPayload(const FrameFormat& format, const FrameValues& values);
std::vector<uint8_t> encodeDataFrame(const FrameFormat& format, const FrameValues& values);

} // namespace qxsim
