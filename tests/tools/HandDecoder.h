#pragma once
// A reader of the link bytes written in the tests from the protocol tables alone, so the
// simulator's encoder is checked against an independent reading.

#include <cstdint>
#include <optional>
#include <vector>

namespace handdecoder {

struct RawFrame
{
    size_t offset = 0;
    unsigned lengthByte = 0;
    bool complete = false; // all L + 4 bytes present
    bool checksumOk = false;
    std::vector<uint8_t> payload; // bytes 5 .. L + 1
};

// Every position of the header 0x55 0xAA 0x55 0xAA, read as a frame start.
inline std::vector<RawFrame> framesAt(const std::vector<uint8_t>& bytes)
{
    std::vector<RawFrame> frames;
    for (size_t i = 0; i + 5 <= bytes.size(); ++i) {
        if (bytes[i] != 0x55 || bytes[i + 1] != 0xAA || bytes[i + 2] != 0x55 ||
            bytes[i + 3] != 0xAA)
            continue;
        RawFrame f;
        f.offset = i;
        f.lengthByte = bytes[i + 4];
        const size_t total = f.lengthByte + 4;
        f.complete = i + total <= bytes.size();
        if (f.complete && f.lengthByte >= 3) {
            unsigned sum = 0;
            for (size_t j = i + 4; j <= i + f.lengthByte + 1; ++j)
                sum += bytes[j];
            const unsigned stored =
                unsigned(bytes[i + f.lengthByte + 2]) << 8 | bytes[i + f.lengthByte + 3];
            f.checksumOk = (sum & 0xFFFF) == stored;
            f.payload.assign(bytes.begin() + long(i + 5),
                             bytes.begin() + long(i + f.lengthByte + 2));
        }
        frames.push_back(f);
    }
    return frames;
}

struct DataFrame
{
    unsigned version = 0;
    unsigned layoutByte = 0;
    unsigned maskBytes = 0;
    uint64_t mask = 0;
    std::vector<uint8_t> table;
    std::vector<uint8_t> list;
    // By layout: 0 RawData, BaseLine; 1 RawData, RawData2, BaseLine; 2 + BaseLine2.
    std::vector<uint16_t> rawData, rawData2, baseLine, baseLine2;
    std::vector<uint64_t> groups; // groups[g]: K bytes ending g * K bytes before the payload end
};

inline uint64_t bigEndian(const std::vector<uint8_t>& p, size_t at, size_t bytes)
{
    uint64_t v = 0;
    for (size_t i = 0; i < bytes; ++i)
        v = v << 8 | p.at(at + i);
    return v;
}

inline std::optional<DataFrame> decodeData(const std::vector<uint8_t>& p)
{
    if (p.size() < 3 || (p.size() == 3 && p[0] == 'A' && p[1] == 'C' && p[2] == 'K'))
        return std::nullopt;
    DataFrame f;
    f.version = p[0];
    f.layoutByte = p[1];
    f.maskBytes = f.version >= 0x20 ? 6 : 4;
    const size_t k = f.maskBytes;
    f.mask = bigEndian(p, 2, k);
    const size_t n = p.at(2 + k);
    for (size_t i = 0; i < n; ++i) {
        f.table.push_back(p.at(3 + k + i));
        if (f.mask >> i & 1)
            f.list.push_back(f.table.back());
    }
    size_t at = 3 + k + n;
    auto array = [&](std::vector<uint16_t>& out) {
        for (size_t i = 0; i < f.list.size(); ++i, at += 2)
            out.push_back(uint16_t(bigEndian(p, at, 2)));
    };
    const unsigned layout = f.version >= 0x20 ? f.layoutByte : 0;
    array(f.rawData);
    if (layout >= 1)
        array(f.rawData2);
    array(f.baseLine);
    if (layout == 2)
        array(f.baseLine2);
    if (f.version >= 0x20) {
        for (size_t g = 0; (g + 1) * k + at <= p.size() && g < 3; ++g)
            f.groups.push_back(bigEndian(p, p.size() - (g + 1) * k, k));
    }
    return f;
}

} // namespace handdecoder
