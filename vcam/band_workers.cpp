// The virtual camera's band workers.
//
// [SECTION] Workers
// [SECTION] A frame's bands

#include "vcam/band_workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Workers
// ---------------------------------------------------------------------------

// A job for every worker; each takes bands from next until none is left.
struct BandJob {
    void (*work)(int, void *) = nullptr;
    void *context = nullptr;
    int bands = 0;
    std::atomic<int> next{0};
    long generation = 0;   // bumped for each job, so a worker runs each once
    int running = 0;       // workers still inside the job
};

struct BandWorkers {
    std::mutex lock;
    std::condition_variable start, done;
    BandJob job;
    bool stopping = false;
    std::vector<std::thread> threads;

    ~BandWorkers()
    {
        {
            // The flag changes under the lock, so a worker cannot test it, miss the change and
            // then sleep through the notify. The lock is released before the joins because a
            // waking worker needs it to see the flag.
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        start.notify_all();
        for (std::thread &t : threads)
            t.join();
    }
};

BandWorkers gWorkers;

void takeBands(BandJob &job)
{
    // The atomic counter gives each band to one thread, whichever asks first. A thread's last
    // fetch lands past the end: with 4 bands and 3 threads taking part, next ends at 7.
    for (int band = job.next++; band < job.bands; band = job.next++)
        job.work(band, job.context);
}

void workerLoop()
{
    long seen = 0;
    std::unique_lock<std::mutex> hold(gWorkers.lock);
    for (;;) {
        gWorkers.start.wait(hold, [&] { return gWorkers.stopping || gWorkers.job.generation != seen; });
        if (gWorkers.stopping)
            return;
        seen = gWorkers.job.generation;
        // Bands run without the lock; holding it here would make the workers take turns.
        hold.unlock();
        takeBands(gWorkers.job);
        hold.lock();
        if (--gWorkers.job.running == 0)
            gWorkers.done.notify_one();
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] A frame's bands
// ---------------------------------------------------------------------------

void vcamRunBands(int bands, void (*work)(int band, void *context), void *context)
{
    if (gWorkers.threads.empty()) {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        // 8 cores and 4 bands give min(7, 3) = 3 workers. An unknown core count is reported as 0,
        // which max turns into no workers: the caller's thread then does all the bands itself.
        const int count = std::max(0, std::min(cores - 1, bands - 1));
        for (int i = 0; i < count; i++)
            gWorkers.threads.emplace_back(workerLoop);
    }
    BandJob &job = gWorkers.job;
    {
        std::lock_guard<std::mutex> hold(gWorkers.lock);
        job.work = work;
        job.context = context;
        job.bands = bands;
        job.next = 0;
        job.running = static_cast<int>(gWorkers.threads.size());
        job.generation++;
    }
    gWorkers.start.notify_all();
    takeBands(job);
    std::unique_lock<std::mutex> hold(gWorkers.lock);
    // The condition is tested before sleeping, so a notify sent before this point is not missed.
    gWorkers.done.wait(hold, [&] { return job.running == 0; });
}
