// The shared picture queue with decodes that the test holds at a gate and an event loop that
// the test runs itself: several decodes at once within the memory limit, results in the order
// asked for, cancel and close, the deadline, and failed pictures not decoded again.
#include "media/picture_queue.h"
#include "media/picture_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvak::media {
namespace {

using namespace std::chrono_literals;

// Decodes that wait until the test lets them go, by name. Each decode holds the gate by its own
// reference: a worker the queue no longer waits for may still be inside it when the test ends.
class Gate : public std::enable_shared_from_this<Gate> {
public:
    std::function<bool()> Decode(std::string name, bool result = true) {
        return [self = shared_from_this(), name, result] {
            std::unique_lock lock(self->mutex_);
            self->started_.push_back(name);
            self->changed_.notify_all();
            self->changed_.wait(lock, [&] { return self->all_ || self->released_.count(name); });
            ++self->finished_;
            self->changed_.notify_all();
            return result;
        };
    }
    void Release(const std::string& name) {
        const std::lock_guard lock(mutex_);
        released_[name] = true;
        changed_.notify_all();
    }
    void ReleaseAll() {
        const std::lock_guard lock(mutex_);
        all_ = true;
        changed_.notify_all();
    }
    // Waits (within a bound, for a failing test) until `count` decodes have started.
    bool Started(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return started_.size() >= count; });
    }
    bool Finished(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return finished_ >= count; });
    }
    std::vector<std::string> started() {
        const std::lock_guard lock(mutex_);
        return started_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> started_;
    std::map<std::string, bool> released_;
    int finished_ = 0;
    bool all_ = false;
};

// The test's event loop: the queued calls of the lanes, run when the test runs the loop.
class Loop final : public LoopWaker {
public:
    void Wake(std::function<void()> deliver) override {
        const std::lock_guard lock(mutex_);
        if (lose_ > 0) {  // a message the event loop never sees
            --lose_;
            return;
        }
        calls_.push_back(std::move(deliver));
        changed_.notify_all();
    }
    // Runs the queued calls until `done` holds, within a bound; false if it never did.
    template <class Done>
    bool RunUntil(Done done) {
        const auto give_up = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            std::function<void()> call;
            {
                std::unique_lock lock(mutex_);
                if (!changed_.wait_until(lock, give_up, [&] { return !calls_.empty(); }))
                    return false;
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            call();
        }
        return true;
    }
    // Runs what is queued now, and nothing that comes later.
    void RunPending() {
        std::deque<std::function<void()>> calls;
        {
            const std::lock_guard lock(mutex_);
            calls.swap(calls_);
        }
        for (auto& call : calls) call();
    }
    // The next `count` wakes are lost.
    void Lose(int count) {
        const std::lock_guard lock(mutex_);
        lose_ = count;
    }

private:
    int lose_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> calls_;
};

PictureQueueSettings Settings(int workers, std::uint64_t memory = kPictureMemoryLimit,
                              std::chrono::milliseconds deadline = 60s,
                              std::chrono::milliseconds rewake = 60s) {
    PictureQueueSettings settings;
    settings.workers = workers;
    settings.memory = memory;
    settings.deadline = deadline;
    settings.rewake = rewake;
    return settings;
}

class PictureQueueTest : public testing::Test {
protected:
    // The decodes still held at the gate go on to their end after the queue has gone.
    ~PictureQueueTest() override {
        gate_->ReleaseAll();
        queue_.reset();
    }
    void Make(PictureQueueSettings settings, std::unique_ptr<PictureRunner> runner = nullptr) {
        queue_ = std::make_unique<PictureQueue>(std::move(settings), std::move(runner));
        lane_ = std::make_unique<PictureLane>(*queue_, loop_);
    }
    std::uint64_t Submit(PictureLane& lane, const std::string& name, std::uint64_t bytes = 1,
                         bool result = true,
                         std::function<std::optional<std::uint64_t>()> measure = {}) {
        return lane.Submit(
            {.key = name,
             .bytes = bytes,
             .decode = gate_->Decode(name, result),
             .done = [this,
                      name](bool decoded) { log_.push_back(name + (decoded ? "" : " failed")); },
             .measure = std::move(measure)});
    }
    // A load whose header gives `cost` (nothing: refused), read away from the test's thread.
    std::uint64_t SubmitMeasured(const std::string& name, std::optional<std::uint64_t> cost) {
        return Submit(*lane_, name, 0, true, [this, name, cost] {
            const std::lock_guard lock(measured_mutex_);
            measured_.push_back(name);
            EXPECT_NE(std::this_thread::get_id(), test_thread_) << "a header read on the loop";
            return cost;
        });
    }
    std::vector<std::string> Measured() {
        const std::lock_guard lock(measured_mutex_);
        return measured_;
    }
    // Waits until `count` headers have been read (by workers, in whatever order they finish).
    bool MeasuredAtLeast(std::size_t count) {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (Measured().size() < count) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    std::uint64_t Submit(const std::string& name, std::uint64_t bytes = 1, bool result = true) {
        return Submit(*lane_, name, bytes, result);
    }
    bool Logged(std::size_t count) {
        return loop_.RunUntil([&] { return log_.size() >= count; });
    }
    // Long enough for a worker that could start a decode to have started it.
    static void Settle() { std::this_thread::sleep_for(50ms); }

    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    Loop loop_;
    std::unique_ptr<PictureQueue> queue_;
    std::unique_ptr<PictureLane> lane_;
    std::vector<std::string> log_;
    std::mutex measured_mutex_;
    std::vector<std::string> measured_;
    const std::thread::id test_thread_ = std::this_thread::get_id();
};

TEST(PictureWorkerCount, OneFewerThanTheProcessorsFromOneToFour) {
    const std::pair<unsigned, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2},
                                              {5, 4}, {6, 4}, {64, 4}};
    for (const auto& [cores, workers] : cases)
        EXPECT_EQ(PictureWorkerCount(cores), workers) << cores << " processors";
}

TEST_F(PictureQueueTest, DecodesRunSideBySideAndTheirResultsComeInTheOrderAsked) {
    Make(Settings(3));
    Submit("a");
    Submit("b");
    Submit("c");
    ASSERT_TRUE(gate_->Started(3)) << "three workers, three decodes at once";
    gate_->Release("c");
    gate_->Release("b");
    ASSERT_TRUE(gate_->Finished(2));
    loop_.RunPending();
    EXPECT_TRUE(log_.empty()) << "b and c wait for a, asked for first";
    gate_->Release("a");
    ASSERT_TRUE(Logged(3));
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(PictureQueueTest, ALoadWaitsUntilItsBudgetFitsAndLoadsStartInTheOrderAsked) {
    Make(Settings(3, 100));
    Submit("big", 60);
    ASSERT_TRUE(gate_->Started(1));
    Submit("second big", 60);  // 120 of 100: waits for the first
    Submit("small", 10);       // fits, but starts after the load asked for before it
    Settle();
    EXPECT_EQ(gate_->started(), std::vector<std::string>{"big"});
    gate_->Release("big");
    ASSERT_TRUE(gate_->Started(3));
    std::vector<std::string> started = gate_->started();
    std::sort(started.begin() + 1, started.end());  // the two start side by side
    EXPECT_EQ(started, (std::vector<std::string>{"big", "second big", "small"}));
    // A budget over the whole limit is decoded alone.
    Submit("huge", 1000);
    gate_->Release("second big");
    gate_->Release("small");
    Settle();
    EXPECT_EQ(gate_->started().size(), 4u);
    gate_->Release("huge");
    ASSERT_TRUE(Logged(4));
    EXPECT_EQ(log_, (std::vector<std::string>{"big", "second big", "small", "huge"}));
}

// A load whose cost only its header tells has it read first, on a worker: then it decodes within
// the memory it was given, or, refused, fails as a picture that did not decode.
TEST_F(PictureQueueTest, AHeaderReadOnAWorkerGivesTheDecodesMemoryOrRefusesThePicture) {
    Make(Settings(2, 100));
    SubmitMeasured("big", 60);
    SubmitMeasured("refused", std::nullopt);
    SubmitMeasured("second big", 60);
    ASSERT_TRUE(gate_->Started(1));
    Settle();
    EXPECT_EQ(gate_->started(), std::vector<std::string>{"big"}) << "120 of 100: one at a time";
    gate_->Release("big");
    gate_->Release("second big");
    ASSERT_TRUE(Logged(3));
    EXPECT_EQ(log_, (std::vector<std::string>{"big", "refused failed", "second big"}));
    EXPECT_EQ(Submit("refused"), 0u) << "a refused picture is not tried again";
    const std::vector<std::string> measured = Measured();
    EXPECT_EQ(measured.size(), 3u);
}

// Headers are read as soon as a worker is free, also while an older load waits for its memory;
// the decodes still start in the order asked.
TEST_F(PictureQueueTest, HeadersAreReadWhileAnOlderLoadWaitsForMemory) {
    Make(Settings(3, 100));
    Submit("running", 80);
    ASSERT_TRUE(gate_->Started(1));
    SubmitMeasured("waiting", 80);
    SubmitMeasured("small", 10);
    // Two workers are free: they read the two headers side by side.
    ASSERT_TRUE(MeasuredAtLeast(2));
    std::vector<std::string> measured = Measured();
    std::sort(measured.begin(), measured.end());
    EXPECT_EQ(measured, (std::vector<std::string>{"small", "waiting"}));
    Settle();
    EXPECT_EQ(gate_->started(), std::vector<std::string>{"running"})
        << "the small one fits, but decodes after the one asked for before it";
    gate_->Release("running");
    ASSERT_TRUE(gate_->Started(3));
    gate_->Release("waiting");
    gate_->Release("small");
    ASSERT_TRUE(Logged(3));
    EXPECT_EQ(log_, (std::vector<std::string>{"running", "waiting", "small"}));
}

TEST_F(PictureQueueTest, ACancelledLoadNeverComesAndTheLoadsBehindItDo) {
    Make(Settings(1));
    Submit("running");
    ASSERT_TRUE(gate_->Started(1));
    const std::uint64_t waiting = Submit("waiting");
    Submit("kept");
    lane_->Cancel(waiting);
    lane_->Cancel(12345);  // unknown: nothing happens
    gate_->Release("running");
    gate_->Release("kept");
    ASSERT_TRUE(Logged(2));
    EXPECT_EQ(log_, (std::vector<std::string>{"running", "kept"}));
    EXPECT_EQ(gate_->started(), (std::vector<std::string>{"running", "kept"}))
        << "a cancelled load is never decoded";

    // Cancelled while decoding: the loads behind it come as soon as they are ready.
    const std::uint64_t slow = Submit("slow");
    ASSERT_TRUE(gate_->Started(3));
    Submit("next");
    lane_->Cancel(slow);
    gate_->Release("slow");
    gate_->Release("next");
    ASSERT_TRUE(Logged(3));
    EXPECT_EQ(log_.back(), "next");
    loop_.RunPending();
    EXPECT_EQ(log_.size(), 3u);
}

TEST_F(PictureQueueTest, AClosedLaneDeliversNothingAndRefusesLoadsWhileOthersGoOn) {
    Make(Settings(2));
    PictureLane other(*queue_, loop_);
    Submit("a");
    Submit("b");
    ASSERT_TRUE(gate_->Started(2));
    lane_->Close();
    EXPECT_EQ(Submit("c"), 0u);
    Submit(other, "d");
    gate_->Release("a");
    gate_->Release("b");
    gate_->Release("d");
    ASSERT_TRUE(Logged(1));
    loop_.RunPending();
    EXPECT_EQ(log_, std::vector<std::string>{"d"});
}

// A lane may go inside its own delivery (a form closed by the picture's arrival), and a
// queued call that comes after its lane has gone does nothing.
TEST_F(PictureQueueTest, ALaneMayGoWhileItDeliversAndAfter) {
    Make(Settings(2));
    lane_->Submit({.key = "a",
                   .bytes = 1,
                   .decode = gate_->Decode("a"),
                   .done =
                       [this](bool) {
                           log_.push_back("a");
                           lane_.reset();
                       },
                   .measure = {}});
    Submit("b");
    gate_->Release("b");
    gate_->Release("a");
    ASSERT_TRUE(Logged(1));
    loop_.RunPending();
    EXPECT_EQ(log_, std::vector<std::string>{"a"});

    lane_ = std::make_unique<PictureLane>(*queue_, loop_);
    Submit("c");
    gate_->Release("c");
    ASSERT_TRUE(gate_->Finished(3));
    Settle();  // the queued call is on its way
    lane_.reset();
    loop_.RunPending();
    EXPECT_EQ(log_, std::vector<std::string>{"a"});
}

TEST_F(PictureQueueTest, ALoadPastTheDeadlineFailsAndTheLaneGoesOnWithoutIt) {
    Make(Settings(2, kPictureMemoryLimit, 100ms));
    Submit("endless");
    Submit("quick");
    gate_->Release("quick");
    ASSERT_TRUE(Logged(2));
    EXPECT_EQ(log_, (std::vector<std::string>{"endless failed", "quick"}));
    EXPECT_EQ(Submit("endless"), 0u) << "not decoded again";

    // The endless decode holds one worker and nothing else: the other decodes on.
    Submit("another");
    gate_->Release("another");
    ASSERT_TRUE(Logged(3));
    // When the endless decode ends at last, its result is for nobody; it was only slow, and
    // may be tried again.
    gate_->Release("endless");
    ASSERT_TRUE(gate_->Finished(3));
    Settle();
    loop_.RunPending();
    EXPECT_EQ(log_.size(), 3u);
    EXPECT_NE(Submit("endless"), 0u);
    ASSERT_TRUE(Logged(4));
    EXPECT_EQ(log_.back(), "endless");
}

TEST_F(PictureQueueTest, ALoadThatFailedWhileWaitingKeepsNoLoadBehindItWaiting) {
    Make(Settings(2, 10, 100ms));
    Submit("endless", 6);
    ASSERT_TRUE(gate_->Started(1));
    Submit("too big beside it", 6);
    ASSERT_TRUE(Logged(2));
    EXPECT_EQ(log_, (std::vector<std::string>{"endless failed", "too big beside it failed"}));
    // The endless decode still holds 6 of 10: a load of 1 fits beside it and decodes.
    Submit("small", 1);
    gate_->Release("small");
    ASSERT_TRUE(Logged(3));
    EXPECT_EQ(log_.back(), "small");
}

TEST_F(PictureQueueTest, AWakeTheEventLoopLostIsMadeAgain) {
    Make(Settings(1, kPictureMemoryLimit, 60s, 50ms));
    loop_.Lose(2);
    Submit("a");
    gate_->Release("a");
    ASSERT_TRUE(Logged(1)) << "the result waits for good";
    EXPECT_EQ(log_, std::vector<std::string>{"a"});
    // Delivered: no more wakes, and the next load is woken for at once.
    Settle();
    loop_.RunPending();
    Submit("b");
    gate_->Release("b");
    ASSERT_TRUE(Logged(2));
    EXPECT_EQ(log_.back(), "b");
}

TEST_F(PictureQueueTest, APictureThatFailedIsRefusedButOneThatOnlyWaitedIsNot) {
    Make(Settings(1, kPictureMemoryLimit, 100ms));
    Submit("damaged", 1, false);
    gate_->Release("damaged");
    ASSERT_TRUE(Logged(1));
    EXPECT_EQ(log_, std::vector<std::string>{"damaged failed"});
    EXPECT_EQ(Submit("damaged"), 0u);

    // The only worker is held: the load behind it passes its deadline without being decoded.
    PictureLane other(*queue_, loop_);
    Submit(other, "holding");
    ASSERT_TRUE(gate_->Started(2));
    Submit("waited");
    ASSERT_TRUE(Logged(3));
    EXPECT_EQ(log_,
              (std::vector<std::string>{"damaged failed", "holding failed", "waited failed"}));
    gate_->Release("holding");
    gate_->Release("waited");
    EXPECT_NE(Submit("waited"), 0u) << "it was never decoded: it may be tried again";
    ASSERT_TRUE(Logged(4));
    EXPECT_EQ(log_.back(), "waited");
}

TEST_F(PictureQueueTest, ItsThreadsStartWithTheFirstLoadRunTheHooksAndAreNotWaitedForInADecode) {
    // Shared with the workers, which may outlive the test's frame if it fails.
    struct Hooks {
        std::mutex mutex;
        std::condition_variable changed;
        int starts = 0, ends = 0;
    };
    const auto hooks = std::make_shared<Hooks>();
    const auto setup = [hooks] {
        {
            const std::lock_guard lock(hooks->mutex);
            ++hooks->starts;
        }
        return std::function<void()>([hooks] {
            const std::lock_guard lock(hooks->mutex);
            ++hooks->ends;
            hooks->changed.notify_all();
        });
    };
    Make(Settings(2), std::make_unique<ThreadedPictureRunner>(2, setup));
    std::this_thread::sleep_for(50ms);
    {
        const std::lock_guard lock(hooks->mutex);
        EXPECT_EQ(hooks->starts, 0) << "no worker before the first load: a form that shows no "
                                       "picture starts no thread";
    }
    Submit("held");
    ASSERT_TRUE(gate_->Started(1));
    lane_.reset();
    queue_.reset();  // with the decode held at the gate: waiting for it would hang here
    gate_->Release("held");
    std::unique_lock lock(hooks->mutex);
    EXPECT_TRUE(hooks->changed.wait_for(lock, 5s, [&] { return hooks->ends == 2; }))
        << "the held worker ends after its decode";
    EXPECT_EQ(hooks->starts, 2);
    EXPECT_TRUE(log_.empty());
}

}  // namespace
}  // namespace orvak::media
