// The loader's queue, with a decode that the test holds at a gate: which load runs, which
// waits, which is replaced or dropped, and that a loader going away waits for nothing.
#include "platform/win32/media/picture_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orvak::win32 {
namespace {

using namespace std::chrono_literals;

constexpr UINT kReady = WM_APP + 7;

// A decode that records each load it starts and then waits until the test opens the gate.
class Gate {
public:
    PictureLoader::Decode decode() {
        return [this](const PictureRequest& request) -> std::optional<DecodedPicture> {
            std::unique_lock lock(mutex_);
            started_.push_back(request.ticket);
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
            ++finished_;
            changed_.notify_all();
            DecodedPicture picture;
            picture.width = request.width;
            picture.height = request.height;
            picture.pixels.resize(static_cast<std::size_t>(request.width) * request.height);
            return picture;
        };
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits (within a bound, for a failing test) until `count` loads have started.
    bool Started(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return started_.size() >= count; });
    }
    bool Finished(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return finished_ >= count; });
    }
    std::vector<std::uint64_t> started() {
        std::lock_guard lock(mutex_);
        return started_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint64_t> started_;
    int finished_ = 0;
    bool open_ = false;
};

class PictureLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window_); }
    void TearDown() override { DestroyWindow(window_); }

    PictureRequest Request(std::uint64_t ticket) { return {ticket, L"unused", 4, 3}; }
    // The notices posted to the window so far, taken from its queue.
    int Notices() {
        int count = 0;
        MSG msg;
        while (PeekMessageW(&msg, window_, kReady, kReady, PM_REMOVE)) ++count;
        return count;
    }
    // Takes the results as they come until `count` have come, within a bound.
    std::vector<std::uint64_t> Results(PictureLoader& loader, std::size_t count) {
        std::vector<std::uint64_t> tickets;
        const auto give_up = std::chrono::steady_clock::now() + 5s;
        while (tickets.size() < count && std::chrono::steady_clock::now() < give_up) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_POSTMESSAGE);
            for (const PictureResult& result : loader.TakeResults()) {
                tickets.push_back(result.ticket);
                EXPECT_TRUE(result.bitmap) << "made on the worker, ready to draw";
                EXPECT_EQ(result.width, 4);
                EXPECT_EQ(result.height, 3);
            }
        }
        return tickets;
    }

    HWND window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    Gate gate_;
};

TEST_F(PictureLoaderTest, OneDecodesOneWaitsAndANewerLoadTakesTheWaitingOnesPlace) {
    PictureLoader loader(window_, kReady, gate_.decode());
    EXPECT_EQ(loader.Submit(Request(1)), 0u);
    ASSERT_TRUE(gate_.Started(1));
    EXPECT_EQ(loader.Submit(Request(2)), 0u);
    EXPECT_EQ(loader.Submit(Request(3)), 2u) << "the load that waited is replaced";
    EXPECT_EQ(loader.Submit(Request(4)), 3u);
    gate_.Open();
    EXPECT_EQ(Results(loader, 2), (std::vector<std::uint64_t>{1, 4}));
    EXPECT_EQ(gate_.started(), (std::vector<std::uint64_t>{1, 4}));
    EXPECT_EQ(Notices(), 2) << "one notice for each result";
    EXPECT_TRUE(loader.TakeResults().empty());
}

TEST_F(PictureLoaderTest, ADroppedLoadNeverStartsAndTheRunningOneFinishes) {
    PictureLoader loader(window_, kReady, gate_.decode());
    loader.Submit(Request(1));
    ASSERT_TRUE(gate_.Started(1));
    loader.Submit(Request(2));
    loader.Drop(2);
    loader.Drop(1);  // running: it goes on, and its result comes
    gate_.Open();
    EXPECT_EQ(Results(loader, 1), (std::vector<std::uint64_t>{1}));
    loader.Submit(Request(3));  // the worker is free again: it runs at once
    EXPECT_EQ(Results(loader, 1), (std::vector<std::uint64_t>{3}));
    EXPECT_EQ(gate_.started(), (std::vector<std::uint64_t>{1, 3}));
}

TEST_F(PictureLoaderTest, GoingAwayWaitsForNoDecodeAndNothingComesAfter) {
    auto loader = std::make_unique<PictureLoader>(window_, kReady, gate_.decode());
    loader->Submit(Request(1));
    ASSERT_TRUE(gate_.Started(1));
    loader->Submit(Request(2));
    loader.reset();  // with the decode held at the gate: waiting for it would hang here
    gate_.Open();
    ASSERT_TRUE(gate_.Finished(1));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(Notices(), 0) << "the result of a loader that has gone is for nobody";
    EXPECT_EQ(gate_.started(), (std::vector<std::uint64_t>{1}));
}

}  // namespace
}  // namespace orvak::win32
