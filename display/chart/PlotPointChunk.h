#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Up to one chunk of points, kept column by column in the narrowest form that gives every
// value back exactly, with a min/max summary of y at three levels.
//
// A waveform's x is a sample number: consecutive, or a regular step. Such an x column is
// not stored at all but computed from the first value and the step; y, a count the target
// sends, fits a float exactly. A value that does not fit widens its chunk's column (x to
// float, then double; y to double), so an irregular or unordered series costs more memory
// but is never rounded.
//
// The summary gives the smallest and largest y per block of kBlock points, per group of
// kGroup points and for the whole chunk. The chunk keeps it up to date as points are
// appended; the owner asks for it to be rebuilt where it rewrote points in place.
class PlotPointChunk
{
public:
    static constexpr unsigned kBlock = 16;
    static constexpr unsigned kGroup = 256;

    struct Span
    {
        double lo;
        double hi;
    };

    explicit PlotPointChunk(unsigned capacity);
    // A chunk of another capacity holding the same first `used` points.
    PlotPointChunk(const PlotPointChunk& from, unsigned capacity);
    PlotPointChunk(PlotPointChunk&&) noexcept = default;
    PlotPointChunk& operator=(PlotPointChunk&&) noexcept = default;

    unsigned capacity() const { return m_capacity; }

    double x(unsigned k) const
    {
        if (m_xd)
            return m_xd[k];
        if (m_xf)
            return double(m_xf[k]);
        return m_x0 + double(int64_t(k) + m_base) * m_step;
    }
    double y(unsigned k) const { return m_yf ? double(m_yf[k]) : m_yd[k]; }
    // Calls f(x, y) for the points [a, b) in order, the form of each column chosen once.
    template <typename F> void forEach(unsigned a, unsigned b, F&& f) const
    {
        auto withY = [&](auto xOf) {
            if (m_yf) {
                for (unsigned k = a; k < b; ++k)
                    f(xOf(k), double(m_yf[k]));
            } else {
                for (unsigned k = a; k < b; ++k)
                    f(xOf(k), m_yd[k]);
            }
        };
        if (m_xd)
            withY([xd = m_xd.get()](unsigned k) { return xd[k]; });
        else if (m_xf)
            withY([xf = m_xf.get()](unsigned k) { return double(xf[k]); });
        else
            withY([x0 = m_x0, base = m_base, step = m_step](unsigned k) {
                return x0 + double(int64_t(k) + base) * step; // as x(k) gives it
            });
    }
    // Calls f(y) for the points [a, b) in order.
    template <typename F> void forEachY(unsigned a, unsigned b, F&& f) const
    {
        if (m_yf) {
            for (unsigned k = a; k < b; ++k)
                f(double(m_yf[k]));
        } else {
            for (unsigned k = a; k < b; ++k)
                f(m_yd[k]);
        }
    }
    // True when x is computed and the x of the points [a, b) (a < b) are whole numbers,
    // each exactly computedStep() above the one before: sample numbers.
    bool wholeComputedX(unsigned a, unsigned b) const;
    // Address of a point's y, for checking that points stay where they are.
    const void* yAddress(unsigned k) const
    {
        return m_yf ? static_cast<const void*>(&m_yf[k]) : &m_yd[k];
    }
    // The step between points when x is computed (no x column held), else 0.
    double computedStep() const { return m_xf || m_xd ? 0 : m_step; }
    // 1 / computedStep(), kept so that finding a point by its x needs no division.
    double computedStepInverse() const { return m_xf || m_xd ? 0 : m_stepInverse; }

    void set(unsigned k, double x, double y)
    {
        setX(k, x);
        setY(k, y);
    }
    // Adds point k's y to the summary: k must follow the points the summary holds, so a
    // block, group or chunk starts afresh at its first point.
    void noteAppended(unsigned k);
    // Rebuilds the summary of the points [from, end) after they were rewritten.
    void summarize(unsigned from, unsigned end);
    // Moves the points [shift, used) to the front; shift is a whole number of blocks.
    void shiftDown(unsigned shift);
    // Forgets the points and the widened forms.
    void reset();

    const Span& block(unsigned b) const { return m_blocks[b]; }
    const Span& group(unsigned g) const { return m_groups[g]; }
    const Span& whole() const { return m_whole; }
    // Smallest and largest y of the points [a, b) (a < b), from the summary where whole
    // blocks and groups are covered.
    void yRange(unsigned a, unsigned b, double& lo, double& hi) const;

    size_t memoryBytes() const;

private:
    void setX(unsigned k, double x);
    void setStep(double step)
    {
        m_step = step;
        m_stepInverse = step != 0 ? 1 / step : 0;
    }
    void setY(unsigned k, double y)
    {
        if (m_yf && !storeFloat(m_yf.get(), k, y))
            widenY();
        if (m_yd)
            m_yd[k] = y;
        noteUsed(k);
    }
    static bool storeFloat(float* column, unsigned k, double value);
    void noteUsed(unsigned k)
    {
        if (k >= m_used)
            m_used = k + 1;
    }
    void widenX(double next);
    void widenY();
    void summarizeGroups(unsigned from, unsigned end);
    void scan(unsigned a, unsigned b, double& lo, double& hi) const;
    template <typename T> static void widenByPoints(Span& span, const T* p, const T* end);
    template <typename T> void widenBySummary(Span& span, const T* y, unsigned a, unsigned b) const;

    unsigned m_capacity = 0;
    unsigned m_used = 0; // slots written since the last reset: the ones a widening keeps
    // Regular x: x(k) = m_x0 + (k + m_base) * m_step for the first m_defined slots.
    double m_x0 = 0;
    double m_step = 0;
    double m_stepInverse = 0; // set with m_step by setStep()
    int64_t m_base = 0;
    unsigned m_defined = 0;
    std::unique_ptr<float[]> m_xf;
    std::unique_ptr<double[]> m_xd;
    std::unique_ptr<float[]> m_yf;
    std::unique_ptr<double[]> m_yd;
    std::unique_ptr<Span[]> m_blocks;
    std::unique_ptr<Span[]> m_groups;
    Span m_whole{0, 0};
};
