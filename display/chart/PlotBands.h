#pragma once

#include <functional>

// Splits a drawing job over the pixel columns of an image into bands drawn at the same
// time: one on the calling thread, the others on helper threads kept for the purpose. The
// bands are disjoint, so jobs that write only inside their band never touch the same
// pixel; run() returns once every band is done.
class PlotBands
{
public:
    // The job draws the columns [left, right] and nothing outside them.
    using Job = std::function<void(int left, int right)>;

    // Below this many columns a band is not worth a thread.
    static constexpr int kMinBandColumns = 64;

    // How many bands run() would use for a width (1: the caller draws it all).
    static int bandsFor(int columns);
    static void run(int left, int right, const Job& job);

    // Off: every job runs whole on the caller's thread (to compare the two ways).
    static void setEnabled(bool on);
    static bool enabled();
};
