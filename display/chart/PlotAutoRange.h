#pragma once

#include <cstdint>
#include <optional>

// The value range an automatic axis shows for the data it is given: the data's extremes
// with a margin. It grows at once when the data leave it, but shrinks only after the data
// have stayed well inside a smaller range for a while, so that noise never makes the axis
// jump from batch to batch.
class PlotAutoRange
{
public:
    struct Range
    {
        double lo = 0;
        double hi = 0;
        double span() const { return hi - lo; }
        bool operator==(const Range&) const = default;
    };

    static constexpr double kMargin = 0.05;         // of the data's span, on each side
    static constexpr double kMinSpan = 10;          // flat data still get a readable axis
    static constexpr double kShrinkBelow = 0.7;     // a fit this much smaller is worth a change
    static constexpr int64_t kShrinkAfterMs = 1000; // how long the data must stay inside it

    // The range fitted to data from lo to hi: margins added, ends on whole numbers.
    static Range fitted(double lo, double hi);

    // Feeds the extremes of the data shown now; returns the new range when it changes.
    std::optional<Range> update(double lo, double hi, int64_t nowMs);
    // Forgets the range: the next data are fitted afresh.
    void reset();

    bool hasRange() const { return m_has; }
    Range range() const { return m_range; }

private:
    bool m_has = false;
    Range m_range;
    int64_t m_smallSince = -1; // when the data first fitted a smaller range, -1: not now
    Range m_smallEnvelope;     // every smaller fit since then, together
};
