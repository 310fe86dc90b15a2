/*
 * Builds the host's command bytes and checks the envelope of the frames the target streams.
 */
#include "link/LinkProtocol.h"

namespace LinkProtocol {

uint8_t powerCode(int powerChoice)
{
    switch (powerChoice) {
    case 0:
        return 9;
    case 1:
        return 14;
    default:
        // Any other choice gets 4, the same code as kPowerOff.
        return 4;
    }
}

std::array<uint8_t, 2> powerSelect(uint8_t code)
{
    return {0x70, code};
}

std::array<uint8_t, 5> stopStream()
{
    return {'2', 'S', 'T', 'O', 'P'};
}

std::array<uint8_t, 1> versionQuery()
{
    return {0x17};
}

std::array<uint8_t, 5> setTargetBaud(uint32_t baud)
{
    // The baud rate follows the command byte, little-endian: 115200 (0x1C200) gives 0x31, 0x00,
    // 0xC2, 0x01, 0x00.
    return {0x31, uint8_t(baud), uint8_t(baud >> 8), uint8_t(baud >> 16), uint8_t(baud >> 24)};
}

uint16_t byteSum(const uint8_t* data, size_t count)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += data[i];
    return uint16_t(sum);
}

bool checksumOk(const uint8_t* frame)
{
    const int length = frame[4];
    const uint16_t expected = uint16_t(frame[length + 2] << 8 | frame[length + 3]);
    // The sum covers the length byte and the payload, offsets 4 to L + 1, and is compared with the
    // two bytes after them.
    return byteSum(frame + 4, size_t(length) - 2) == expected;
}

int findHeader(const uint8_t* data, int size)
{
    for (int i = 0; i + kHeaderSize < size; ++i) {
        if (isHeaderAt(data + i))
            return i;
    }
    return -1;
}

bool isAcknowledgement(const uint8_t* frame)
{
    return frame[4] == 6 && frame[5] == 'A' && frame[6] == 'C' && frame[7] == 'K';
}

} // namespace LinkProtocol
