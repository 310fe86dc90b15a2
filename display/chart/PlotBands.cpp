#include "display/chart/PlotBands.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace {
// Up to four threads draw; each gets two bands on average.
constexpr int kMaxThreads = 4;
constexpr int kBandsPerThread = 2;

std::atomic<bool> g_enabled{true};

int drawingThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, kMaxThreads);
}

// Helper threads that wait for bands. Standard locks throughout, so that the thread
// checker sees every hand-over. Made once and kept for the program's life (never
// destroyed, so no thread waits on a lock that is gone at exit). One set of bands is in
// hand at a time.
class Helpers
{
public:
    static Helpers& instance()
    {
        static Helpers* helpers = new Helpers(drawingThreads() - 1);
        return *helpers;
    }

    void start(int left, int right, int bands, const PlotBands::Job* job)
    {
        m_callerLock.lock(); // held until finish()
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_job = job;
            m_left = left;
            m_columns = right - left + 1;
            m_bands = bands;
            m_next = 0;
            m_pending = bands;
            ++m_generation;
        }
        m_wake.notify_all();
    }

    void finish()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        drawWhileAny(lock);
        m_done.wait(lock, [this] { return m_pending == 0; });
        m_job = nullptr;
        lock.unlock();
        m_callerLock.unlock();
    }

private:
    explicit Helpers(int count)
    {
        for (int i = 0; i < count; ++i)
            std::thread([this] {
                pthread_setname_np(pthread_self(), "chart bands"); // as profilers show it
                serve();
            }).detach();
    }

    // Takes waiting bands one by one and draws them, the lock released meanwhile.
    void drawWhileAny(std::unique_lock<std::mutex>& lock)
    {
        while (m_job && m_next < m_bands) {
            const int k = m_next++;
            const int left = m_left + int(int64_t(m_columns) * k / m_bands);
            const int right = m_left + int(int64_t(m_columns) * (k + 1) / m_bands) - 1;
            const PlotBands::Job* job = m_job;
            lock.unlock();
            (*job)(left, right);
            lock.lock();
            if (--m_pending == 0)
                m_done.notify_all();
        }
    }

    void serve()
    {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [&] { return m_generation != seen; });
            seen = m_generation;
            drawWhileAny(lock);
        }
    }

    std::mutex m_callerLock;
    std::mutex m_lock;
    std::condition_variable m_wake, m_done;
    const PlotBands::Job* m_job = nullptr;
    int m_left = 0, m_columns = 0, m_bands = 0, m_next = 0, m_pending = 0;
    uint64_t m_generation = 0;
};
} // namespace

PlotBands::PlotBands(int left, int right, Job job)
    : m_job(std::move(job)), m_left(left), m_right(right), m_bands(bandsFor(right - left + 1))
{
    if (m_bands > 1)
        Helpers::instance().start(left, right, m_bands, &m_job);
}

void PlotBands::wait()
{
    if (std::exchange(m_done, true))
        return;
    if (m_bands > 1)
        Helpers::instance().finish();
    else
        m_job(m_left, m_right);
}

int PlotBands::bandsFor(int columns)
{
    const int threads = drawingThreads();
    if (!enabled() || threads < 2)
        return 1;
    return std::clamp(columns / kMinBandColumns, 1, threads * kBandsPerThread);
}

void PlotBands::setEnabled(bool on)
{
    g_enabled = on;
}

bool PlotBands::enabled()
{
    return g_enabled;
}
