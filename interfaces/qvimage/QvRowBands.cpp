#include "qvimage/QvRowBands.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Band = std::function<void(int first, int last)>;

// A few bands a thread, so that threads that start late still share the work.
constexpr int kBandsPerThread = 4;

// One call's bands, taken one at a time by whichever thread is free.
struct BandQueue
{
    BandQueue(const Band& b, int rowCount, int bandCount) : band(&b), rows(rowCount), bands(bandCount) {}

    // Runs bands until none is left. `band` is called only for a band not yet finished, so only while the calling
    // thread still waits in WaitForAll and its function exists.
    void Help()
    {
        for (;;) {
            const int b = next.fetch_add(1);
            if (b >= bands)
                return;
            (*band)(Start(b), Start(b + 1));
            if (finished.fetch_add(1) + 1 == bands) {
                std::lock_guard<std::mutex> lock(mutex);
                allFinished.notify_all();
            }
        }
    }

    void WaitForAll()
    {
        std::unique_lock<std::mutex> lock(mutex);
        allFinished.wait(lock, [this] { return finished.load() == bands; });
    }

    int Start(int b) const { return static_cast<int>(static_cast<long long>(rows) * b / bands); }

    const Band* band;
    const int rows;
    const int bands;
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    std::mutex mutex;
    std::condition_variable allFinished;
};

// Threads kept for the bands, so that a call pays for waking them, not for starting them. Made on first use and
// never destroyed: they wait idle until the process ends, and no static destructor can find them gone.
class BandWorkers
{
public:
    static BandWorkers& Instance()
    {
        static BandWorkers* workers = new BandWorkers;
        return *workers;
    }

    // Runs every band of `rows`, with the help of up to `helpers` kept threads; returns when all are done.
    void Run(int rows, int bands, int helpers, const Band& band)
    {
        std::unique_lock<std::mutex> caller(m_callerLock, std::try_to_lock);
        if (!caller || !Start(helpers)) {
            band(0, rows);
            return;
        }
        const auto queue = std::make_shared<BandQueue>(band, rows, bands);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue = queue;
            ++m_generation;
        }
        m_wake.notify_all();
        queue->Help();
        queue->WaitForAll();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.reset();
    }

private:
    // Up to `wanted` threads (never fewer than before); false when none could be started. Called by the thread
    // holding the caller's lock only, which alone changes the generation.
    bool Start(int wanted)
    {
        while (static_cast<int>(m_threads.size()) < wanted) {
            try {
                // A thread added for this call must not take the last call's generation for a new one.
                m_threads.emplace_back(&BandWorkers::Work, this, m_generation);
            } catch (const std::system_error&) {
                break;
            }
        }
        return !m_threads.empty();
    }

    void Work(unsigned long long seen)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_generation != seen; });
            seen = m_generation;
            // Held by the worker, the queue outlives a call that finished without it.
            const std::shared_ptr<BandQueue> queue = m_queue;
            if (!queue)
                continue;
            lock.unlock();
            queue->Help();
            lock.lock();
        }
    }

    std::mutex m_callerLock;  // held by the call that uses the threads
    std::mutex m_mutex;       // guards what follows
    std::condition_variable m_wake;
    unsigned long long m_generation = 0;
    std::shared_ptr<BandQueue> m_queue;
    std::vector<std::thread> m_threads;
};

}  // namespace

int QvBandThreads(long long pixels, int rows, int threads)
{
    if (threads == 1 || rows < 2)
        return 1;
    if (threads > 1)
        return std::min({threads, kQvBandMaxThreads, rows});
    if (pixels < kQvBandSplitPixels)
        return 1;
    // The cores this process may run on (a pinned or confined process has fewer than the machine): more threads
    // than those only take turns.
    const int cores = std::max(1, QThread::idealThreadCount());
    return std::min({kQvBandMaxThreads, cores, rows});
}

void QvForRowBands(int rows, int threads, const Band& band)
{
    if (rows <= 0)
        return;
    threads = std::clamp(threads, 1, std::min(kQvBandMaxThreads, rows));
    if (threads == 1) {
        band(0, rows);
        return;
    }
    BandWorkers::Instance().Run(rows, std::min(rows, threads * kBandsPerThread), threads - 1, band);
}
