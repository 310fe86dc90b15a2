#pragma once

#include <cstdint>
#include <vector>

// Builds the bytes of frames as a target would send them, for the link tests.
namespace FrameBuilder {

using Bytes = std::vector<uint8_t>;

struct DataFrame
{
    uint8_t version = 0x21;
    uint8_t layout = 2;
    std::vector<uint8_t> table;                // channel table
    uint64_t mask = 0;                         // bit i: table entry i enabled
    std::vector<std::vector<uint16_t>> arrays; // value arrays in order
    uint64_t keyGroups[3] = {0, 0, 0};         // group 0 is the last in the payload
    int keyGroupCount = -1;                    // -1: as the layout carries them
};

// Header, length byte, payload, big-endian checksum.
Bytes envelope(const Bytes& payload);
Bytes payloadOf(const DataFrame& frame);
Bytes dataFrame(const DataFrame& frame);
Bytes acknowledgement();

// A frame with n channels 0..n-1 all enabled; value v of array a, channel k is
// base + a * 1000 + k.
DataFrame simpleFrame(uint8_t version, uint8_t layout, int channels, uint16_t base);

void append(Bytes& to, const Bytes& from);

} // namespace FrameBuilder
