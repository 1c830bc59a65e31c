// The process's picture decodes: a few decodes at a time that every form shares, each form's
// results handed back to its event loop in the order it asked for them.
//
// Plain C++ over the standard library. The queue decides: which load starts when (several at a
// time, within one memory limit for all the decodes under way), when a load has passed its
// deadline, which pictures are refused, and when each lane's results are ready. What runs a
// decode and what time it is are its owner's (PictureRunner): threads and the steady clock in
// the program (picture_threads.h), virtual time in the tests' fake backend. The decode itself
// and the way back to the event loop are the backend's. A decode that does not end holds one
// of the queue's places and its memory, and nothing else: past the deadline its load counts as
// failed, its lane goes on with the next ones, and the picture is not decoded again by this
// queue while that decode goes on; a picture that does not decode is not decoded again at all.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvak::media {

inline constexpr std::uint64_t kPictureMemoryLimit = std::uint64_t{512} << 20;
inline constexpr std::chrono::milliseconds kPictureDeadline{10'000};

using PictureClock = std::chrono::steady_clock;

// The decodes at once for a machine of `cores` processors: one fewer than the processors, so
// that the event loop keeps one, at most 4 and at least 1.
int PictureWorkerCount(unsigned cores);

struct PictureQueueSettings {
    int workers = 1;                             // decodes at once, at least 1
    std::uint64_t memory = kPictureMemoryLimit;  // the decodes' budgets summed stay within it
    std::chrono::milliseconds deadline = kPictureDeadline;  // from the load to its result
    // A wake that has not brought its lane's Deliver within this is made again: a message the
    // event loop lost must not hold the lane's results back for good. As long as the deadline,
    // so that the queue looks at the wakes when it passes the deadlines anyway, and is woken for
    // neither a picture nor its wake while pictures come in their time.
    std::chrono::milliseconds rewake = kPictureDeadline;
};

// The queue's settings for this machine (PictureWorkerCount of its processors).
PictureQueueSettings DefaultPictureQueueSettings();

// What a runner is asked to do for a load: read what the picture's header says its decode
// will cost, or decode it.
enum class PictureWork { Measure, Decode };

// What runs the queue's decodes and tells it the time: its owner's.
class PictureRunner {
public:
    virtual ~PictureRunner() = default;
    virtual PictureClock::time_point Now() = 0;
    // Once, before anything else: what the runner calls when a time asked for by WakeAt comes.
    virtual void Start(std::function<void()> tick) = 0;
    // Runs `work` (the measure or the decode of the picture `key` names) away from the caller,
    // never in place, then `ended` with its result on the same thread, after `work` and what
    // it holds have gone. The queue has at most its settings' workers out at once.
    virtual void Run(PictureWork what, const std::string& key, std::function<bool()> work,
                     std::function<void(bool done)> ended) = 0;
    // Calls the tick once `when` has come (or soon after), never in place; replaces the time
    // asked for before. Called with the queue's lock held: the runner calls nothing of the
    // queue's while it holds a lock of its own.
    virtual void WakeAt(PictureClock::time_point when) = 0;
    // From now on no tick comes and no decode starts. A decode under way is not waited for:
    // it ends on its own, holding what it uses, and its `ended` finds the queue stopped.
    virtual void Stop() = 0;
};

// The event loop's side of a lane, the backend's: a queued call, a posted message.
class LoopWaker {
public:
    virtual ~LoopWaker() = default;
    // Called from any thread when results of the lane wait: arrange for `deliver` to run soon
    // on the event loop's thread (or for the loop to call the lane's Deliver, which is the
    // same). `deliver` may run at any time, also after the lane has gone; it never must run in
    // place, and running it more often than asked does no harm. Not called again until the
    // lane has delivered, unless the settings' rewake time passes first (the call is then made
    // again, for a message that may have been lost); never once the lane has closed.
    virtual void Wake(std::function<void()> deliver) = 0;
};

class PictureQueue {
public:
    // `runner`: threads and the steady clock (ThreadedPictureRunner) when none is given.
    explicit PictureQueue(PictureQueueSettings settings,
                          std::unique_ptr<PictureRunner> runner = nullptr);
    // Stops: loads not yet started are dropped; a decode under way is not waited for.
    ~PictureQueue();
    PictureQueue(const PictureQueue&) = delete;
    PictureQueue& operator=(const PictureQueue&) = delete;

    struct State;

private:
    friend class PictureLane;
    std::shared_ptr<State> state_;
};

// One form's loads. Every call is made on the form's event loop thread.
class PictureLane {
public:
    struct Load {
        // Names the picture file and its content (its path, size and time of change, say): a
        // load whose key has failed before in this queue is refused (one that only passed its
        // deadline, until its decode has ended and decoded). Empty: not remembered.
        std::string key;
        // The most memory the decode may take (of the queue's limit); over the limit counts as
        // the limit. With a `measure`, what it gives.
        std::uint64_t bytes = 0;
        // Decodes, away from the event loop; true when the picture decoded. Must not throw.
        std::function<bool()> decode;
        // Runs on the event loop in Deliver, in the order of the loads: true when decoded in
        // time, false when it failed or passed the deadline.
        std::function<void(bool decoded)> done;
        // When set: reads, away from the event loop and before the decode waits for its memory,
        // the most memory the decode may take; nothing when the picture is refused (it then
        // counts as one that did not decode). It takes one of the queue's places, no memory.
        std::function<std::optional<std::uint64_t>()> measure;
    };

    PictureLane(PictureQueue& queue, LoopWaker& waker);
    ~PictureLane();  // Close
    PictureLane(const PictureLane&) = delete;
    PictureLane& operator=(const PictureLane&) = delete;

    // The load's ticket (never 0); 0 when refused: its key failed before, or the lane is
    // closed. Its `done` runs once, later, unless the load is cancelled first.
    std::uint64_t Submit(Load load);
    // Its `done` will not run. A decode under way goes on, holding its place, and its result is
    // thrown away; a load not yet started is never decoded. An unknown ticket does nothing.
    void Cancel(std::uint64_t ticket);
    // Cancels every load; later ones are refused.
    void Close();
    // Runs the `done` of each load whose turn has come, in order. A `done` may submit, cancel
    // or close (and so destroy this lane) in its turn.
    void Deliver();

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace orvak::media
