#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// How well the link carries frames: counted by the decoder and the worker, read by
// the recorder's summary and progress line.
struct LinkHealth
{
    uint64_t framesDecoded = 0;   // data frames stored as samples
    uint64_t checksumErrors = 0;  // complete frames skipped for a wrong checksum
    uint64_t truncatedFrames = 0; // frames cut short by the next header
    uint64_t malformedFrames = 0; // fields beyond the frame's own length
    uint64_t acknowledgements = 0;
    uint64_t emptyReads = 0;
    uint64_t reconnections = 0;

    LinkHealth& operator+=(const LinkHealth& other);
};

// A copy of the counters that another thread may read at any time while the worker
// keeps adding to it.
class SharedLinkHealth
{
public:
    void add(const LinkHealth& delta);
    void reset();
    LinkHealth snapshot() const;

private:
    std::array<std::atomic<uint64_t>, 7> m_counters{};
};
