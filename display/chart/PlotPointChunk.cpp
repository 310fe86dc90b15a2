/*
 * Holds a chunk's points column by column, keeping x computed from a start and a step while every
 * value matches the formula to the bit. Otherwise x widens to float and then to double, and y
 * widens from float to double, each widening copying the slots written so far. noteAppended
 * extends the three-level y summary of blocks, groups and the whole chunk one point at a time,
 * while summarize and summarizeGroups rebuild it over a rewritten range. yRange answers min/max
 * queries from that summary, reading single points only at the ragged ends. shiftDown and reset
 * keep the summary and the computed-x state consistent when points move or are forgotten.
 */
#include "display/chart/PlotPointChunk.h"

#include "display/chart/PlotScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Equal to the bit: a value given back must be the one given, -0 and NaN included.
bool same(double a, double b)
{
    // Compares bytes, so -0 differs from 0 and a NaN matches only identical bits; == would give
    // neither.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

unsigned blocksFor(unsigned points)
{
    // Ceiling division: 17 points need 2 blocks of 16, and 0 points need none.
    return (points + PlotPointChunk::kBlock - 1) / PlotPointChunk::kBlock;
}

unsigned groupsFor(unsigned points)
{
    return (points + PlotPointChunk::kGroup - 1) / PlotPointChunk::kGroup;
}

void widen(PlotPointChunk::Span& span, const PlotPointChunk::Span& by)
{
    span.lo = std::min(span.lo, by.lo);
    span.hi = std::max(span.hi, by.hi);
}

template <typename T> std::unique_ptr<T[]> copyOf(const T* from, unsigned used, unsigned capacity)
{
    if (!from)
        return nullptr;
    std::unique_ptr<T[]> to(new T[capacity]);
    // Copies the smaller of used and capacity, so a smaller copy drops the tail; a null source
    // gives null, so a column never widened stays absent.
    std::memcpy(to.get(), from, size_t(std::min(used, capacity)) * sizeof(T));
    return to;
}

} // namespace

// A new chunk starts with computed x and a float y column; the summary arrays are sized by ceiling
// division of the capacity.
PlotPointChunk::PlotPointChunk(unsigned capacity)
    : m_capacity(capacity), m_yf(new float[capacity]), m_blocks(new Span[blocksFor(capacity)]),
      m_groups(new Span[groupsFor(capacity)])
{
}

// The computed-x state is copied as it is, and the used and defined counts are clamped to the new
// capacity.
PlotPointChunk::PlotPointChunk(const PlotPointChunk& from, unsigned capacity)
    : m_capacity(capacity), m_used(std::min(from.m_used, capacity)), m_x0(from.m_x0),
      m_step(from.m_step), m_stepInverse(from.m_stepInverse), m_base(from.m_base),
      m_defined(std::min(from.m_defined, capacity)),
      m_xf(copyOf(from.m_xf.get(), from.m_used, capacity)),
      m_xd(copyOf(from.m_xd.get(), from.m_used, capacity)),
      m_yf(copyOf(from.m_yf.get(), from.m_used, capacity)),
      m_yd(copyOf(from.m_yd.get(), from.m_used, capacity)),
      m_blocks(copyOf(from.m_blocks.get(), blocksFor(from.m_used), blocksFor(capacity))),
      m_groups(copyOf(from.m_groups.get(), groupsFor(from.m_used), groupsFor(capacity))),
      m_whole(from.m_whole)
{
}

bool PlotPointChunk::storeFloat(float* column, unsigned k, double value)
{
    const float f = float(value);
    // A value is refused when its float round trip changes its bits, except NaN, which is always
    // stored as a float.
    if (!same(double(f), value) && !std::isnan(value))
        return false;
    column[k] = f;
    return true;
}

bool PlotPointChunk::wholeComputedX(unsigned a, unsigned b) const
{
    // x(k) = x0 + (k + base) step. Whole x0 and step, the step within 2^20 and the index
    // term within 2^31, keep the product within 2^51 and the sum within 2^52: both exact.
    if (m_xf || m_xd || a >= b)
        return false;
    constexpr int64_t kIndexLimit = int64_t(1) << 31;
    // Only the first and last index are checked, because every index between them lies between the
    // two.
    return PlotWholeSteps::isWhole(m_x0, 0x1p51) && PlotWholeSteps::isWhole(m_step, 0x1p20) &&
           std::abs(int64_t(a) + m_base) <= kIndexLimit &&
           std::abs(int64_t(b - 1) + m_base) <= kIndexLimit;
}

void PlotPointChunk::setX(unsigned k, double x)
{
    // A double column takes any value; a float column widens to double at the first value that
    // does not fit.
    if (m_xd) {
        m_xd[k] = x;
        return;
    }
    if (m_xf) {
        if (!storeFloat(m_xf.get(), k, x)) {
            widenX(x);
            m_xd[k] = x;
        }
        return;
    }
    // Computed x: the first two points fix the start and the step, later ones must agree
    // to the bit with what the formula gives back.
    if (k == m_defined && m_defined < 2) {
        if (m_defined == 0) {
            m_x0 = x;
            setStep(0);
        } else {
            // Example: points at x 5 and then 7 give x0 5 and step 2.
            m_x0 = this->x(0);
            setStep(x - m_x0);
        }
        m_base = 0;
        // An infinite step, or a step whose rounding stops the formula from giving x back exactly,
        // sends the point on to widening.
        if (std::isfinite(m_step) && same(this->x(k), x)) {
            ++m_defined;
            return;
        }
    } else if (k <= m_defined && same(this->x(k), x)) {
        m_defined = std::max(m_defined, k + 1);
        return;
    }
    // widenX always leaves a float or a double column; when it chose float, it had already checked
    // that this value fits.
    widenX(x);
    if (m_xd)
        m_xd[k] = x;
    else
        m_xf[k] = float(x);
}

void PlotPointChunk::widenX(double next)
{
    if (!m_xf) {
        // From computed to a column: float when every value fits it exactly.
        std::unique_ptr<float[]> xf(new float[m_capacity]);
        // Slot 0 is first used to test the new value; when a point is defined, the loop then
        // overwrites it with x(0).
        bool fits = storeFloat(xf.get(), 0, next);
        for (unsigned k = 0; fits && k < m_defined; ++k)
            fits = storeFloat(xf.get(), k, x(k));
        if (fits) {
            m_xf = std::move(xf);
            return;
        }
        std::unique_ptr<double[]> xd(new double[m_capacity]);
        // Only the m_defined computed slots are filled, and later slots wait until they are
        // written.
        for (unsigned k = 0; k < m_defined; ++k)
            xd[k] = x(k);
        m_xd = std::move(xd);
        return;
    }
    // From float to double, every written slot converts exactly.
    m_xd.reset(new double[m_capacity]);
    for (unsigned k = 0; k < m_used; ++k)
        m_xd[k] = double(m_xf[k]);
    m_xf.reset();
}

void PlotPointChunk::widenY()
{
    m_yd.reset(new double[m_capacity]);
    for (unsigned k = 0; k < m_used; ++k)
        m_yd[k] = double(m_yf[k]);
    m_yf.reset();
}

void PlotPointChunk::noteAppended(unsigned k)
{
    // Point k starts its block, group or the whole span at that span's first slot and widens it
    // otherwise. Example: k 32 starts block 2 but widens group 0.
    const double v = y(k);
    const Span point{v, v};
    Span& block = m_blocks[k / kBlock];
    Span& group = m_groups[k / kGroup];
    if (k % kBlock == 0)
        block = point;
    else
        widen(block, point);
    if (k % kGroup == 0)
        group = point;
    else
        widen(group, point);
    if (k == 0)
        m_whole = point;
    else
        widen(m_whole, point);
}

void PlotPointChunk::summarize(unsigned from, unsigned end)
{
    if (from >= end)
        return;
    // The first block's span starts at from rather than at the block's first slot, so points
    // before from are left out of it.
    for (unsigned b = from / kBlock; b < blocksFor(end); ++b) {
        const unsigned s0 = std::max(b * kBlock, from);
        Span span{y(s0), y(s0)};
        scan(s0 + 1, std::min(end, (b + 1) * kBlock), span.lo, span.hi);
        m_blocks[b] = span;
    }
    summarizeGroups(from, end);
}

void PlotPointChunk::summarizeGroups(unsigned from, unsigned end)
{
    if (from >= end)
        return;
    const unsigned firstBlock = from / kBlock, endBlock = blocksFor(end);
    for (unsigned g = from / kGroup; g < groupsFor(end); ++g) {
        // The first group likewise starts at firstBlock; kGroup / kBlock gives 16 blocks per
        // group.
        const unsigned b0 = std::max(g * (kGroup / kBlock), firstBlock);
        Span span = m_blocks[b0];
        for (unsigned b = b0 + 1; b < std::min(endBlock, (g + 1) * (kGroup / kBlock)); ++b)
            widen(span, m_blocks[b]);
        m_groups[g] = span;
    }
    // The whole span covers only the groups from the group holding from up to the end.
    m_whole = m_groups[from / kGroup];
    for (unsigned g = from / kGroup + 1; g < groupsFor(end); ++g)
        widen(m_whole, m_groups[g]);
}

void PlotPointChunk::shiftDown(unsigned shift)
{
    // A zero shift, or one beyond the written slots, leaves the chunk unchanged.
    if (shift == 0 || shift > m_used)
        return;
    const unsigned kept = m_used - shift;
    auto move = [&](auto& column) {
        if (column)
            std::memmove(column.get(), column.get() + shift, size_t(kept) * sizeof(column[0]));
    };
    move(m_xf);
    move(m_xd);
    move(m_yf);
    move(m_yd);
    // Computed x moves by raising the base, so x(k) after the shift equals x(k + shift) before it;
    // for example, a shift of 16 raises the base by 16.
    if (!m_xf && !m_xd) {
        m_base += shift;
        m_defined = m_defined > shift ? m_defined - shift : 0;
    }
    // Block spans move by shift / kBlock entries, which is exact only because shift is a whole
    // number of blocks.
    std::memmove(m_blocks.get(), m_blocks.get() + shift / kBlock,
                 size_t(blocksFor(m_used) - shift / kBlock) * sizeof(Span));
    m_used = kept;
    // The groups no longer line up with the moved blocks: built again from them.
    summarizeGroups(0, kept);
}

void PlotPointChunk::reset()
{
    // x returns to computed, and y returns to a float column, newly allocated if it had widened;
    // the summary restarts when noteAppended next sees slot 0.
    m_used = m_defined = 0;
    m_base = 0;
    m_x0 = 0;
    setStep(0);
    m_xf.reset();
    m_xd.reset();
    if (m_yd) {
        m_yd.reset();
        m_yf.reset(new float[m_capacity]);
    }
}

void PlotPointChunk::scan(unsigned a, unsigned b, double& lo, double& hi) const
{
    Span span{lo, hi};
    if (m_yf)
        widenByPoints(span, &m_yf[0] + a, &m_yf[0] + b);
    else
        widenByPoints(span, &m_yd[0] + a, &m_yd[0] + b);
    lo = span.lo;
    hi = span.hi;
}

void PlotPointChunk::yRange(unsigned a, unsigned b, double& lo, double& hi) const
{
    Span span{lo, hi};
    // A query over the whole capacity takes the chunk span directly.
    if (a == 0 && b == m_capacity) {
        widen(span, m_whole);
    } else if (m_yf) {
        widenBySummary(span, &m_yf[0], a, b);
    } else {
        widenBySummary(span, &m_yd[0], a, b);
    }
    lo = span.lo;
    hi = span.hi;
}

template <typename T> void PlotPointChunk::widenByPoints(Span& span, const T* p, const T* end)
{
    if (p == end)
        return;
    // In the stored type: one conversion for the run, not one per point.
    T lo = *p, hi = *p;
    for (++p; p < end; ++p) {
        lo = std::min(lo, *p);
        hi = std::max(hi, *p);
    }
    widen(span, {double(lo), double(hi)});
}

template <typename T>
void PlotPointChunk::widenBySummary(Span& span, const T* y, unsigned a, unsigned b) const
{
    // Points up to a block's start, blocks up to a group's start, whole groups, and the
    // same the other way down at the end.
    const unsigned frontEnd = std::min(b, (a + kBlock - 1) / kBlock * kBlock);
    widenByPoints(span, y + a, y + frontEnd);
    a = frontEnd;
    for (; a + kBlock <= b && a % kGroup != 0; a += kBlock)
        widen(span, m_blocks[a / kBlock]);
    for (; a + kGroup <= b; a += kGroup)
        widen(span, m_groups[a / kGroup]);
    for (; a + kBlock <= b; a += kBlock)
        widen(span, m_blocks[a / kBlock]);
    widenByPoints(span, y + a, y + b);
}

size_t PlotPointChunk::memoryBytes() const
{
    size_t perPoint = 0;
    // x costs nothing per point while it is computed.
    perPoint += m_xf ? sizeof(float) : m_xd ? sizeof(double) : 0;
    perPoint += m_yf ? sizeof(float) : sizeof(double);
    // Columns and summaries are counted at full capacity, whether or not their slots are used.
    return sizeof(*this) + size_t(m_capacity) * perPoint +
           (blocksFor(m_capacity) + groupsFor(m_capacity)) * sizeof(Span);
}
