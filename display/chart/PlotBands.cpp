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
// destroyed, so no thread waits on a lock that is gone at exit). Several sets of bands may
// be in hand at once (one chart's plot while the next chart's frame is drawn); the helpers
// take the oldest set's bands first, from the left.
class Helpers
{
public:
    static Helpers& instance()
    {
        static Helpers* helpers = new Helpers(drawingThreads() - 1);
        return *helpers;
    }

    void start(PlotBands::Set& set)
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_sets.push_back(&set);
        }
        m_wake.notify_all();
    }

    // The owner takes its set's waiting bands from the right, so that the columns each
    // thread draws stay much the same from one redraw to the next (and in its cache); while
    // a helper still draws the set's last band, the owner helps with other sets.
    void finish(PlotBands::Set& set)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        while (set.pending > 0) {
            if (set.next < set.end)
                draw(lock, set, --set.end);
            else if (PlotBands::Set* other = waiting())
                draw(lock, *other, other->next++);
            else
                m_done.wait(lock);
        }
        m_sets.erase(std::find(m_sets.begin(), m_sets.end(), &set));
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

    PlotBands::Set* waiting() const
    {
        for (PlotBands::Set* set : m_sets)
            if (set->next < set->end)
                return set;
        return nullptr;
    }

    // Draws band k of a set with the lock released. The set is not touched once its last
    // band is counted: its owner may be gone the moment the lock is let go.
    void draw(std::unique_lock<std::mutex>& lock, PlotBands::Set& set, int k)
    {
        const auto [left, right] =
            PlotBands::bandColumns(set.left, set.left + set.columns - 1, set.bands, k);
        const PlotBands::Job& job = *set.job;
        lock.unlock();
        job(left, right);
        lock.lock();
        if (--set.pending == 0)
            m_done.notify_all();
    }

    void serve()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            PlotBands::Set* set = nullptr;
            m_wake.wait(lock, [&] { return (set = waiting()) != nullptr; });
            draw(lock, *set, set->next++);
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake, m_done;
    std::vector<PlotBands::Set*> m_sets; // started and not yet finished, oldest first
};
} // namespace

PlotBands::PlotBands(int left, int right, Job job)
    : m_job(std::move(job)), m_left(left), m_right(right), m_bands(bandsFor(right - left + 1))
{
    if (m_bands > 1) {
        m_set = {&m_job, left, right - left + 1, m_bands, 0, m_bands, m_bands};
        Helpers::instance().start(m_set);
    }
}

void PlotBands::wait()
{
    if (std::exchange(m_done, true))
        return;
    if (m_bands > 1)
        Helpers::instance().finish(m_set);
    else
        m_job(m_left, m_right);
}

std::pair<int, int> PlotBands::bandColumns(int left, int right, int bands, int k)
{
    const int64_t columns = int64_t(right) - left + 1;
    return {left + int(columns * k / bands), left + int(columns * (k + 1) / bands) - 1};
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
