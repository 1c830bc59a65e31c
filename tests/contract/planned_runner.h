// A picture queue runner for the contract suite's real backends: the backend's own runner,
// whose decodes of the pictures a case has planned take longer, or fail, as planned. The plans
// name each picture by the queue's key of its file (the backend's PictureKey).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "media/picture_queue.h"

namespace orvak::test {

struct DecodePlan {
    int decode_ms = 0;
    bool fails = false;
};

class PlannedRunner final : public media::PictureRunner {
public:
    using Plans = std::map<std::string, DecodePlan>;

    PlannedRunner(std::unique_ptr<media::PictureRunner> inner, std::shared_ptr<Plans> plans,
                  std::shared_ptr<std::mutex> lock)
        : inner_(std::move(inner)), plans_(std::move(plans)), lock_(std::move(lock)) {}

    media::PictureClock::time_point Now() override { return inner_->Now(); }
    void Start(std::function<void()> tick) override { inner_->Start(std::move(tick)); }
    void Run(media::PictureWork what, const std::string& key, std::function<bool()> work,
             std::function<void(bool)> ended) override {
        DecodePlan plan;
        if (what == media::PictureWork::Decode) {
            const std::lock_guard guard(*lock_);
            if (const auto found = plans_->find(key); found != plans_->end()) plan = found->second;
        }
        inner_->Run(
            what, key,
            [work = std::move(work), plan] {
                // A slow decoder, as a large photo makes one: the decode's thread is held.
                std::this_thread::sleep_for(std::chrono::milliseconds(plan.decode_ms));
                const bool done = work();
                return done && !plan.fails;
            },
            std::move(ended));
    }
    void WakeAt(media::PictureClock::time_point when) override { inner_->WakeAt(when); }
    void Stop() override { inner_->Stop(); }

private:
    std::unique_ptr<media::PictureRunner> inner_;
    std::shared_ptr<Plans> plans_;
    std::shared_ptr<std::mutex> lock_;
};

// The queue's settings for the cases: a deadline of a second, so that a decode past it takes
// the cases little time.
inline media::PictureQueueSettings ContractPictureSettings() {
    media::PictureQueueSettings settings;
    settings.workers = 2;
    settings.deadline = std::chrono::milliseconds(1000);
    settings.rewake = settings.deadline;
    return settings;
}

}  // namespace orvak::test
