/*
 * Keeps an automatic axis range. fitted() pads the data's extremes and rounds them outward.
 * update() grows the range at once but shrinks it only after a clearly smaller fit has held for
 * the shrink delay. The shrink timer and the envelope of smaller fits are state that any growth or
 * near-full fit restarts.
 */
#include "display/chart/PlotAutoRange.h"

#include <algorithm>
#include <cmath>

PlotAutoRange::Range PlotAutoRange::fitted(double lo, double hi)
{
    if (hi < lo)
        std::swap(lo, hi);
    // Flat data: lo = hi = 3 become -2 and 8. Margins of 0.5 then give floor(-2.5) = -3 and
    // ceil(8.5) = 9.
    if (hi - lo < kMinSpan) {
        const double mid = (lo + hi) / 2;
        lo = mid - kMinSpan / 2;
        hi = mid + kMinSpan / 2;
    }
    const double margin = (hi - lo) * kMargin;
    return {std::floor(lo - margin), std::ceil(hi + margin)};
}

std::optional<PlotAutoRange::Range> PlotAutoRange::update(double lo, double hi, int64_t nowMs)
{
    const Range target = fitted(lo, hi);
    if (!m_has) {
        m_has = true;
        m_range = target;
        m_smallSince = -1;
        return m_range;
    }
    if (std::min(lo, hi) < m_range.lo || std::max(lo, hi) > m_range.hi) {
        // Data outside the axis are never hidden: grow at once, keeping the side that
        // still holds (it shrinks later, when the data have settled).
        m_range = {std::min(m_range.lo, target.lo), std::max(m_range.hi, target.hi)};
        m_smallSince = -1;
        return m_range;
    }
    // A fit near the current span is not worth a change and restarts the wait.
    if (target.span() >= kShrinkBelow * m_range.span()) {
        m_smallSince = -1;
        return std::nullopt;
    }
    if (m_smallSince < 0) {
        m_smallSince = nowMs;
        m_smallEnvelope = target;
    } else {
        m_smallEnvelope = {std::min(m_smallEnvelope.lo, target.lo),
                           std::max(m_smallEnvelope.hi, target.hi)};
    }
    if (nowMs - m_smallSince < kShrinkAfterMs)
        return std::nullopt;
    m_smallSince = -1;
    // The envelope gathered over the wait may have grown back to near the full span. Then nothing
    // changes, and the next small fit starts a new wait.
    if (m_smallEnvelope.span() >= kShrinkBelow * m_range.span())
        return std::nullopt;
    m_range = m_smallEnvelope;
    return m_range;
}

void PlotAutoRange::reset()
{
    m_has = false;
    m_smallSince = -1;
}
