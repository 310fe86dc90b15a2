#include "display/chart/PlotPointStore.h"

#include <algorithm>
#include <cmath>

unsigned PlotPointStore::capacity() const
{
    if (m_chunks.size() <= 1)
        return m_chunks.empty() ? 0 : m_chunks.front().capacity();
    return unsigned(m_chunks.size()) * kChunk;
}

// Moves the lone chunk's points to the front by whole blocks, so that every block keeps
// its summary entry and only the entries of the dropped blocks go.
void PlotPointStore::compact()
{
    const unsigned shift = m_head / kBlock * kBlock;
    if (shift == 0 || m_chunks.size() != 1)
        return;
    m_chunks.front().shiftDown(shift);
    m_head -= shift;
}

void PlotPointStore::resizeLoneChunk(unsigned capacity)
{
    compact();
    if (m_chunks.empty())
        m_chunks.emplace_back(capacity);
    else
        m_chunks.front() = PlotPointChunk(m_chunks.front(), capacity);
}

void PlotPointStore::dropLeadingChunks()
{
    while (m_chunks.size() > 1 && m_head >= kChunk) {
        m_chunks.erase(m_chunks.begin());
        m_head -= kChunk;
    }
}

void PlotPointStore::reserveFor(unsigned extra)
{
    if (capacity() - m_head - m_count >= extra)
        return;
    if (m_chunks.size() <= 1) {
        const unsigned loneCapacity = capacity();
        const unsigned needed = m_head % kBlock + m_count + extra; // after compaction
        if (needed <= loneCapacity) {
            compact();
            return;
        }
        // Short series grow to fit exactly (a scrolling series settles at its limit plus
        // one batch); longer ones by a quarter, up to one whole chunk.
        const unsigned step = loneCapacity >= kExactGrowthLimit ? loneCapacity / 4 : 0;
        resizeLoneChunk(std::min(kChunk, std::max(needed, loneCapacity + step)));
        if (needed <= kChunk)
            return;
    }
    while (capacity() - m_head - m_count < extra)
        m_chunks.emplace_back(kChunk);
}

// Builds the summary again from a rewritten point to the end. The head is always in the
// first chunk (whole dropped chunks go at once), so only there do dead points come first.
void PlotPointStore::summarizeFrom(unsigned storageIndex)
{
    const unsigned end = m_head + m_count;
    for (unsigned c = storageIndex >> kChunkShift; c * kChunk < end; ++c) {
        const unsigned from = c == 0 ? m_head : 0;
        m_chunks[c].summarize(from, std::min(end - c * kChunk, m_chunks[c].capacity()));
    }
}

void PlotPointStore::widenExtremes(const SPlotPoint& p)
{
    if (m_count == 0) {
        m_minX = m_maxX = p.x;
        m_minY = m_maxY = p.y;
        return;
    }
    m_minX = std::min(m_minX, p.x);
    m_maxX = std::max(m_maxX, p.x);
    m_minY = std::min(m_minY, p.y);
    m_maxY = std::max(m_maxY, p.y);
}

void PlotPointStore::insert(const SPlotPoint& point)
{
    reserveFor(1);
    widenExtremes(point);
    unsigned pos = m_count;
    if (m_ordering != None && m_count > 0) {
        const bool byY = m_ordering == ByY;
        auto keyAt = [&](unsigned i) { return byY ? yAt(i) : xAt(i); };
        const double key = byY ? point.y : point.x;
        if (key < keyAt(m_count - 1)) {
            // After the last point with a key not above this one: ties keep arrival order.
            unsigned lo = 0, hi = m_count;
            while (lo < hi) {
                const unsigned mid = lo + (hi - lo) / 2;
                if (key < keyAt(mid))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            pos = lo;
        }
    }
    for (unsigned i = m_count; i > pos; --i)
        write(m_head + i, at(i - 1));
    write(m_head + pos, point);
    ++m_count;
    const unsigned s = m_head + pos;
    if (pos + 1 == m_count)
        chunkOf(s).noteAppended(s & kChunkMask);
    else
        summarizeFrom(s);
}

void PlotPointStore::append(const double* xs, const double* ys, unsigned n)
{
    if (n == 0)
        return;
    reserveFor(n); // one growth for the whole batch
    for (unsigned i = 0; i < n; ++i)
        insert(SPlotPoint{xs[i], ys[i]});
}

void PlotPointStore::clear()
{
    m_head = m_count = 0;
    for (PlotPointChunk& c : m_chunks)
        c.reset();
    m_minX = m_maxX = m_minY = m_maxY = 0;
}

void PlotPointStore::dropLeading(unsigned n)
{
    if (n == 0)
        return;
    if (n >= m_count) {
        clear();
        return;
    }
    m_head += n;
    m_count -= n;
    // Dropped slots are reclaimed once they reach an eighth of the points, so a
    // scrolling series neither moves all its points per batch nor wastes memory; a long
    // series gives back whole chunks and moves nothing.
    if (m_chunks.size() > 1)
        dropLeadingChunks();
    else if (m_head > m_count / 8)
        compact();
    recomputeExtremes();
}

void PlotPointStore::recomputeExtremes()
{
    if (m_count == 0) {
        m_minX = m_maxX = m_minY = m_maxY = 0;
        return;
    }
    std::tie(m_minX, m_maxX) = xRange(0, m_count);
    std::tie(m_minY, m_maxY) = yRange(0, m_count);
}

std::pair<double, double> PlotPointStore::xRange(unsigned a, unsigned b) const
{
    if (a >= b)
        return {0, 0};
    if (m_ordering == ByX)
        return {xAt(a), xAt(b - 1)};
    double lo = xAt(a), hi = lo;
    for (unsigned i = a + 1; i < b; ++i) {
        lo = std::min(lo, xAt(i));
        hi = std::max(hi, xAt(i));
    }
    return {lo, hi};
}

std::pair<double, double> PlotPointStore::yRange(unsigned a, unsigned b) const
{
    if (a >= b)
        return {0, 0};
    if (m_ordering == ByY)
        return {yAt(a), yAt(b - 1)};
    double lo = yAt(a), hi = lo;
    const unsigned e = m_head + b;
    for (unsigned s = m_head + a; s < e;) {
        const unsigned c = s >> kChunkShift;
        const unsigned to = std::min(e - c * kChunk, m_chunks[c].capacity());
        m_chunks[c].yRange(s & kChunkMask, to, lo, hi);
        s = c * kChunk + to;
    }
    return {lo, hi};
}

void PlotPointStore::setOrdering(int ordering)
{
    m_ordering = ordering;
    if (ordering == None || m_count < 2)
        return;
    const bool byY = ordering == ByY;
    std::vector<SPlotPoint> points(m_count);
    for (unsigned i = 0; i < m_count; ++i)
        points[i] = at(i);
    std::stable_sort(points.begin(), points.end(), [byY](const SPlotPoint& l, const SPlotPoint& r) {
        return byY ? l.y < r.y : l.x < r.x;
    });
    for (unsigned i = 0; i < m_count; ++i)
        write(m_head + i, points[i]);
    summarizeFrom(m_head);
}

unsigned PlotPointStore::search(double bound, unsigned lo, bool byY) const
{
    if (m_count == 0)
        return 0;
    unsigned hi = m_count - 1;
    while (lo < hi) {
        const unsigned mid = lo + (hi - lo) / 2;
        if ((byY ? yAt(mid) : xAt(mid)) > bound)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

unsigned PlotPointStore::firstAtOrAbove(double bound, unsigned s, unsigned e) const
{
    while (s < e) {
        const unsigned base = s & ~kChunkMask;
        const PlotPointChunk& chunk = m_chunks[s >> kChunkShift];
        const unsigned end = std::min(e - base, chunk.capacity());
        unsigned k = s - base;
        if (const double step = chunk.computedStep(); step > 0) {
            // Computed x: the index follows from the bound, corrected by the exact values
            // (so a guess made with the inverse step, off by one at worst, is as good).
            const double guess = std::ceil((bound - chunk.x(k)) * chunk.computedStepInverse());
            if (guess > 0)
                k += unsigned(std::min(guess, double(end - k)));
            while (k > s - base && chunk.x(k - 1) >= bound)
                --k;
            while (k < end && chunk.x(k) < bound)
                ++k;
            if (k < end)
                return base + k;
            s = base + end;
            continue;
        }
        if (chunk.x(end - 1) < bound) {
            s = base + end; // the whole rest of this chunk lies below
            continue;
        }
        // A stored x column: galloping, then halving. x(end - 1) is at or above the bound.
        if (chunk.x(k) >= bound)
            return base + k;
        unsigned lo = k, stride = 1;
        while (lo + stride < end - 1 && chunk.x(lo + stride) < bound) {
            lo += stride;
            stride *= 2;
        }
        unsigned hi = std::min(lo + stride, end - 1);
        while (hi - lo > 1) {
            const unsigned mid = lo + (hi - lo) / 2;
            (chunk.x(mid) < bound ? lo : hi) = mid;
        }
        return base + hi;
    }
    return e;
}

void PlotPointStore::tracePoints(unsigned first, unsigned last, const PlotScale& xs,
                                 const PlotScale& ys, std::vector<QPoint>& out) const
{
    // Mappers of this function's own: the vertices written below cannot alias them, so
    // they stay in registers.
    const PlotPixelMapper toX(xs), toY(ys);
    // Written through a pointer with the last vertex kept at hand: each point costs its
    // two mappings and a comparison, not a vector's bookkeeping.
    out.resize(last - first + 1);
    QPoint* const begin = out.data();
    QPoint* end = begin;
    int lastX = 0, lastY = 0;
    auto push = [&](int x, int y) __attribute__((always_inline))
    {
        if (end == begin || x != lastX || y != lastY) {
            *end++ = QPoint(x, y);
            lastX = x;
            lastY = y;
        }
    };
    PlotWholeSteps steps;
    for (unsigned s = m_head + first, e = m_head + last + 1; s < e;) {
        const PlotPointChunk& chunk = chunkOf(s);
        const unsigned base = s & ~kChunkMask;
        const unsigned a = s - base, b = std::min(e - base, chunk.capacity());
        // Sample-numbered points step their columns in whole numbers; any others are
        // mapped one by one. Both loops inline the mappings: called as a function, a
        // mapping reloaded its scale from memory for every point.
        if (chunk.wholeComputedX(a, b) && steps.start(xs, chunk.x(a), chunk.computedStep(), b - a))
            chunk.forEachY(
                a, b, [&](double y) __attribute__((always_inline)) {
                    const int x = steps.next();
                    push(x, toY(y));
                });
        else
            chunk.forEach(
                a, b, [&](double x, double y) __attribute__((always_inline)) {
                    push(toX(x), toY(y));
                });
        s = base + b;
    }
    out.resize(size_t(end - begin));
}

void PlotPointStore::tracePixels(unsigned first, unsigned last, const PlotScale& xs,
                                 const PlotScale& ys, std::vector<QPoint>& out) const
{
    out.clear();
    if (m_count == 0 || first > last || last >= m_count)
        return;
    auto push = [&out](int x, int y) __attribute__((always_inline))
    {
        if (out.empty() || out.back().x() != x || out.back().y() != y)
            out.emplace_back(x, y);
    };
    const PlotPixelMapper toX(xs), toY(ys);
    auto column = [&](unsigned i) __attribute__((always_inline))
    {
        return toX(xAt(i));
    };
    // Every point joined gives the same picture as the column summary below; where the
    // points are about as many as the columns (a scrolling curve) it is the cheaper way.
    if (m_ordering != ByX || last - first < 2u * unsigned(xs.length())) {
        tracePoints(first, last, xs, ys, out);
        return;
    }
    // Runs of points sharing one pixel column are contiguous (x is ordered and the
    // mapping monotone). A run's end is guessed from the x value where the next column
    // starts, searched with plain comparisons, and checked with the exact mapping; should
    // the check fail (a point within a hair of the boundary), the mapping alone decides.
    auto exactEnd = [&](unsigned i, int c, int& next) {
        unsigned lo = i, step = 1;
        next = c;
        while (lo + step <= last) {
            next = column(lo + step);
            if (next != c)
                break;
            lo += step;
            step *= 2;
        }
        unsigned hi = std::min(lo + step, last + 1);
        while (hi - lo > 1) {
            const unsigned mid = lo + (hi - lo) / 2;
            const int cm = column(mid);
            if (cm == c) {
                lo = mid;
            } else {
                hi = mid;
                next = cm;
            }
        }
        if (hi <= last && next == c)
            next = column(hi);
        return hi;
    };
    const double span = xs.maximum - xs.minimum;
    const int len = xs.length();
    auto offsetOf = [&xs](int pixel) {
        if (xs.horizontal)
            return xs.inverted ? xs.end - pixel : pixel - xs.start;
        return xs.inverted ? pixel - xs.end : xs.start - pixel;
    };
    const double pixelSpan = len ? span / len : 0;
    auto runEnd = [&](unsigned i, int c, int& next) __attribute__((always_inline))
    {
        if (i == last)
            return last + 1;
        if (span == 0 || len == 0)
            return exactEnd(i, c, next);
        const double bound = xs.minimum + double(offsetOf(c) + 1) * pixelSpan;
        const unsigned e = m_head + last + 1;
        // From the next point on: when it already lies beyond the bound, points are
        // sparser than pixels and it starts the next column.
        const unsigned s = firstAtOrAbove(bound, m_head + i + 1, e);
        // The store is far larger than the caches and each column's first touch waits for
        // memory: ask now for the points where a column a few steps on will likely end.
        if (const unsigned ahead = s + 8 * (s - (m_head + i)); ahead < e)
            __builtin_prefetch(yAddress(ahead - m_head));
        const unsigned hi = s - m_head;
        if (hi - 1 > i && column(hi - 1) != c)
            return exactEnd(i, c, next);
        if (hi <= last) {
            next = column(hi);
            if (next == c)
                return exactEnd(i, c, next);
        }
        return hi;
    };
    unsigned i = first;
    int c = column(i);
    while (i <= last) {
        int next = c;
        const unsigned j = runEnd(i, c, next); // first index of the next column
        // A column's points nearly always lie in one chunk: read there directly.
        const unsigned s = m_head + i, t = m_head + j - 1;
        double yFirst, yLast, ylo, yhi;
        if (s >> kChunkShift == t >> kChunkShift) {
            const PlotPointChunk& chunk = chunkOf(s);
            const unsigned k = s & kChunkMask, kLast = t & kChunkMask;
            yFirst = ylo = yhi = chunk.y(k);
            yLast = chunk.y(kLast);
            if (j - i > 2)
                chunk.yRange(k, kLast + 1, ylo, yhi);
        } else {
            yFirst = yAt(i);
            yLast = yAt(j - 1);
            std::tie(ylo, yhi) = yRange(i, j);
        }
        push(c, toY(yFirst));
        if (j - i > 2) {
            push(c, toY(ylo));
            push(c, toY(yhi));
        }
        if (j - i > 1)
            push(c, toY(yLast));
        i = j;
        c = next;
    }
}

size_t PlotPointStore::memoryBytes() const
{
    size_t bytes = m_chunks.capacity() * sizeof(PlotPointChunk);
    for (const PlotPointChunk& c : m_chunks)
        bytes += c.memoryBytes() - sizeof(PlotPointChunk);
    return bytes;
}
