// Feeds arbitrary bytes to the frame decoder the way the live run does: reads of varying
// size into a buffer that keeps the unconsumed tail. Checks that the decoder always makes
// room for the next read and keeps the record within its bounds.
#include "link/FrameDecoder.h"
#include "link/LinkProtocol.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Listener : DecodeListener
{
    void keyCaption(const QString& text) override { length += text.size(); }
    qsizetype length = 0;
};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // First byte: key alert groups; second: the read size pattern.
    const KeyAlertGroups groups{int(data[0] & 3) - 1, int(data[0] >> 2 & 3) - 1};
    unsigned pattern = data[1] | 1u;
    data += 2;
    size -= 2;

    const int capacity = 2 * LinkProtocol::kMaxFrameLength;
    std::vector<uint8_t> buffer(capacity);
    auto frame = std::make_unique<TouchFrame>();
    FrameDecoder decoder;
    Listener listener;
    int carried = 0;
    size_t offset = 0;
    while (offset < size) {
        pattern = pattern * 1103515245u + 12345u;
        const int want = capacity - carried;
        check(want > 0);
        const int got =
            int(std::min<size_t>({size - offset, size_t(want), 1 + (pattern >> 16) % 600}));
        std::memcpy(buffer.data() + carried, data + offset, size_t(got));
        offset += size_t(got);
        const int total = carried + got;
        const int consumed = decoder.decode(buffer.data(), total, *frame, groups, &listener);
        check(consumed >= 0 && consumed <= total);
        check(frame->sampleCount >= 0 && frame->sampleCount <= TouchFrame::kMaxSamples);
        check(frame->channelCount <= TouchFrame::kMaxChannels);
        for (int k = 0; k < frame->channelCount; ++k)
            check(frame->channelIds[k] < TouchFrame::kMaxChannels);
        carried = total - consumed;
        // A frame still arriving never fills the buffer: the next read has room.
        check(carried < capacity);
        std::memmove(buffer.data(), buffer.data() + consumed, size_t(carried));
    }
    return 0;
}
