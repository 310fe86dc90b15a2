#pragma once

#include <functional>
#include <utility>

// Splits a drawing job over the pixel columns of an image into bands drawn at the same
// time: helper threads kept for the purpose take bands as soon as they are started, and
// the thread that started them takes those still waiting when it asks for the result. The
// bands are disjoint, so jobs that write only inside their band never touch the same
// pixel. There are a few more bands than threads, so that a caller busy with other work
// meanwhile (drawing outside the bands) still finds its share waiting. Several splits may
// be in hand at once: one chart's plot is drawn while the next chart is laid out.
class PlotBands
{
public:
    // The job draws the columns [left, right] and nothing outside them.
    using Job = std::function<void(int left, int right)>;

    // Below this many columns a band is not worth a thread.
    static constexpr int kMinBandColumns = 64;

    // Starts the bands of [left, right] on the helpers (with one band, nothing starts:
    // wait() draws it).
    PlotBands(int left, int right, Job job);
    ~PlotBands() { wait(); }
    PlotBands(const PlotBands&) = delete;
    PlotBands& operator=(const PlotBands&) = delete;

    // Draws the bands no helper has taken yet, then returns once every band is done.
    void wait();

    static void run(int left, int right, Job job) { PlotBands(left, right, std::move(job)).wait(); }

    // How many bands a width is split into (1: the caller draws it all).
    static int bandsFor(int columns);
    // The columns of band k of [left, right] split into `bands`.
    static std::pair<int, int> bandColumns(int left, int right, int bands, int k);
    // Off: every job runs whole on the caller's thread (to compare the two ways).
    static void setEnabled(bool on);
    static bool enabled();

    // A started split, as the helpers see it (guarded by their lock).
    struct Set
    {
        const Job* job;
        int left, columns, bands;
        int next, end; // bands [next, end) are still waiting
        int pending;   // bands not yet drawn
    };

private:
    Job m_job;
    int m_left, m_right, m_bands;
    bool m_done = false;
    Set m_set{};
};
