#include "display/chart/PlotBands.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>

namespace {
// Four bands at most: beyond that the joins cost more than the columns save.
constexpr int kMaxBands = 4;

std::atomic<bool> g_enabled{true};

QThreadPool& helpers()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool; // lives as long as the program: no teardown order to mind
        p->setObjectName(QStringLiteral("chart bands"));
        p->setMaxThreadCount(kMaxBands - 1);
        p->setExpiryTimeout(-1); // a redraw every few tens of ms would restart threads
        return p;
    }();
    return *pool;
}
} // namespace

int PlotBands::bandsFor(int columns)
{
    if (!enabled())
        return 1;
    const int cores = std::clamp(QThread::idealThreadCount(), 1, kMaxBands);
    return std::clamp(columns / kMinBandColumns, 1, cores);
}

void PlotBands::run(int left, int right, const Job& job)
{
    const int columns = right - left + 1;
    const int n = bandsFor(columns);
    if (n <= 1) {
        job(left, right);
        return;
    }
    QSemaphore done;
    auto bandLeft = [&](int k) { return left + int(int64_t(columns) * k / n); };
    for (int k = 1; k < n; ++k) {
        const int l = bandLeft(k), r = bandLeft(k + 1) - 1;
        helpers().start([&job, &done, l, r] {
            job(l, r);
            done.release();
        });
    }
    job(left, bandLeft(1) - 1);
    done.acquire(n - 1);
}

void PlotBands::setEnabled(bool on)
{
    g_enabled = on;
}

bool PlotBands::enabled()
{
    return g_enabled;
}
