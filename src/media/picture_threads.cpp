// The threads hold what they use by their own reference (their Shared): a decoding thread that
// is not waited for at Stop outlives the runner and the queue, never what it touches.
#include "media/picture_threads.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace orvak::media {

// --- the watch ----------------------------------------------------------------------------

struct PictureWatch::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    std::function<void()> tick;
    // max() stands for no time asked for: the watch then sleeps without a deadline.
    PictureClock::time_point until = PictureClock::time_point::max();
    bool stopping = false;

    void Watch() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (until == PictureClock::time_point::max()) {
                changed.wait(lock);
                continue;
            }
            if (PictureClock::now() < until) {
                changed.wait_until(lock, until);
                continue;
            }
            // Cleared before the tick runs, so that a time asked for from inside the tick
            // survives. Say the tick due at 100 ms asks for 150 ms: until holds 150 when the loop
            // looks again; clearing it after the call would lose that time.
            until = PictureClock::time_point::max();
            // A copy taken under the lock: Stop may clear tick while this call is still running.
            const std::function<void()> call = tick;
            // The tick runs unlocked because WakeAt takes this same mutex, which a thread cannot
            // lock twice.
            lock.unlock();
            if (call) call();
            lock.lock();
        }
    }
};

PictureWatch::PictureWatch() : shared_(std::make_shared<Shared>()) {}

PictureWatch::~PictureWatch() { Stop(); }

void PictureWatch::Start(std::function<void()> tick) {
    const std::lock_guard lock(shared_->mutex);
    // stopping is never reset, so a stopped watch cannot be started again; a second Start keeps
    // the first tick.
    if (shared_->stopping || shared_->thread.joinable()) return;
    shared_->tick = std::move(tick);
    shared_->thread = std::thread([shared = shared_] { shared->Watch(); });
}

// Asleep until 500 ms, a call for 200 wakes the watch to shorten its sleep. Asleep until 200, a
// call for 500 leaves it: it wakes at 200, finds 500 still ahead and sleeps on without a tick. A
// time asked for before Start is kept and found by the new thread.
void PictureWatch::WakeAt(PictureClock::time_point when) {
    bool sooner = false;
    {
        const std::lock_guard lock(shared_->mutex);
        sooner = when < shared_->until;
        shared_->until = when;
    }
    // A later time needs no wake: the watch finds it when it next looks.
    if (sooner) shared_->changed.notify_one();
}

void PictureWatch::Stop() {
    std::thread thread;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->tick = nullptr;
        // Moved out so that the join happens without the mutex, which Watch needs to leave its
        // loop, and so that a repeated Stop finds nothing to join.
        thread = std::move(shared_->thread);
    }
    shared_->changed.notify_all();
    if (thread.joinable()) thread.join();
}

// --- the decoding threads -----------------------------------------------------------------

struct ThreadedPictureRunner::Shared {
    struct Job {
        std::function<bool()> decode;
        std::function<void(bool)> ended;
    };

    int threads = 1;
    ThreadSetup setup;
    std::mutex mutex;
    std::condition_variable work;  // the decoding threads wait here for a job
    std::deque<Job> jobs;
    std::vector<std::thread> workers;
    std::vector<char> busy;  // per decoding thread: decoding now
    bool stopping = false;

    void Work(std::size_t index) {
        std::function<void()> teardown;
        // Runs without the mutex, so several decoding threads may be inside setup at the same
        // time.
        if (setup) teardown = setup();
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [&] { return stopping || !jobs.empty(); });
            // Looked at before the queue: once stopping, a thread takes no further job.
            if (stopping) break;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            // Set under the same lock that takes the job, so Stop sees either an idle thread or a
            // busy one, never a job taken but unmarked.
            busy[index] = 1;
            lock.unlock();
            bool decoded = false;
            try {
                decoded = job.decode();
            } catch (...) {
                decoded = false;  // a picture too large for what memory is left, say
            }
            job.decode = nullptr;  // what the decode held goes here, before its result
            // Called with the mutex free, so it may call Run. The thread still counts as busy
            // here, and for a detached one this call can come after Stop has returned.
            job.ended(decoded);
            job.ended = nullptr;
            lock.lock();
            busy[index] = 0;
        }
        lock.unlock();
        if (teardown) teardown();
    }
};

ThreadedPictureRunner::ThreadedPictureRunner(int threads, ThreadSetup setup)
    : shared_(std::make_shared<Shared>()) {
    // 0 or -3 threads asked for become 1.
    shared_->threads = std::max(1, threads);
    shared_->setup = std::move(setup);
}

ThreadedPictureRunner::~ThreadedPictureRunner() { Stop(); }

void ThreadedPictureRunner::Start(std::function<void()> tick) {
    {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->stopping || !shared_->workers.empty()) return;
        // Sized before the first thread exists, since each one writes its own entry by index.
        shared_->busy.assign(static_cast<std::size_t>(shared_->threads), 0);
        for (int i = 0; i < shared_->threads; ++i)
            shared_->workers.emplace_back(
                [shared = shared_, i] { shared->Work(static_cast<std::size_t>(i)); });
    }
    watch_.Start(std::move(tick));
}

void ThreadedPictureRunner::Run(PictureWork, const std::string&, std::function<bool()> work,
                                std::function<void(bool)> ended) {
    {
        const std::lock_guard lock(shared_->mutex);
        // After Stop the job is dropped: neither work nor ended is called.
        if (shared_->stopping) return;
        shared_->jobs.push_back({std::move(work), std::move(ended)});
    }
    shared_->work.notify_one();
}

void ThreadedPictureRunner::Stop() {
    // First, so that no tick is running or can begin while the decoding threads are wound up.
    watch_.Stop();
    std::vector<std::thread> workers;
    std::vector<char> busy;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        // Jobs not yet begun go without their ended being called.
        shared_->jobs.clear();
        workers = std::move(shared_->workers);
        // Copied in the same locked step that sets stopping: a thread idle here can never become
        // busy again, so joining it waits for no decode, only for its setup and teardown.
        busy = shared_->busy;
    }
    shared_->work.notify_all();
    for (std::size_t i = 0; i < workers.size(); ++i) {
        // A thread that was decoding ends after its decode, on its own.
        if (busy[i])
            workers[i].detach();
        else
            workers[i].join();
    }
}

}  // namespace orvak::media
