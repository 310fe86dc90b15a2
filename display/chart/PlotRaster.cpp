#include "display/chart/PlotRaster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

PlotRaster::PlotRaster(const PlotPixels& pixels, const QRect& clip)
    : m_bits(pixels.bits), m_stride(pixels.stride),
      m_rowStep(pixels.stride / qsizetype(sizeof(QRgb))), m_clip(clip & pixels.rect),
      m_left(m_clip.left()), m_top(m_clip.top()), m_right(m_clip.right()),
      m_bottom(m_clip.bottom()), m_drawnRows(pixels.drawnRows)
{
}

namespace {

// Steps a segment along its major axis from p: the minor coordinate moves once the error
// term, growing by 2 |minor| a step from |major|, reaches 2 |major|; line() steps the same
// way (r is that term, count the pixels). Here a step first takes 2 |major| off, so the test is the
// sign, and gives it back when nothing carried; the move is masked in rather than branched to: a
// noisy curve's steps follow no pattern a branch predictor could learn.
template <typename I>
[[gnu::always_inline]] inline void step(QRgb* p, I count, I r, I aMajor, I aMinor,
                                        qsizetype stepMajor, qsizetype stepMinor, QRgb colour)
{
    const I den = 2 * aMajor, incCarry = 2 * aMinor - 2 * aMajor;
    for (I k = 0; k < count; ++k) {
        *p = colour;
        r += incCarry;
        const I stay = r >> (8 * sizeof(I) - 1); // all ones while the term stays below
        p += stepMajor + (stepMinor & ~qsizetype(stay));
        r += den & stay;
    }
}

} // namespace

inline void PlotRaster::lineInside(QPoint a, QPoint b, QRgb colour)
{
    // The stepping of line() below, without clipping: same pixels, fewer tests.
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    mark(std::min(a.y(), b.y()), std::max(a.y(), b.y()));
    const qsizetype sx = dx < 0 ? -1 : 1;
    const qsizetype sy = dy < 0 ? -m_rowStep : m_rowStep;
    QRgb* p = pixel(a.x(), a.y());
    if (adx >= ady)
        step(p, adx + 1, adx, adx, ady, sx, sy, colour);
    else
        step(p, ady + 1, ady, ady, adx, sy, sx, colour);
}

void PlotRaster::fill(QRgb colour)
{
    if (m_clip.isEmpty())
        return;
    mark(m_top, m_bottom);
    const int width = m_right - m_left + 1;
#ifdef __SSE2__
    // Four pixels a store: a plain loop is not vectorised at this optimisation level.
    // (Stores past the caches fill faster but leave the curves drawn next to miss them.)
    const __m128i four = _mm_set1_epi32(int(colour));
    for (int y = m_top; y <= m_bottom; ++y) {
        QRgb* p = reinterpret_cast<QRgb*>(m_bits + qsizetype(y) * m_stride) + m_left;
        int x = 0;
        for (; x + 4 <= width; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x), four);
        for (; x < width; ++x)
            p[x] = colour;
    }
#else
    for (int y = m_top; y <= m_bottom; ++y) {
        QRgb* p = reinterpret_cast<QRgb*>(m_bits + qsizetype(y) * m_stride) + m_left;
        std::fill(p, p + width, colour);
    }
#endif
}

void PlotRaster::line(QPoint a, QPoint b, QRgb colour)
{
    if (m_clip.isEmpty())
        return;
    if (inside(a) && inside(b)) {
        lineInside(a, b, colour);
        return;
    }
    if (a.y() == b.y()) { // every pixel between the ends, as stepping gives them
        if (a.y() < m_top || a.y() > m_bottom)
            return;
        const int from = std::max(std::min(a.x(), b.x()), m_left);
        const int to = std::min(std::max(a.x(), b.x()), m_right);
        if (from <= to)
            mark(a.y(), a.y());
        for (QRgb *p = pixel(from, a.y()), *end = p + (to - from + 1); p < end; ++p)
            *p = colour;
        return;
    }
    if (a.x() == b.x()) {
        vertical(a.x(), std::min(a.y(), b.y()), std::max(a.y(), b.y()), colour);
        return;
    }
    // Rows between the ends, as far as the clip goes: perhaps more than the line reaches.
    mark(std::min(a.y(), b.y()), std::max(a.y(), b.y()));
    const int64_t dx = int64_t(b.x()) - a.x();
    const int64_t dy = int64_t(b.y()) - a.y();
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    // Walk the major axis; the minor coordinate at step k is
    // minor0 + sign * floor((2 k |dminor| + |dmajor|) / (2 |dmajor|)).
    const int64_t dMajor = xMajor ? dx : dy;
    const int64_t dMinor = xMajor ? dy : dx;
    const int64_t aMajor = std::llabs(dMajor);
    const int64_t aMinor = std::llabs(dMinor);
    const int sMajor = dMajor < 0 ? -1 : 1;
    const int sMinor = dMinor < 0 ? -1 : 1;
    const int64_t major0 = xMajor ? a.x() : a.y();
    const int64_t minor0 = xMajor ? a.y() : a.x();
    const int64_t clipLo = xMajor ? m_clip.left() : m_clip.top();
    const int64_t clipHi = xMajor ? m_clip.right() : m_clip.bottom();

    // Only the steps whose major coordinate lies inside the clip are walked.
    int64_t k0, k1;
    if (sMajor > 0) {
        k0 = clipLo - major0;
        k1 = clipHi - major0;
    } else {
        k0 = major0 - clipHi;
        k1 = major0 - clipLo;
    }
    k0 = std::max<int64_t>(k0, 0);
    k1 = std::min<int64_t>(k1, aMajor);
    if (k0 > k1)
        return;
    if (aMajor == 0) {
        put(a.x(), a.y(), colour);
        return;
    }
    const int64_t den = 2 * aMajor;
    // Step k's minor offset and error term. Far-apart ends on both axes give a product
    // beyond 2^63: those are worked out wider.
    auto at = [&](int64_t k, int64_t& q, int64_t& r) {
        if (k < (int64_t(1) << 30) && aMinor < (int64_t(1) << 30)) {
            const int64_t num = 2 * k * aMinor + aMajor;
            q = num / den;
            r = num % den;
        } else {
            const __int128 num = __int128(2) * k * aMinor + aMajor;
            q = int64_t(num / den);
            r = int64_t(num % den);
        }
    };
    int64_t q, r, qLast, rLast;
    at(k0, q, r); // entering the clip part-way: jump to the first step inside
    at(k1, qLast, rLast);
    // A curve crossing the clip's side (a band's edge) stays inside across the other axis:
    // the stretch inside is stepped as a segment inside is, without a test per pixel.
    const int64_t minorLo = xMajor ? m_clip.top() : m_clip.left();
    const int64_t minorHi = xMajor ? m_clip.bottom() : m_clip.right();
    const int64_t minorIn = minor0 + sMinor * q, minorOut = minor0 + sMinor * qLast;
    if (minorIn >= minorLo && minorIn <= minorHi && minorOut >= minorLo && minorOut <= minorHi) {
        const int64_t major = major0 + sMajor * k0;
        const qsizetype stepMajor = xMajor ? sMajor : sMajor * m_rowStep;
        const qsizetype stepMinor = xMajor ? sMinor * m_rowStep : sMinor;
        QRgb* p = xMajor ? pixel(int(major), int(minorIn)) : pixel(int(minorIn), int(major));
        step<int64_t>(p, k1 - k0 + 1, r, aMajor, aMinor, stepMajor, stepMinor, colour);
        return;
    }
    for (int64_t k = k0; k <= k1; ++k) {
        const int64_t major = major0 + sMajor * k;
        const int64_t minor = minor0 + sMinor * q;
        if (xMajor)
            put(int(major), int(std::clamp<int64_t>(minor, INT32_MIN, INT32_MAX)), colour);
        else
            put(int(std::clamp<int64_t>(minor, INT32_MIN, INT32_MAX)), int(major), colour);
        r += 2 * aMinor;
        if (r >= den) {
            r -= den;
            ++q;
        }
    }
}

void PlotRaster::vertical(int x, int yFrom, int yTo, QRgb colour)
{
    if (x < m_left || x > m_right)
        return;
    yFrom = std::max(yFrom, m_top);
    yTo = std::min(yTo, m_bottom);
    mark(yFrom, yTo);
    QRgb* p = reinterpret_cast<QRgb*>(m_bits + qsizetype(yFrom) * m_stride) + x;
    for (int y = yFrom; y <= yTo; ++y, p += m_rowStep)
        *p = colour;
}

void PlotRaster::polyline(const QPoint* points, int count, QRgb colour)
{
    if (m_clip.isEmpty() || count < 2)
        return; // a single vertex draws nothing: there is no line to see
    // Nearly every segment lies inside the clip and is stepped without per-pixel tests;
    // line() would step it the same way. Each vertex is tested once.
    bool startInside = inside(points[0]);
    for (int i = 0; i + 1 < count;) {
        const int x = points[i].x();
        if (points[i + 1].x() != x) {
            const bool endInside = inside(points[i + 1]);
            if (startInside && endInside)
                lineInside(points[i], points[i + 1], colour);
            else
                line(points[i], points[i + 1], colour);
            startInside = endInside;
            ++i;
            continue;
        }
        // Chained vertical segments on one column cover the span of their ends.
        int lo = points[i].y(), hi = lo;
        for (++i; i < count && points[i].x() == x; ++i) {
            lo = std::min(lo, points[i].y());
            hi = std::max(hi, points[i].y());
        }
        --i; // the run's last vertex starts the next segment
        startInside = inside(points[i]);
        vertical(x, lo, hi, colour);
    }
}

void PlotRaster::dashedVerticals(const int* xs, size_t count, int yFrom, int yTo, QRgb colour)
{
    // The pattern counts from the start pixel; only the part inside the clip is walked.
    const int step = yTo >= yFrom ? 1 : -1;
    const int first = step > 0 ? std::max(yFrom, m_top) : std::min(yFrom, m_bottom);
    const int lastY = step > 0 ? std::min(yTo, m_bottom) : std::max(yTo, m_top);
    if ((lastY - first) * step < 0)
        return;
    // Only the lines inside the clip are walked row by row: a band sees a few of them.
    std::vector<int> inside;
    std::copy_if(xs, xs + count, std::back_inserter(inside),
                 [this](int x) { return x >= m_left && x <= m_right; });
    if (inside.empty())
        return;
    mark(std::min(first, lastY), std::max(first, lastY));
    int phase = (first - yFrom) * step % 6;
    for (int y = first;; y += step) {
        if (phase < 3) {
            QRgb* row = reinterpret_cast<QRgb*>(m_bits + qsizetype(y) * m_stride);
            for (int x : inside)
                row[x] = colour;
        }
        if (y == lastY)
            break;
        phase = phase == 5 ? 0 : phase + 1;
    }
}

void PlotRaster::dashedVerticalsOnRows(const int* xs, size_t count, int yFrom, int yTo,
                                       const std::vector<int>& rows, QRgb colour)
{
    const int step = yTo >= yFrom ? 1 : -1;
    for (int y : rows) {
        // On the line, inside the clip, and in a dash (counted as dashedVerticals counts).
        if ((y - yFrom) * step < 0 || (yTo - y) * step < 0 || y < m_top || y > m_bottom ||
            (y - yFrom) * step % 6 >= 3)
            continue;
        mark(y, y);
        for (size_t i = 0; i < count; ++i)
            if (xs[i] >= m_left && xs[i] <= m_right)
                *pixel(xs[i], y) = colour;
    }
}

void PlotRaster::dashedHorizontal(int y, int xFrom, int xTo, QRgb colour)
{
    patternHorizontal(y, xFrom, xTo, colour, 3, 6);
}

void PlotRaster::dottedHorizontal(int y, int xFrom, int xTo, QRgb colour)
{
    patternHorizontal(y, xFrom, xTo, colour, 1, 3);
}

void PlotRaster::patternHorizontal(int y, int xFrom, int xTo, QRgb colour, int on, int period)
{
    if (y < m_top || y > m_bottom)
        return;
    // The pattern counts from the start pixel, in the direction of the line.
    const int step = xTo >= xFrom ? 1 : -1;
    const int lo = std::max(std::min(xFrom, xTo), m_left);
    const int hi = std::min(std::max(xFrom, xTo), m_right);
    if (lo > hi)
        return;
    mark(y, y);
    QRgb* row = reinterpret_cast<QRgb*>(m_bits + qsizetype(y) * m_stride);
    // Walked left to right whatever the direction; the phase steps with it.
    int phase = (lo - xFrom) * step % period;
    for (int x = lo; x <= hi; ++x) {
        if (phase < on)
            row[x] = colour;
        phase = step > 0 ? (phase + 1 == period ? 0 : phase + 1)
                         : (phase == 0 ? period - 1 : phase - 1);
    }
}
