#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Everything that goes over the serial port to the adapter and back: the host
// commands, their waits, and the envelope of the frames the target streams.
namespace LinkProtocol {

// Every pause between commands on the link.
constexpr int kCommandWaitMs = 50;

constexpr uint8_t kHeader[4] = {0x55, 0xAA, 0x55, 0xAA};
constexpr int kHeaderSize = 4;
// Header, length byte, checksum: a frame of length byte L is L + 4 bytes long.
constexpr int kEnvelopeExtra = 4;
constexpr int kMinLengthByte = 3;
constexpr int kMaxFrameLength = 255 + kEnvelopeExtra;

// Power codes of the adapter's power command.
constexpr uint8_t kPowerHandshake = 3;
constexpr uint8_t kPowerOff = 4;

// The power code for the user's power choice: 3.3 V, 5.0 V, external supply.
// A stored choice outside 0..2 is treated as the external supply, the one that
// never drives the target's supply pin.
uint8_t powerCode(int powerChoice);

std::array<uint8_t, 2> powerSelect(uint8_t code);
std::array<uint8_t, 5> stopStream();
std::array<uint8_t, 1> versionQuery();
std::array<uint8_t, 5> setTargetBaud(uint32_t baud);

// The 16-bit wrapping sum of count bytes.
uint16_t byteSum(const uint8_t* data, size_t count);

inline bool isHeaderAt(const uint8_t* p)
{
    return p[0] == 0x55 && p[1] == 0xAA && p[2] == 0x55 && p[3] == 0xAA;
}

// True when the complete frame at frame (length byte at offset 4, frame length
// L + 4 bytes, all present) carries a correct big-endian checksum.
bool checksumOk(const uint8_t* frame);

// Header search of the handshake: the first header whose length byte still lies
// inside size bytes, or -1.
int findHeader(const uint8_t* data, int size);

// True for the acknowledgement frame: length byte 6, payload "ACK".
bool isAcknowledgement(const uint8_t* frame);

} // namespace LinkProtocol
