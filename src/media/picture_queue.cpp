// One mutex guards the whole queue: the loads waiting for their turn, each lane's loads in their
// order, the memory under way and the keys that failed. A load whose cost is not known yet has it
// measured (its header read) in one of the queue's places as soon as one is free; a decode starts
// as soon as its load is the oldest waiting, a place is free and its budget fits. Each goes to the
// runner, whose `ended` brings the result back under the lock. The queue asks the runner for one
// tick at a time: at the oldest load's deadline (loads all have the same deadline after their
// submission, so the oldest is always the next to pass it), or when a wake that its event loop
// has not answered is due to be made again, whichever comes first. Nothing asks for a tick that
// would find nothing to do. The runner's decodes and every lane hold the queue's state by their
// own reference, so that neither the queue nor a lane ever waits for a decode.
#include "media/picture_queue.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "media/picture_threads.h"

namespace orvak::media {

using Clock = PictureClock;

enum class PictureStage { Waiting, Measuring, Running, Decoded, Failed };
using Stage = PictureStage;

struct PictureJob {
    std::uint64_t ticket = 0;
    std::string key;
    std::uint64_t bytes = 0;
    std::function<std::optional<std::uint64_t>()> measure;  // until it has run
    bool measured = false;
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

struct PictureQueue::State : std::enable_shared_from_this<PictureQueue::State> {
    State(PictureQueueSettings s, std::unique_ptr<PictureRunner> r)
        : settings(std::move(s)), runner(std::move(r)) {
        settings.workers = std::max(1, settings.workers);
        settings.memory = std::max<std::uint64_t>(1, settings.memory);
    }

    PictureQueueSettings settings;
    const std::unique_ptr<PictureRunner> runner;
    std::mutex mutex;
    std::deque<std::shared_ptr<PictureJob>> waiting;  // loads not yet started, oldest first
    std::deque<std::shared_ptr<PictureJob>>
        timed;  // loads not yet past their deadline, oldest first
    std::set<std::string> failed;
    // Lanes woken whose Deliver has not come yet (some may have answered since: the tick drops
    // those as it passes).
    std::vector<std::weak_ptr<PictureLane::State>> unanswered;
    std::uint64_t in_use = 0;  // the budgets of the decodes under way
    int running = 0;           // decodes under way, past their deadline or not
    std::uint64_t last_ticket = 0;
    bool started = false;  // the runner has its tick
    bool stopping = false;
    // The time of the tick asked for; max while none is.
    Clock::time_point armed = Clock::time_point::max();

    std::uint64_t Cost(const PictureJob& job) const { return std::min(job.bytes, settings.memory); }

    // Under the lock: a tick by `due` at the latest.
    void TickBy(Clock::time_point due) {
        if (stopping || due >= armed) return;
        armed = due;
        runner->WakeAt(due);
    }

    // Under the lock: the loads cancelled or failed while they waited go, so that they keep
    // nothing behind them waiting.
    void DropEnded() {
        std::erase_if(waiting, [](const std::shared_ptr<PictureJob>& job) {
            return job->cancelled ||
                   (job->stage != Stage::Waiting && job->stage != Stage::Measuring);
        });
    }

    // Whether the decode of the oldest waiting load, its cost measured, may start now: a place
    // is free and its budget fits beside those under way (a load alone always may).
    bool FrontFits() {
        DropEnded();
        return !waiting.empty() && waiting.front()->stage == Stage::Waiting &&
               waiting.front()->measured && running < settings.workers &&
               (in_use == 0 || in_use + Cost(*waiting.front()) <= settings.memory);
    }

    struct Starting {
        std::shared_ptr<PictureJob> job;
        PictureWork what;
    };

    // Under the lock: what starts now, for the runner once the lock is let go. Decodes start in
    // the order the loads were asked for, each once its memory fits; a load whose cost is not
    // measured yet has it measured as soon as a place is free, also while an older load waits
    // for memory or is measured itself. A load being measured keeps its place among the waiting
    // ones, so that none asked for after it decodes before it.
    std::vector<Starting> TakeStarting() {
        std::vector<Starting> starting;
        if (stopping) return starting;
        DropEnded();
        while (running < settings.workers && !waiting.empty()) {
            if (FrontFits()) {
                std::shared_ptr<PictureJob> job = std::move(waiting.front());
                waiting.pop_front();
                job->stage = Stage::Running;
                in_use += Cost(*job);
                ++running;
                starting.push_back({std::move(job), PictureWork::Decode});
                continue;
            }
            const auto unmeasured = std::find_if(
                waiting.begin(), waiting.end(), [](const std::shared_ptr<PictureJob>& job) {
                    return job->stage == Stage::Waiting && !job->measured;
                });
            if (unmeasured == waiting.end()) break;
            (*unmeasured)->stage = Stage::Measuring;
            ++running;
            starting.push_back({*unmeasured, PictureWork::Measure});
        }
        return starting;
    }

    // Past the lock: hands what starts to the runner.
    void Start(std::vector<Starting> starting) {
        for (Starting& s : starting) {
            std::shared_ptr<PictureJob> job = std::move(s.job);
            const std::string key = job->key;
            if (s.what == PictureWork::Measure) {
                auto cost = std::make_shared<std::optional<std::uint64_t>>();
                std::function<std::optional<std::uint64_t>()> measure = std::move(job->measure);
                runner->Run(
                    PictureWork::Measure, key,
                    [measure = std::move(measure), cost] {
                        *cost = measure();
                        return cost->has_value();
                    },
                    [self = shared_from_this(), job = std::move(job), cost](bool) {
                        self->Measured(job, *cost);
                    });
                continue;
            }
            std::function<bool()> decode = std::move(job->decode);
            runner->Run(PictureWork::Decode, key, std::move(decode),
                        [self = shared_from_this(), job = std::move(job)](bool decoded) {
                            self->Ended(job, decoded);
                        });
        }
    }

    // A load's cost has been measured (nothing: refused), on the runner's thread.
    void Measured(const std::shared_ptr<PictureJob>& job, std::optional<std::uint64_t> cost) {
        std::vector<Starting> starting;
        {
            const std::lock_guard lock(mutex);
            --running;
            const bool late = job->stage != Stage::Measuring;  // past its deadline
            if (!job->key.empty()) {
                if (!cost)
                    failed.insert(job->key);
                else if (late)
                    failed.erase(job->key);
            }
            if (!late && !job->cancelled) {
                if (!cost) {
                    job->stage = Stage::Failed;
                    WakeIfReady(job->lane.lock());
                } else {
                    // Its decode waits in the place it has kept among the waiting loads.
                    job->bytes = *cost;
                    job->measured = true;
                    job->stage = Stage::Waiting;
                }
            }
            starting = TakeStarting();
        }
        Start(std::move(starting));
    }

    // A decode has ended, on the runner's thread.
    void Ended(const std::shared_ptr<PictureJob>& job, bool decoded) {
        std::vector<Starting> starting;
        {
            const std::lock_guard lock(mutex);
            --running;
            in_use -= Cost(*job);
            const bool late = job->stage != Stage::Running;  // past its deadline: for nobody
            if (!job->key.empty()) {
                // A picture that decoded after all was slow, not endless: it may be tried again.
                if (!decoded)
                    failed.insert(job->key);
                else if (late)
                    failed.erase(job->key);
            }
            if (!late) {
                job->stage = decoded ? Stage::Decoded : Stage::Failed;
                WakeIfReady(job->lane.lock());
            }
            starting = TakeStarting();  // its place and memory have come free
        }
        Start(std::move(starting));
    }

    // Under the lock. Lets the lane's event loop know when its next result is ready.
    void WakeIfReady(const std::shared_ptr<PictureLane::State>& lane) {
        if (!lane || lane->closed || lane->woken || lane->order.empty() || stopping) return;
        const Stage stage = lane->order.front()->stage;
        if (stage != Stage::Decoded && stage != Stage::Failed) return;
        lane->woken = true;
        WakeAgain(lane);
        if (!lane->watched) {
            lane->watched = true;
            unanswered.push_back(lane);
        }
        TickBy(lane->woken_at + settings.rewake);
    }

    // Under the lock: the lane's waker is asked (again) to deliver.
    void WakeAgain(const std::shared_ptr<PictureLane::State>& lane) {
        lane->woken_at = runner->Now();
        std::weak_ptr<PictureLane::State> weak = lane;
        lane->waker->Wake([weak] {
            if (auto self = weak.lock()) DeliverLane(self);
        });
    }

    static void DeliverLane(std::shared_ptr<PictureLane::State> lane);

    // The time asked for has come, on the runner's thread.
    void Tick() {
        const std::lock_guard lock(mutex);
        armed = Clock::time_point::max();
        if (stopping) return;
        const Clock::time_point now = runner->Now();
        PassDeadlines(now);
        Clock::time_point next = WakeUnanswered(now);
        if (!timed.empty()) next = std::min(next, timed.front()->deadline);
        if (next != Clock::time_point::max()) TickBy(next);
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
            // A load still waiting for its turn is not the picture's fault: it is not kept as
            // failed, only given up for this time.
            const bool under_way = job->stage == Stage::Running || job->stage == Stage::Measuring;
            if (under_way && !job->key.empty()) failed.insert(job->key);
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

PictureQueue::PictureQueue(PictureQueueSettings settings, std::unique_ptr<PictureRunner> runner) {
    if (!runner) runner = std::make_unique<ThreadedPictureRunner>(settings.workers);
    state_ = std::make_shared<State>(std::move(settings), std::move(runner));
}

PictureQueue::~PictureQueue() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->waiting.clear();
        state_->timed.clear();
        state_->unanswered.clear();
    }
    state_->runner->Stop();
}

PictureLane::PictureLane(PictureQueue& queue, LoopWaker& waker)
    : state_(std::make_shared<State>()) {
    state_->queue = queue.state_;
    state_->waker = &waker;
}

PictureLane::~PictureLane() { Close(); }

std::uint64_t PictureLane::Submit(Load load) {
    PictureQueue::State& queue = *state_->queue;
    std::vector<PictureQueue::State::Starting> starting;
    std::uint64_t ticket = 0;
    {
        const std::lock_guard lock(queue.mutex);
        if (state_->closed || queue.stopping || (!load.key.empty() && queue.failed.count(load.key)))
            return 0;
        if (!queue.started) {
            // The runner's threads, if any, start with the first load: a form that shows no
            // picture starts none.
            queue.started = true;
            queue.runner->Start([weak = std::weak_ptr<PictureQueue::State>(state_->queue)] {
                if (auto self = weak.lock()) self->Tick();
            });
        }
        auto job = std::make_shared<PictureJob>();
        job->ticket = ++queue.last_ticket;
        job->key = std::move(load.key);
        job->bytes = load.bytes;
        job->measure = std::move(load.measure);
        job->measured = !job->measure;
        job->decode = std::move(load.decode);
        job->done = std::move(load.done);
        job->deadline = queue.runner->Now() + queue.settings.deadline;
        job->lane = state_;
        queue.waiting.push_back(job);
        queue.timed.push_back(job);
        state_->order.push_back(job);
        ticket = job->ticket;
        queue.TickBy(job->deadline);
        starting = queue.TakeStarting();
    }
    queue.Start(std::move(starting));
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
    queue.WakeIfReady(state_);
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
