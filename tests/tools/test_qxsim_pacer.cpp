#include "tools/qxsim/LinePacer.h"

#include <gtest/gtest.h>

#include <random>

using namespace qxsim;
using namespace std::chrono_literals;

namespace {

using Clock = LinePacer::Clock;

// Drives the pacer the way the serving thread does: wake up at the time the line falls free,
// rounded up to whole milliseconds and late by up to `lateUs`, then start every frame that is due.
int64_t framesStarted(LinePacer& pacer, size_t frameBytes, Clock::duration span, int lateUs)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> late(0, lateUs);
    const Clock::time_point t0{};
    pacer.reset(t0);
    int64_t frames = 0;
    Clock::time_point now = t0;
    while (now < t0 + span) {
        while (pacer.ready(now)) {
            pacer.occupy(frameBytes, pacer.freeAt());
            ++frames;
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(pacer.freeAt() - now);
        now += wait + std::chrono::microseconds(late(rng));
    }
    return frames;
}

} // namespace

TEST(LinePacer, WireTimeIsTenBitsAByte)
{
    LinePacer pacer;
    pacer.setBaud(1'000'000);
    EXPECT_EQ(pacer.wireTime(259), 2590us);
    pacer.setBaud(115200);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::nanoseconds>(pacer.wireTime(1)).count(),
              86805);
    pacer.setBaud(0); // no line to pace: nothing takes time
    EXPECT_EQ(pacer.wireTime(1000), Clock::duration::zero());
}

TEST(LinePacer, LateWakeUpsKeepTheLineRate)
{
    struct Case
    {
        uint32_t baud;
        size_t frameBytes;
        int lateUs;
    };
    for (const Case c : {Case{1'000'000, 259, 0}, Case{1'000'000, 259, 1500}, Case{115200, 49, 900},
                         Case{2'000'000, 27, 2000}}) {
        LinePacer pacer;
        pacer.setBaud(c.baud);
        const int64_t frames = framesStarted(pacer, c.frameBytes, 10s, c.lateUs);
        // Back to back: the line never stood idle, however late the wake-ups came ...
        EXPECT_EQ(pacer.freeAt() - Clock::time_point{}, frames * pacer.wireTime(c.frameBytes))
            << c.baud << " baud, " << c.frameBytes << " bytes, late " << c.lateUs << " us";
        // ... so ten seconds hold the line's frames, but for those of the last wait.
        const double lineRate = double(c.baud) / (10.0 * double(c.frameBytes));
        EXPECT_GE(double(frames), lineRate * (10.0 - 0.004)) << c.baud << " baud";
        EXPECT_LE(double(frames), lineRate * 10.0 + 1.0) << c.baud << " baud";
    }
}

TEST(LinePacer, StalledLineResumesWithoutABurst)
{
    LinePacer pacer;
    pacer.setBaud(1'000'000);
    const Clock::time_point t0{};
    pacer.reset(t0);
    pacer.occupy(259, t0);
    // A reader that stopped for a second: the line starts again from now, one frame at a time.
    const auto now = t0 + 1s;
    ASSERT_TRUE(pacer.ready(now));
    pacer.occupy(259, pacer.freeAt());
    EXPECT_FALSE(pacer.ready(now));
    EXPECT_EQ(pacer.freeAt(), now + 2590us);
}

TEST(LinePacer, RepliesStartNoEarlierThanNow)
{
    LinePacer pacer;
    pacer.setBaud(1'000'000);
    const Clock::time_point t0{};
    pacer.reset(t0);
    pacer.occupy(1, t0 + 50ms);
    EXPECT_EQ(pacer.freeAt(), t0 + 50ms + 10us);
    // Queued behind bytes still on the wire.
    pacer.occupy(1, t0 + 50ms);
    EXPECT_EQ(pacer.freeAt(), t0 + 50ms + 20us);
}
