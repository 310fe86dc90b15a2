#include "display/chart/PlotPointStore.h"

#include <algorithm>
#include <cstring>

namespace {
double keyOf(const SPlotPoint& p, bool byY)
{
    return byY ? p.y : p.x;
}
} // namespace

void PlotPointStore::reallocate(unsigned capacity)
{
    std::unique_ptr<SPlotPoint[]> data(new SPlotPoint[capacity]);
    if (m_count)
        std::memcpy(data.get(), m_data.get() + m_head, size_t(m_count) * sizeof(SPlotPoint));
    m_data = std::move(data);
    m_capacity = capacity;
    m_head = 0;
    std::vector<Span> summary;
    summary.reserve((capacity + kBlock - 1) / kBlock); // exact: no doubling slack
    m_summary.swap(summary);
    summarizeFrom(0);
}

void PlotPointStore::compact()
{
    if (m_head == 0)
        return;
    std::memmove(m_data.get(), m_data.get() + m_head, size_t(m_count) * sizeof(SPlotPoint));
    m_head = 0;
    summarizeFrom(0);
}

void PlotPointStore::reserveFor(unsigned extra)
{
    if (m_capacity - m_head - m_count >= extra)
        return;
    const unsigned needed = m_count + extra;
    if (m_capacity >= needed && m_head > 0) {
        compact();
        return;
    }
    // Small stores grow to fit exactly (a scrolling series settles at its limit plus one
    // batch); large ones by a sixteenth at least, so that appends stay amortised linear
    // while the unused tail stays small.
    const unsigned step = m_capacity >= kExactGrowthLimit ? m_capacity / 16 : 0;
    reallocate(std::max(needed, m_capacity + step));
}

void PlotPointStore::summarizeFrom(unsigned block)
{
    const unsigned end = m_head + m_count;
    const unsigned blocks = (end + kBlock - 1) / kBlock;
    m_summary.resize(blocks);
    for (unsigned b = block; b < blocks; ++b) {
        const unsigned s0 = std::max(b * kBlock, m_head);
        const unsigned s1 = std::min(end, (b + 1) * kBlock);
        Span span{m_data[s0].y, m_data[s0].y, m_data[b * kBlock].x};
        for (unsigned s = s0 + 1; s < s1; ++s) {
            span.lo = std::min(span.lo, double(m_data[s].y));
            span.hi = std::max(span.hi, double(m_data[s].y));
        }
        m_summary[b] = span;
    }
}

void PlotPointStore::noteAppended(unsigned storageIndex)
{
    const unsigned b = storageIndex / kBlock;
    const double y = m_data[storageIndex].y;
    if (b >= m_summary.size()) {
        m_summary.push_back({y, y, m_data[storageIndex].x});
        return;
    }
    Span& span = m_summary[b];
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
            const SPlotPoint* first = m_data.get() + m_head;
            const SPlotPoint* hit =
                std::upper_bound(first, first + m_count, key, [byY](double k, const SPlotPoint& p) {
                    return k < keyOf(p, byY);
                });
            pos = unsigned(hit - first);
        }
    }
    SPlotPoint* base = m_data.get() + m_head;
    if (pos < m_count)
        std::memmove(base + pos + 1, base + pos, size_t(m_count - pos) * sizeof(SPlotPoint));
    base[pos] = point;
    base[pos].tag = 0;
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
        insert(SPlotPoint{xs[i], ys[i], 0});
}

void PlotPointStore::clear()
{
    m_head = m_count = 0;
    m_summary.clear();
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
    // scrolling series neither moves all its points per batch nor wastes memory.
    if (m_head > m_count / 8)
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
    // Copies: the packed coordinates must not be bound to the pair's reference parameters.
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
    double lo = m_data[s].y, hi = lo;
    auto scan = [&](unsigned to) {
        for (; s < to; ++s) {
            lo = std::min(lo, double(m_data[s].y));
            hi = std::max(hi, double(m_data[s].y));
        }
    };
    // Partial block in front, whole blocks from the summary, partial block behind.
    scan(std::min(e, (s + kBlock - 1) / kBlock * kBlock));
    for (; s + kBlock <= e; s += kBlock) {
        const Span& span = m_summary[s / kBlock];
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
    SPlotPoint* first = m_data.get() + m_head;
    std::stable_sort(first, first + m_count, [byY](const SPlotPoint& l, const SPlotPoint& r) {
        return keyOf(l, byY) < keyOf(r, byY);
    });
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
        while ((b + 1) * kBlock < e && m_summary[b + 1].x0 < bound)
            ++b;
        s = std::max(s, b * kBlock);
        while (s < e && m_data[s].x < bound)
            ++s;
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
    return size_t(m_capacity) * sizeof(SPlotPoint) + m_summary.capacity() * sizeof(Span);
}
