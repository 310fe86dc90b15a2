#include "display/chart/PlotScale.h"

#include <algorithm>
#include <cstdlib>

double PlotScale::pixelToValue(int pixel) const
{
    const int len = length();
    if (minimum == maximum || len == 0)
        return minimum;
    int offset;
    if (horizontal)
        offset = inverted ? end - pixel : pixel - start;
    else
        offset = inverted ? pixel - end : start - pixel;
    return minimum + double(offset) / double(len) * (maximum - minimum);
}

bool PlotScale::contains(int pixel) const
{
    return start <= end ? (pixel >= start && pixel <= end) : (pixel <= start && pixel >= end);
}

namespace {

// Floor of n / d for d > 0.
int64_t floorDiv(int64_t n, int64_t d)
{
    const int64_t q = n / d;
    return q * d > n ? q - 1 : q;
}

} // namespace

bool PlotWholeSteps::start(const PlotScale& scale, double first, double step, unsigned count)
{
    // Bounds that keep every quantity below exact: values and ends within 2^41, so their
    // differences are exact; len (v - minimum) within 2^50, so that product is exact and
    // the division's rounding (relative 2^-53) cannot reach the next whole number.
    constexpr double kValueLimit = 0x1p41, kStepLimit = 0x1p20;
    constexpr int64_t kNumeratorLimit = int64_t(1) << 50;
    const int len = scale.length();
    if (count == 0 || !(step > 0) || !isWhole(step, kStepLimit) || !isWhole(first, kValueLimit) ||
        !isWhole(scale.minimum, kValueLimit) || !isWhole(scale.maximum, kValueLimit) ||
        !(scale.maximum > scale.minimum) || len > (1 << 20))
        return false;
    const int64_t lo = int64_t(scale.minimum), span = int64_t(scale.maximum) - lo;
    const int64_t from = int64_t(first), by = int64_t(step);
    const int64_t to = from + int64_t(count - 1) * by; // within 2^41 + 2^52
    if (std::abs(to) > int64_t(kValueLimit))
        return false;
    const int64_t limit = kNumeratorLimit / std::max(len, 1);
    if (std::abs(from - lo) > limit || std::abs(to - lo) > limit)
        return false;
    // valueToPixel clamps offsets beyond the pixel limit; values that far out are mapped
    // one by one. The offsets rise with the values, so the ends decide.
    const int64_t pixelLimit = int64_t(PlotScale::kPixelLimit);
    m_q = floorDiv(len * (from - lo), span);
    const int64_t qLast = floorDiv(len * (to - lo), span);
    if (m_q <= -pixelLimit || qLast > pixelLimit)
        return false;
    m_r = len * (from - lo) - m_q * span;
    m_qStep = len * by / span;
    m_rStep = len * by % span;
    m_span = span;
    m_origin = scale.inverted ? scale.end : scale.start;
    m_sign = scale.horizontal != scale.inverted ? 1 : -1;
    return true;
}
