// The process's picture decodes: a few worker threads that every form shares, each form's
// results handed back to its event loop in the order it asked for them.
//
// Plain C++ over the standard library's threads; the decode itself and the way back to the
// event loop are the backend's. The forms' loads go to the queue (one PictureLane per form);
// the queue's workers decode them several at a time, within one memory limit for all the
// decodes under way, and each lane gives its results back on its event loop's thread, in the
// order of its loads. A decode that does not end holds one worker and its memory, and nothing
// else: past the deadline its load counts as failed, its lane goes on with the next ones, and
// the picture is not decoded again by this queue while that decode goes on; a picture that
// does not decode is not decoded again at all.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvak::media {

inline constexpr std::uint64_t kPictureMemoryLimit = std::uint64_t{512} << 20;
inline constexpr std::chrono::milliseconds kPictureDeadline{10'000};

// The workers for a machine of `cores` processors: one fewer than the processors, so that the
// event loop keeps one, at most 4 and at least 1.
int PictureWorkerCount(unsigned cores);

struct PictureQueueSettings {
    int workers = 1;                             // at least 1
    std::uint64_t memory = kPictureMemoryLimit;  // the decodes' budgets summed stay within it
    std::chrono::milliseconds deadline = kPictureDeadline;  // from the load to its result
    // A wake that has not brought its lane's Deliver within this is made again: a message the
    // event loop lost must not hold the lane's results back for good. As long as the deadline,
    // so that the watch looks at the wakes when it passes the deadlines anyway, and is woken for
    // neither a picture nor its wake while pictures come in their time.
    std::chrono::milliseconds rewake = kPictureDeadline;
    // Run on each worker thread as it starts (the decoder's per-thread set-up); what it gives
    // back, if anything, is run on the thread as it ends.
    std::function<std::function<void()>()> worker_setup;
};

// The queue's settings for this machine (PictureWorkerCount of its processors).
PictureQueueSettings DefaultPictureQueueSettings();

// The event loop's side of a lane, the backend's: a queued call, a posted message.
class LoopWaker {
public:
    virtual ~LoopWaker() = default;
    // Called from a worker when results of the lane wait: arrange for `deliver` to run soon on
    // the event loop's thread (or for the loop to call the lane's Deliver, which is the same).
    // `deliver` may run at any time, also after the lane has gone; it never must run in place,
    // and running it more often than asked does no harm. Not called again until the lane has
    // delivered, unless the settings' rewake time passes first (the call is then made again,
    // for a message that may have been lost); never once the lane has closed.
    virtual void Wake(std::function<void()> deliver) = 0;
};

class PictureQueue {
public:
    explicit PictureQueue(PictureQueueSettings settings);
    // Stops the workers. Loads not yet started are dropped; a decode under way is not waited
    // for: its worker ends after it, on its own.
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
        // the limit.
        std::uint64_t bytes = 0;
        // Decodes, on a worker; true when the picture decoded. Must not throw.
        std::function<bool()> decode;
        // Runs on the event loop in Deliver, in the order of the loads: true when decoded in
        // time, false when it failed or passed the deadline.
        std::function<void(bool decoded)> done;
    };

    PictureLane(PictureQueue& queue, LoopWaker& waker);
    ~PictureLane();  // Close
    PictureLane(const PictureLane&) = delete;
    PictureLane& operator=(const PictureLane&) = delete;

    // The load's ticket (never 0); 0 when refused: its key failed before, or the lane is
    // closed. Its `done` runs once, later, unless the load is cancelled first.
    std::uint64_t Submit(Load load);
    // Its `done` will not run. A decode under way goes on, holding its worker, and its result is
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
