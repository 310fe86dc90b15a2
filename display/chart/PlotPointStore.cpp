#include "display/chart/PlotPointStore.h"

#include <algorithm>
#include <cstring>

namespace {
double keyOf(const SPlotPoint& p, bool byY)
{
    return byY ? p.y : p.x;
}
} // namespace

unsigned PlotPointStore::capacity() const
{
    return m_chunks.size() <= 1 ? m_loneCapacity : unsigned(m_chunks.size()) * kChunk;
}

// Moves the lone chunk's points to the front by whole blocks, so that every block keeps
// its summary entry and only the entries of the dropped blocks go.
void PlotPointStore::compact()
{
    const unsigned shift = m_head / kBlock * kBlock;
    if (shift == 0 || m_chunks.size() != 1)
        return;
    SPlotPoint* data = m_chunks.front().get();
    std::memmove(data, data + shift, size_t(m_head % kBlock + m_count) * sizeof(SPlotPoint));
    m_head -= shift;
    Span* spans = m_spans.front().get();
    std::memmove(spans, spans + shift / kBlock, size_t(m_blocks - shift / kBlock) * sizeof(Span));
    m_blocks -= shift / kBlock;
}

void PlotPointStore::resizeLoneChunk(unsigned capacity)
{
    compact();
    std::unique_ptr<SPlotPoint[]> data(new SPlotPoint[capacity]);
    if (!m_chunks.empty())
        std::memcpy(data.get(), m_chunks.front().get(),
                    size_t(m_head + m_count) * sizeof(SPlotPoint));
    std::unique_ptr<Span[]> spans(new Span[(capacity + kBlock - 1) / kBlock]);
    if (!m_spans.empty())
        std::memcpy(spans.get(), m_spans.front().get(), size_t(m_blocks) * sizeof(Span));
    m_chunks.resize(1);
    m_chunks.front() = std::move(data);
    m_spans.resize(1);
    m_spans.front() = std::move(spans);
    m_loneCapacity = capacity;
}

void PlotPointStore::dropLeadingChunks()
{
    while (m_chunks.size() > 1 && m_head >= kChunk) {
        m_chunks.erase(m_chunks.begin());
        m_spans.erase(m_spans.begin());
        m_blocks -= kChunk / kBlock;
        m_head -= kChunk;
    }
}

void PlotPointStore::reserveFor(unsigned extra)
{
    if (capacity() - m_head - m_count >= extra)
        return;
    if (m_chunks.size() <= 1) {
        const unsigned needed = m_head % kBlock + m_count + extra; // after compaction
        if (needed <= m_loneCapacity) {
            compact();
            return;
        }
        // Short series grow to fit exactly (a scrolling series settles at its limit plus
        // one batch); longer ones by a quarter, up to one whole chunk.
        const unsigned step = m_loneCapacity >= kExactGrowthLimit ? m_loneCapacity / 4 : 0;
        resizeLoneChunk(std::min(kChunk, std::max(needed, m_loneCapacity + step)));
        if (needed <= kChunk)
            return;
    }
    while (capacity() - m_head - m_count < extra) {
        m_chunks.emplace_back(new SPlotPoint[kChunk]);
        m_spans.emplace_back(new Span[kChunk / kBlock]);
    }
}

void PlotPointStore::summarizeFrom(unsigned block)
{
    const unsigned end = m_head + m_count;
    const unsigned blocks = (end + kBlock - 1) / kBlock;
    m_blocks = blocks;
    for (unsigned b = block; b < blocks; ++b) {
        const unsigned s0 = std::max(b * kBlock, m_head);
        const unsigned s1 = std::min(end, (b + 1) * kBlock);
        Span span{slot(s0).y, slot(s0).y, slot(b * kBlock).x};
        for (unsigned s = s0 + 1; s < s1; ++s) {
            span.lo = std::min(span.lo, double(slot(s).y));
            span.hi = std::max(span.hi, double(slot(s).y));
        }
        this->span(b) = span;
    }
}

void PlotPointStore::noteAppended(unsigned storageIndex)
{
    const unsigned b = storageIndex / kBlock;
    const double y = slot(storageIndex).y;
    if (b >= m_blocks) {
        m_blocks = b + 1;
        span(b) = {y, y, slot(storageIndex).x};
        return;
    }
    Span& span = this->span(b);
    span.lo = std::min(span.lo, y);
    span.hi = std::max(span.hi, y);
}

void PlotPointStore::widenExtremes(const SPlotPoint& p)
{
    if (m_count == 0) {
        m_minX = m_maxX = p.x;
        m_minY = m_maxY = p.y;
        return;
    }
    m_minX = std::min(m_minX, double(p.x));
    m_maxX = std::max(m_maxX, double(p.x));
    m_minY = std::min(m_minY, double(p.y));
    m_maxY = std::max(m_maxY, double(p.y));
}

void PlotPointStore::insert(const SPlotPoint& point)
{
    reserveFor(1);
    widenExtremes(point);
    unsigned pos = m_count;
    if (m_ordering != None && m_count > 0) {
        const bool byY = m_ordering == ByY;
        const double key = keyOf(point, byY);
        if (key < keyOf(at(m_count - 1), byY)) {
            // After the last point with a key not above this one: ties keep arrival order.
            unsigned lo = 0, hi = m_count;
            while (lo < hi) {
                const unsigned mid = lo + (hi - lo) / 2;
                if (key < keyOf(at(mid), byY))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            pos = lo;
        }
    }
    for (unsigned i = m_count; i > pos; --i)
        slot(m_head + i) = slot(m_head + i - 1);
    slot(m_head + pos) = point;
    ++m_count;
    if (pos + 1 == m_count)
        noteAppended(m_head + pos);
    else
        summarizeFrom((m_head + pos) / kBlock);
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
    m_blocks = 0;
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
        return {double(at(a).x), double(at(b - 1).x)};
    double lo = at(a).x, hi = lo;
    for (unsigned i = a + 1; i < b; ++i) {
        lo = std::min(lo, double(at(i).x));
        hi = std::max(hi, double(at(i).x));
    }
    return {lo, hi};
}

std::pair<double, double> PlotPointStore::yRange(unsigned a, unsigned b) const
{
    if (a >= b)
        return {0, 0};
    if (m_ordering == ByY)
        return {double(at(a).y), double(at(b - 1).y)};
    unsigned s = m_head + a;
    const unsigned e = m_head + b;
    double lo = slot(s).y, hi = lo;
    // Within one block, whose points are contiguous (a block never spans two chunks).
    auto scan = [&](unsigned to) {
        if (s >= to)
            return;
        for (const SPlotPoint *p = &slot(s), *end = p + (to - s); p < end; ++p) {
            lo = std::min(lo, p->y);
            hi = std::max(hi, p->y);
        }
        s = to;
    };
    // Partial block in front, whole blocks from the summary, partial block behind.
    scan(std::min(e, (s + kBlock - 1) / kBlock * kBlock));
    for (; s + kBlock <= e; s += kBlock) {
        const Span& span = this->span(s / kBlock);
        lo = std::min(lo, span.lo);
        hi = std::max(hi, span.hi);
    }
    scan(e);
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
        return keyOf(l, byY) < keyOf(r, byY);
    });
    for (unsigned i = 0; i < m_count; ++i)
        slot(m_head + i) = points[i];
    summarizeFrom(m_head / kBlock);
}

unsigned PlotPointStore::search(double bound, unsigned lo, bool byY) const
{
    if (m_count == 0)
        return 0;
    unsigned hi = m_count - 1;
    while (lo < hi) {
        const unsigned mid = lo + (hi - lo) / 2;
        if (keyOf(at(mid), byY) > bound)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

void PlotPointStore::tracePixels(unsigned first, unsigned last, const PlotScale& xs,
                                 const PlotScale& ys, std::vector<QPoint>& out) const
{
    out.clear();
    if (m_count == 0 || first > last || last >= m_count)
        return;
    auto push = [&out](int x, int y) {
        if (out.empty() || out.back().x() != x || out.back().y() != y)
            out.emplace_back(x, y);
    };
    const PlotPixelMapper toX(xs), toY(ys);
    auto column = [&](unsigned i) { return toX(at(i).x); };
    if (m_ordering != ByX) {
        for (unsigned i = first; i <= last; ++i)
            push(column(i), toY(at(i).y));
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
    auto runEnd = [&](unsigned i, int c, int& next) {
        if (i == last)
            return last + 1;
        // Points sparser than pixels: the next point starts the next column.
        next = column(i + 1);
        if (next != c)
            return i + 1;
        if (span == 0 || len == 0)
            return exactEnd(i, c, next);
        const double bound = xs.minimum + double(offsetOf(c) + 1) * pixelSpan;
        // Whole blocks that start below the bound first, then point by point.
        const unsigned e = m_head + last + 1;
        unsigned s = m_head + i + 2;
        unsigned b = s / kBlock;
        while ((b + 1) * kBlock < e && this->span(b + 1).x0 < bound)
            ++b;
        s = std::max(s, b * kBlock);
        while (s < e && slot(s).x < bound)
            ++s;
        // The store is far larger than the caches and each column's first touch waits for
        // memory: ask now for the points where a column a few steps on will likely end.
        if (const unsigned ahead = s + 8 * (s - (m_head + i)); ahead < e) {
            __builtin_prefetch(&slot(ahead));
            __builtin_prefetch(&this->span(ahead / kBlock));
        }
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
        push(c, toY(at(i).y));
        if (j - i > 2) {
            const auto [ylo, yhi] = yRange(i, j);
            push(c, toY(ylo));
            push(c, toY(yhi));
        }
        if (j - i > 1)
            push(c, toY(at(j - 1).y));
        i = j;
        c = next;
    }
}

size_t PlotPointStore::memoryBytes() const
{
    const size_t spans = m_chunks.size() <= 1 ? (m_loneCapacity + kBlock - 1) / kBlock
                                              : m_chunks.size() * (kChunk / kBlock);
    return size_t(capacity()) * sizeof(SPlotPoint) + spans * sizeof(Span) +
           m_chunks.capacity() * (sizeof(m_chunks.front()) + sizeof(m_spans.front()));
}
