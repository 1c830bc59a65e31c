// The picture queue's runner in the program (ThreadedPictureRunner): decodes on threads of its
// own and the steady clock, and the queue's ticks from a watch thread (PictureWatch) that sleeps
// until the time the queue asks for, which a backend whose decodes run elsewhere uses too.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "media/picture_queue.h"

namespace orvak::media {

// A thread that sleeps until the time asked for and then calls the tick. Made with Start.
class PictureWatch {
public:
    PictureWatch();
    ~PictureWatch();  // Stop
    PictureWatch(const PictureWatch&) = delete;
    PictureWatch& operator=(const PictureWatch&) = delete;

    void Start(std::function<void()> tick);
    // As PictureRunner::WakeAt: replaces the time asked for before.
    void WakeAt(PictureClock::time_point when);
    // Joins the thread, which may be inside a tick: call it with no lock of the queue held.
    void Stop();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

class ThreadedPictureRunner final : public PictureRunner {
public:
    // What runs on each decoding thread as it starts (the decoder's per-thread set-up); what it
    // gives back, if anything, runs on the thread as it ends.
    using ThreadSetup = std::function<std::function<void()>()>;

    // `threads` decoding threads (at least 1), started with the queue's first load, as the
    // watch thread is.
    explicit ThreadedPictureRunner(int threads = 1, ThreadSetup setup = {});
    ~ThreadedPictureRunner() override;  // Stop
    ThreadedPictureRunner(const ThreadedPictureRunner&) = delete;
    ThreadedPictureRunner& operator=(const ThreadedPictureRunner&) = delete;

    PictureClock::time_point Now() override { return PictureClock::now(); }
    void Start(std::function<void()> tick) override;
    void Run(PictureWork what, const std::string& key, std::function<bool()> work,
             std::function<void(bool done)> ended) override;
    void WakeAt(PictureClock::time_point when) override { watch_.WakeAt(when); }
    // Joins the watch thread and the idle decoding threads; one that is decoding ends after its
    // decode, on its own.
    void Stop() override;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    PictureWatch watch_;
};

}  // namespace orvak::media
