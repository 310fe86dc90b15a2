#pragma once

#include "display/chart/PlotPointChunk.h"
#include "display/chart/PlotScale.h"
#include "display/chart/PlotTypes.h"

#include <QPoint>
#include <utility>
#include <vector>

// The points of one series, kept in order of x (or y), with the cached extremes and a
// min/max summary of y per block, group and chunk of points. The summary lets a full draw
// of a long, x-ordered series cost in proportion to the pixel columns rather than the
// points.
//
// Storage is a list of fixed-size chunks: a long series grows by adding a chunk, never by
// copying what it holds, and its summary is only ever extended. Many series growing in
// the same batch (a long run in compress display) thus cost the same at any length. A
// series shorter than one chunk keeps a single chunk sized to fit. Each chunk holds its
// points in the narrowest exact form (see PlotPointChunk): a sample-numbered series of
// counts takes four bytes a point.
class PlotPointStore
{
public:
    enum Ordering
    {
        None = 0,
        ByX = 1,
        ByY = 2
    };
    static constexpr unsigned kBlock = PlotPointChunk::kBlock;
    static constexpr unsigned kChunkShift = 12;
    static constexpr unsigned kChunk = 1u << kChunkShift; // points per chunk
    static constexpr unsigned kExactGrowthLimit = 1024;

    PlotPointStore() = default;
    PlotPointStore(const PlotPointStore&) = delete;
    PlotPointStore& operator=(const PlotPointStore&) = delete;

    unsigned count() const { return m_count; }
    SPlotPoint at(unsigned i) const { return {xAt(i), yAt(i)}; }
    double xAt(unsigned i) const { return chunkOf(m_head + i).x((m_head + i) & kChunkMask); }
    double yAt(unsigned i) const { return chunkOf(m_head + i).y((m_head + i) & kChunkMask); }
    // Where point i's y is held: growth must not move it.
    const void* yAddress(unsigned i) const
    {
        return chunkOf(m_head + i).yAddress((m_head + i) & kChunkMask);
    }
    int ordering() const { return m_ordering; }
    void setOrdering(int ordering);

    // Adds the points one by one in array order, each at its ordered place.
    void append(const double* xs, const double* ys, unsigned n);
    void insert(const SPlotPoint& point);
    void dropLeading(unsigned n);
    void clear();

    double minX() const { return m_minX; }
    double maxX() const { return m_maxX; }
    double minY() const { return m_minY; }
    double maxY() const { return m_maxY; }
    // Smallest and largest y of the points [a, b).
    std::pair<double, double> yRange(unsigned a, unsigned b) const;
    // Smallest and largest x of the points [a, b).
    std::pair<double, double> xRange(unsigned a, unsigned b) const;

    // The first index whose key (x or y) is greater than the bound, searched from lo and
    // clamped to the last index.
    unsigned search(double bound, unsigned lo, bool byY) const;

    // Pixel vertices of the points [first, last], consecutive equal pixels dropped. An
    // x-ordered series gives per pixel column its first, lowest, highest and last point:
    // the same picture as every point joined, at the cost of the columns.
    void tracePixels(unsigned first, unsigned last, const PlotScale& xs, const PlotScale& ys,
                     std::vector<QPoint>& out) const;

    // Bytes held for the points and their summary (allocated, not just used).
    size_t memoryBytes() const;

private:
    static constexpr unsigned kChunkMask = kChunk - 1;

    // Storage index s: every chunk but a lone first one holds kChunk points.
    PlotPointChunk& chunkOf(unsigned s) { return m_chunks[s >> kChunkShift]; }
    const PlotPointChunk& chunkOf(unsigned s) const { return m_chunks[s >> kChunkShift]; }
    void write(unsigned s, const SPlotPoint& p) { chunkOf(s).set(s & kChunkMask, p.x, p.y); }
    unsigned capacity() const;
    void reserveFor(unsigned extra);
    void resizeLoneChunk(unsigned capacity);
    void compact();
    void dropLeadingChunks();
    void summarizeFrom(unsigned storageIndex);
    void widenExtremes(const SPlotPoint& p);
    void recomputeExtremes();
    // tracePixels for every point of [first, last]: vertices in point order, repeats dropped.
    void tracePoints(unsigned first, unsigned last, const PlotScale& xs, const PlotScale& ys,
                     std::vector<QPoint>& out) const;
    // The first storage index in [s, e) whose x is at least the bound (e if none), in an
    // x-ordered series.
    unsigned firstAtOrAbove(double bound, unsigned s, unsigned e) const;

    std::vector<PlotPointChunk> m_chunks;
    unsigned m_head = 0; // dropped points in front, reclaimed by whole chunks or compaction
    unsigned m_count = 0;
    int m_ordering = ByX;
    double m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
};
