// One mutex guards the whole queue: the loads waiting for a worker, each lane's loads in their
// order, the memory under way and the keys that failed. The workers sleep on one condition
// until a load can start; the watch sleeps on another until the oldest load's deadline (loads
// all have the same deadline after their submission, so the oldest is always the next to pass
// it) or until a wake that its event loop has not answered is due to be made again. Nothing
// wakes a thread that would only find nothing to do and sleep again: a worker is woken for a load
// that can start, the watch only for something due before the time it sleeps until. A worker, the
// watch and every lane hold the queue's state by their own reference, so that neither the queue nor
// a lane ever waits for a decode.
#include "media/picture_queue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace orvak::media {

using Clock = std::chrono::steady_clock;

enum class PictureStage { Waiting, Running, Decoded, Failed };
using Stage = PictureStage;

struct PictureJob {
    std::uint64_t ticket = 0;
    std::string key;
    std::uint64_t bytes = 0;
    std::function<bool()> decode;
    std::function<void(bool)> done;
    Clock::time_point deadline;
    std::weak_ptr<PictureLane::State> lane;
    Stage stage = Stage::Waiting;
    bool cancelled = false;
};

struct PictureLane::State {
    std::shared_ptr<PictureQueue::State> queue;
    LoopWaker* waker = nullptr;
    std::deque<std::shared_ptr<PictureJob>> order;  // asked for, neither delivered nor cancelled
    bool closed = false;
    bool woken = false;  // a Wake is on its way to the event loop
    Clock::time_point woken_at;
    bool watched = false;  // in the queue's list of unanswered wakes
};

struct PictureQueue::State {
    explicit State(PictureQueueSettings s) : settings(std::move(s)) {
        settings.workers = std::max(1, settings.workers);
        settings.memory = std::max<std::uint64_t>(1, settings.memory);
    }

    PictureQueueSettings settings;
    std::mutex mutex;
    std::condition_variable work;   // the workers wait here for a load that can start
    std::condition_variable watch;  // the deadline watch waits here
    std::deque<std::shared_ptr<PictureJob>> waiting;  // loads not yet started, oldest first
    std::deque<std::shared_ptr<PictureJob>>
        timed;  // loads not yet past their deadline, oldest first
    std::set<std::string> failed;
    // Lanes woken whose Deliver has not come yet (some may have answered since: the watch
    // drops those as it passes).
    std::vector<std::weak_ptr<PictureLane::State>> unanswered;
    std::uint64_t in_use = 0;  // the budgets of the decodes under way
    std::uint64_t last_ticket = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
    std::vector<char> busy;  // per worker: decoding now
    std::thread watcher;
    // Until when the watch sleeps; the earliest time while it is awake (it then looks at
    // everything before it sleeps again).
    Clock::time_point watch_until = Clock::time_point::min();

    // Under the lock: whether something due at `due` must wake the watch, which would sleep
    // past it.
    bool WatchSleepsPast(Clock::time_point due) const { return due < watch_until; }

    std::uint64_t Cost(const PictureJob& job) const { return std::min(job.bytes, settings.memory); }

    // Whether the oldest waiting load may start now: its budget fits beside those under way
    // (a load alone always may). Loads cancelled or failed while they waited go first: their
    // budgets must not keep the ones behind them waiting.
    bool FrontFits() {
        while (!waiting.empty() &&
               (waiting.front()->cancelled || waiting.front()->stage != Stage::Waiting))
            waiting.pop_front();
        return !waiting.empty() &&
               (in_use == 0 || in_use + Cost(*waiting.front()) <= settings.memory);
    }

    // Under the lock. Lets the lane's event loop know when its next result is ready.
    static void WakeIfReady(const std::shared_ptr<PictureLane::State>& lane) {
        if (!lane || lane->closed || lane->woken || lane->order.empty()) return;
        const Stage stage = lane->order.front()->stage;
        if (stage != Stage::Decoded && stage != Stage::Failed) return;
        lane->woken = true;
        State& queue = *lane->queue;
        WakeAgain(lane);
        if (!lane->watched) {
            lane->watched = true;
            queue.unanswered.push_back(lane);
            if (queue.WatchSleepsPast(lane->woken_at + queue.settings.rewake))
                queue.watch.notify_one();
        }
    }

    // Under the lock: the lane's waker is asked (again) to deliver.
    static void WakeAgain(const std::shared_ptr<PictureLane::State>& lane) {
        lane->woken_at = Clock::now();
        std::weak_ptr<PictureLane::State> weak = lane;
        lane->waker->Wake([weak] {
            if (auto self = weak.lock()) DeliverLane(self);
        });
    }

    static void DeliverLane(std::shared_ptr<PictureLane::State> lane);

    void StartThreads(const std::shared_ptr<State>& self) {
        if (!workers.empty()) return;
        busy.assign(static_cast<std::size_t>(settings.workers), 0);
        for (int i = 0; i < settings.workers; ++i)
            workers.emplace_back([self, i] { self->Work(static_cast<std::size_t>(i)); });
        watcher = std::thread([self] { self->Watch(); });
    }

    void Work(std::size_t index) {
        std::function<void()> teardown;
        if (settings.worker_setup) teardown = settings.worker_setup();
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [&] { return stopping || FrontFits(); });
            if (stopping) break;
            std::shared_ptr<PictureJob> job = std::move(waiting.front());
            waiting.pop_front();
            if (job->cancelled || job->stage != Stage::Waiting) continue;
            job->stage = Stage::Running;
            const std::uint64_t cost = Cost(*job);
            in_use += cost;
            busy[index] = 1;
            std::function<bool()> decode = std::move(job->decode);
            lock.unlock();
            bool decoded = false;
            try {
                decoded = decode();
            } catch (...) {
                decoded = false;  // a picture too large for what memory is left, say
            }
            decode = nullptr;  // what the decode held goes here, off the lock
            lock.lock();
            busy[index] = 0;
            in_use -= cost;
            if (FrontFits()) work.notify_all();              // memory has come free for what waits
            const bool late = job->stage != Stage::Running;  // past its deadline: for nobody
            if (!job->key.empty()) {
                // A picture that decoded after all was slow, not endless: it may be tried again.
                if (!decoded)
                    failed.insert(job->key);
                else if (late)
                    failed.erase(job->key);
            }
            if (late) continue;
            job->stage = decoded ? Stage::Decoded : Stage::Failed;
            WakeIfReady(job->lane.lock());
            if (stopping) break;
        }
        lock.unlock();
        if (teardown) teardown();
    }

    void Watch() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            const Clock::time_point now = Clock::now();
            PassDeadlines(now);
            Clock::time_point next = Clock::time_point::max();
            if (!timed.empty()) next = timed.front()->deadline;
            next = std::min(next, WakeUnanswered(now));
            watch_until = next;
            if (next == Clock::time_point::max())
                watch.wait(lock);
            else
                watch.wait_until(lock, next);
            watch_until = Clock::time_point::min();
        }
    }

    // Under the lock: the loads whose deadline has passed by `now` fail.
    void PassDeadlines(Clock::time_point now) {
        while (!timed.empty()) {
            const std::shared_ptr<PictureJob> job = timed.front();
            const bool ended =
                job->cancelled || job->stage == Stage::Decoded || job->stage == Stage::Failed;
            if (!ended && now < job->deadline) return;
            timed.pop_front();
            if (ended) continue;
            // A load still waiting for a worker is not the picture's fault: it is not kept as
            // failed, only given up for this time.
            if (job->stage == Stage::Running && !job->key.empty()) failed.insert(job->key);
            job->stage = Stage::Failed;
            WakeIfReady(job->lane.lock());
        }
    }

    // Under the lock: wakes again the lanes whose wake has gone unanswered for the rewake
    // time, forgets those that have answered; gives when the next one falls due.
    Clock::time_point WakeUnanswered(Clock::time_point now) {
        Clock::time_point next = Clock::time_point::max();
        std::erase_if(unanswered, [&](const std::weak_ptr<PictureLane::State>& weak) {
            const std::shared_ptr<PictureLane::State> lane = weak.lock();
            if (!lane) return true;
            if (lane->closed || !lane->woken) {
                lane->watched = false;
                return true;
            }
            if (now >= lane->woken_at + settings.rewake) WakeAgain(lane);
            next = std::min(next, lane->woken_at + settings.rewake);
            return false;
        });
        return next;
    }
};

// `lane` by value: a `done` may destroy the lane that delivers.
void PictureQueue::State::DeliverLane(std::shared_ptr<PictureLane::State> lane) {
    std::unique_lock lock(lane->queue->mutex);
    lane->woken = false;
    for (;;) {
        if (lane->closed || lane->order.empty()) return;
        const std::shared_ptr<PictureJob> job = lane->order.front();
        if (job->stage != Stage::Decoded && job->stage != Stage::Failed) return;
        lane->order.pop_front();
        std::function<void(bool)> done = std::move(job->done);
        const bool decoded = job->stage == Stage::Decoded;
        lock.unlock();
        if (done) done(decoded);
        lock.lock();
    }
}

int PictureWorkerCount(unsigned cores) { return std::clamp(static_cast<int>(cores) - 1, 1, 4); }

PictureQueueSettings DefaultPictureQueueSettings() {
    PictureQueueSettings settings;
    settings.workers = PictureWorkerCount(std::thread::hardware_concurrency());
    return settings;
}

PictureQueue::PictureQueue(PictureQueueSettings settings)
    : state_(std::make_shared<State>(std::move(settings))) {}

PictureQueue::~PictureQueue() {
    std::vector<std::thread> workers;
    std::vector<char> busy;
    std::thread watcher;
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->waiting.clear();
        state_->timed.clear();
        state_->unanswered.clear();
        workers = std::move(state_->workers);
        busy = state_->busy;
        watcher = std::move(state_->watcher);
    }
    state_->work.notify_all();
    state_->watch.notify_all();
    if (watcher.joinable()) watcher.join();
    for (std::size_t i = 0; i < workers.size(); ++i) {
        // A worker that was decoding ends after its decode, on its own.
        if (busy[i])
            workers[i].detach();
        else
            workers[i].join();
    }
}

PictureLane::PictureLane(PictureQueue& queue, LoopWaker& waker)
    : state_(std::make_shared<State>()) {
    state_->queue = queue.state_;
    state_->waker = &waker;
}

PictureLane::~PictureLane() { Close(); }

std::uint64_t PictureLane::Submit(Load load) {
    PictureQueue::State& queue = *state_->queue;
    bool start = false, watch = false;
    std::uint64_t ticket = 0;
    {
        const std::lock_guard lock(queue.mutex);
        if (state_->closed || queue.stopping || (!load.key.empty() && queue.failed.count(load.key)))
            return 0;
        auto job = std::make_shared<PictureJob>();
        job->ticket = ++queue.last_ticket;
        job->key = std::move(load.key);
        job->bytes = load.bytes;
        job->decode = std::move(load.decode);
        job->done = std::move(load.done);
        job->deadline = Clock::now() + queue.settings.deadline;
        job->lane = state_;
        queue.waiting.push_back(job);
        queue.timed.push_back(job);
        state_->order.push_back(job);
        queue.StartThreads(state_->queue);
        ticket = job->ticket;
        start = queue.FrontFits();
        watch = queue.WatchSleepsPast(job->deadline);
    }
    // Past the lock: the threads woken do not wait for it.
    if (start) queue.work.notify_one();
    if (watch) queue.watch.notify_one();
    return ticket;
}

void PictureLane::Cancel(std::uint64_t ticket) {
    PictureQueue::State& queue = *state_->queue;
    const std::lock_guard lock(queue.mutex);
    auto& order = state_->order;
    const auto it =
        std::find_if(order.begin(), order.end(),
                     [&](const std::shared_ptr<PictureJob>& j) { return j->ticket == ticket; });
    if (it == order.end()) return;
    (*it)->cancelled = true;
    (*it)->done = nullptr;
    order.erase(it);
    // The load behind it may have been ready all along.
    PictureQueue::State::WakeIfReady(state_);
}

void PictureLane::Close() {
    PictureQueue::State& queue = *state_->queue;
    const std::lock_guard lock(queue.mutex);
    state_->closed = true;
    for (const std::shared_ptr<PictureJob>& job : state_->order) {
        job->cancelled = true;
        job->done = nullptr;
    }
    state_->order.clear();
}

void PictureLane::Deliver() { PictureQueue::State::DeliverLane(state_); }

}  // namespace orvak::media
