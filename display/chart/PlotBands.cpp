#include "display/chart/PlotBands.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Four bands at most: beyond that the joins cost more than the columns save.
constexpr int kMaxBands = 4;

std::atomic<bool> g_enabled{true};

int coreBands()
{
    return std::clamp(QThread::idealThreadCount(), 1, kMaxBands);
}

// Helper threads that wait for bands. Standard locks throughout, so that the thread
// checker sees every hand-over. Made once and kept for the program's life (never
// destroyed, so no thread waits on a lock that is gone at exit).
class Helpers
{
public:
    static Helpers& instance()
    {
        static Helpers* helpers = new Helpers(coreBands() - 1);
        return *helpers;
    }

    // Runs the job over [left, right] split into `n` bands, the first on the caller.
    void run(int left, int right, int n, const PlotBands::Job& job)
    {
        const std::lock_guard<std::mutex> oneCaller(m_callerLock);
        const int columns = right - left + 1;
        auto bandLeft = [&](int k) { return left + int(int64_t(columns) * k / n); };
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_job = &job;
            m_bands.clear();
            for (int k = 1; k < n; ++k)
                m_bands.push_back({bandLeft(k), bandLeft(k + 1) - 1});
            m_pending = n - 1;
            ++m_generation;
        }
        m_wake.notify_all();
        job(left, bandLeft(1) - 1);
        std::unique_lock<std::mutex> lock(m_lock);
        m_done.wait(lock, [this] { return m_pending == 0; });
        m_job = nullptr;
    }

    int threads() const { return int(m_threads.size()); }

private:
    struct Band
    {
        int left, right;
    };

    explicit Helpers(int count)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this, i] { serve(i); }).detach();
    }

    void serve(int index)
    {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [&] { return m_generation != seen; });
            seen = m_generation;
            if (index >= int(m_bands.size()))
                continue; // a narrow job: fewer bands than helpers
            const Band band = m_bands[size_t(index)];
            const PlotBands::Job* job = m_job;
            lock.unlock();
            (*job)(band.left, band.right);
            lock.lock();
            if (--m_pending == 0)
                m_done.notify_one();
        }
    }

    std::mutex m_callerLock;
    std::mutex m_lock;
    std::condition_variable m_wake, m_done;
    const PlotBands::Job* m_job = nullptr;
    std::vector<Band> m_bands;
    int m_pending = 0;
    uint64_t m_generation = 0;
    std::vector<std::thread> m_threads;
};
} // namespace

int PlotBands::bandsFor(int columns)
{
    if (!enabled())
        return 1;
    return std::clamp(columns / kMinBandColumns, 1, coreBands());
}

void PlotBands::run(int left, int right, const Job& job)
{
    const int n = bandsFor(right - left + 1);
    if (n <= 1)
        job(left, right);
    else
        Helpers::instance().run(left, right, n, job);
}

void PlotBands::setEnabled(bool on)
{
    g_enabled = on;
}

bool PlotBands::enabled()
{
    return g_enabled;
}
