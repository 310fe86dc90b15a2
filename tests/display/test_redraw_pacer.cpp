#include "display/RedrawPacer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One change of the data at `at` ms, whether it is drawn at once, and when a held
// redraw is due after it (-1: nothing held).
struct Step
{
    int64_t at;
    bool drawNow;
    int dueIn;
};

struct Case
{
    const char* name;
    int interval;
    std::vector<Step> steps;
};

} // namespace

TEST(RedrawPacerTest, DrawsAtMostOncePerIntervalAndHoldsTheRest)
{
    const Case cases[] = {
        {"first change draws at once", 40, {{1000, true, -1}}},
        {"a burst draws its first, holds the rest until the interval ends",
         40,
         {{0, true, -1}, {1, false, 39}, {2, false, 38}, {30, false, 10}}},
        {"changes an interval apart each draw",
         40,
         {{0, true, -1}, {40, true, -1}, {95, true, -1}}},
        {"a late change with one held stays held: one redraw draws both",
         40,
         {{0, true, -1}, {10, false, 30}, {60, false, 0}}},
        {"interval 0 draws every change", 0, {{0, true, -1}, {0, true, -1}, {0, true, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RedrawPacer pacer(c.interval);
        for (const Step& step : c.steps) {
            const bool now = pacer.changed(step.at);
            EXPECT_EQ(now, step.drawNow) << "at " << step.at;
            if (now) {
                pacer.drawn(step.at);
                EXPECT_FALSE(pacer.pending());
            } else {
                EXPECT_TRUE(pacer.pending());
                EXPECT_EQ(pacer.dueIn(step.at), step.dueIn) << "at " << step.at;
            }
        }
    }
}

TEST(RedrawPacerTest, HeldRedrawDoneStartsANewInterval)
{
    RedrawPacer pacer(40);
    ASSERT_TRUE(pacer.changed(0));
    pacer.drawn(0);
    EXPECT_FALSE(pacer.changed(5));
    pacer.drawn(40); // the held redraw, when it fell due
    EXPECT_FALSE(pacer.pending());
    EXPECT_FALSE(pacer.changed(50));
    EXPECT_EQ(pacer.dueIn(50), 30);
    EXPECT_EQ(RedrawPacer(-5).interval(), 0);
}

TEST(RedrawPacerTest, LongRedrawsStretchTheIntervalSoDrawingStaysATwelfthOfTheTime)
{
    const struct
    {
        const char* name;
        int interval;
        int64_t cost;
        int gap; // wait after the redraw before the next one
    } cases[] = {
        {"a quick redraw keeps the interval", 40, 2, 40},
        {"a redraw of an eleventh of the interval keeps it", 40, 3, 40},
        {"a slightly longer one stretches it", 40, 4, 44},
        {"a 30 ms redraw waits 330 ms", 40, 30, 330},
        {"a very slow redraw waits at most a second", 40, 500, 1000},
        {"an interval above a second is kept", 1500, 500, 1500},
        {"interval 0 draws every change however slow", 0, 500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RedrawPacer pacer(c.interval);
        ASSERT_TRUE(pacer.changed(0));
        pacer.drawn(c.cost, c.cost);
        EXPECT_EQ(pacer.gap(), c.gap);
        // Just before the gap ends a change is held; the held redraw is due at its end.
        const int64_t justBefore = c.cost + std::max(c.gap - 1, 0);
        if (c.gap > 0) {
            EXPECT_FALSE(pacer.changed(justBefore));
            EXPECT_EQ(pacer.dueIn(justBefore), 1);
        } else {
            EXPECT_TRUE(pacer.changed(justBefore));
        }
    }
    // A quick redraw after a slow one brings the pace back.
    RedrawPacer pacer(40);
    pacer.drawn(0, 50);
    EXPECT_EQ(pacer.gap(), 550);
    pacer.drawn(550, 1);
    EXPECT_EQ(pacer.gap(), 40);
    EXPECT_TRUE(pacer.changed(590));
}
