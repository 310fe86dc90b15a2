/*
 * Assembles target byte streams: payloadOf lays out a DataFrame, envelope wraps a payload in
 * header, length and checksum, and dataFrame and acknowledgement join the two.
 */
#include "tests/common/FrameBuilder.h"

#include <cstddef>

namespace FrameBuilder {

void append(Bytes& to, const Bytes& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

Bytes envelope(const Bytes& payload)
{
    // Length counts payload, itself and two checksum bytes; the 16-bit sum starts at the length
    // byte, so ACK gives 6+65+67+75=213, sent 0x00 0xD5.
    Bytes out = {0x55, 0xAA, 0x55, 0xAA, uint8_t(payload.size() + 3)};
    append(out, payload);
    uint16_t sum = 0;
    for (size_t i = 4; i < out.size(); ++i)
        sum = uint16_t(sum + out[i]);
    out.push_back(uint8_t(sum >> 8));
    out.push_back(uint8_t(sum));
    return out;
}

Bytes payloadOf(const DataFrame& f)
{
    const bool modern = f.version >= 0x20;
    // From version 0x20 masks and key groups take 6 big-endian bytes, before it 4.
    const int k = modern ? 6 : 4;
    Bytes p = {f.version, f.layout};
    for (int i = k - 1; i >= 0; --i)
        p.push_back(uint8_t(f.mask >> (8 * i)));
    p.push_back(uint8_t(f.table.size()));
    append(p, f.table);
    for (const auto& array : f.arrays) {
        for (uint16_t v : array) {
            p.push_back(uint8_t(v >> 8));
            p.push_back(uint8_t(v));
        }
    }
    int groups = f.keyGroupCount;
    // Unset count: none before 0x20, one for layouts 0 and 1, else three; highest written first.
    if (groups < 0)
        groups = !modern ? 0 : (f.layout == 0 || f.layout == 1 ? 1 : 3);
    for (int g = groups - 1; g >= 0; --g) {
        for (int i = k - 1; i >= 0; --i)
            p.push_back(uint8_t(f.keyGroups[g] >> (8 * i)));
    }
    return p;
}

Bytes dataFrame(const DataFrame& frame)
{
    return envelope(payloadOf(frame));
}

Bytes acknowledgement()
{
    return envelope({'A', 'C', 'K'});
}

DataFrame simpleFrame(uint8_t version, uint8_t layout, int channels, uint16_t base)
{
    DataFrame f;
    f.version = version;
    f.layout = layout;
    for (int k = 0; k < channels; ++k) {
        f.table.push_back(uint8_t(k));
        f.mask |= uint64_t(1) << k;
    }
    // E.g. layout 1, 3 channels, base 100: array 1 is 1100, 1101, 1102.
    const int arrays = version < 0x20 || layout == 0 ? 2 : layout == 1 ? 3 : layout == 2 ? 4 : 0;
    for (int a = 0; a < arrays; ++a) {
        std::vector<uint16_t> values;
        for (int k = 0; k < channels; ++k)
            values.push_back(uint16_t(base + a * 1000 + k));
        f.arrays.push_back(values);
    }
    return f;
}

} // namespace FrameBuilder
