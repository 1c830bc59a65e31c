// The Windows build's side of the picture queue: the decode on a worker with COM, the bitmap
// made there, the result handed back by a message posted to the window and delivered on its
// thread, a file that failed refused until it changes, and a lane that goes given nothing.
// The queue's own order, budget and deadline are tests/media/picture_queue_test.cpp's.
#include "platform/win32/media/picture_loader.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvak::win32 {
namespace {

using namespace std::chrono_literals;

constexpr UINT kReady = WM_APP + 7;

// A decode held until the test lets it go, giving a picture as wide as the request (none for a
// width of 0). Shared with the workers, which may outlive a test.
struct HeldDecode {
    std::optional<DecodedPicture> Decode(const PictureRequest& request) {
        // CoInitializeEx answers S_FALSE on a thread that has COM in the same apartment.
        const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(com)) CoUninitialize();
        std::unique_lock lock(mutex);
        ++started;
        if (com == S_FALSE) ++with_com;
        if (std::this_thread::get_id() == loop_thread) ++on_loop;
        changed.notify_all();
        changed.wait(lock, [&] { return released >= started; });
        if (request.width == 0) return std::nullopt;
        DecodedPicture picture;
        picture.width = request.width;
        picture.height = request.height;
        picture.pixels.resize(static_cast<std::size_t>(request.width) * request.height);
        return picture;
    }
    void Release(int count) {
        const std::lock_guard lock(mutex);
        released += count;
        changed.notify_all();
    }
    bool Started(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 5s, [&] { return started >= count; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0, released = 0, with_com = 0, on_loop = 0;
    std::thread::id loop_thread = std::this_thread::get_id();
};

class PictureLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window_); }
    ~PictureLoaderTest() override {
        decode_->Release(1000);
        lane_.reset();
        DestroyWindow(window_);
        std::error_code ignored;
        for (const auto& path : made_) std::filesystem::remove(path, ignored);
    }

    // A file of `bytes` bytes (its size and time of change are all its key looks at).
    std::wstring File(const std::string& name, std::size_t bytes) {
        const auto path = std::filesystem::temp_directory_path() / ("orvak-loader-" + name);
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        made_.push_back(path);
        return path.wstring();
    }
    // A load of the file as a form's image makes it, the result logged on the window's thread.
    std::uint64_t Load(const std::wstring& path, int width) {
        forms::PictureJob job = MakePictureJob(
            {.path = path, .width = width, .height = 3},
            [this](PictureResult result) {
                EXPECT_EQ(std::this_thread::get_id(), decode_->loop_thread);
                log_.push_back(result.bitmap ? "shown " + std::to_string(result.width)
                                             : "no bitmap");
            },
            [decode = decode_](const PictureRequest& request) { return decode->Decode(request); },
            [](const PictureRequest&) { return std::optional<std::uint64_t>(1); });
        return lane_->Submit({.key = std::move(job.key),
                              .bytes = job.bytes,
                              .decode = std::move(job.decode),
                              .done =
                                  [this, show = std::move(job.show)](bool decoded) {
                                      if (decoded)
                                          show();
                                      else
                                          log_.push_back("failed");
                                  },
                              .measure = std::move(job.measure)});
    }
    // Runs the window's messages, each notice as the form does, until `count` entries are
    // logged or a few seconds have passed; the notices seen.
    int Pump(std::size_t count) {
        int notices = 0;
        const auto give_up = std::chrono::steady_clock::now() + 5s;
        while (log_.size() < count && std::chrono::steady_clock::now() < give_up) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_POSTMESSAGE);
            MSG msg;
            while (PeekMessageW(&msg, window_, kReady, kReady, PM_REMOVE)) {
                ++notices;
                if (lane_) lane_->Deliver();
            }
        }
        return notices;
    }

    HWND window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    std::shared_ptr<HeldDecode> decode_ = std::make_shared<HeldDecode>();
    media::PictureQueue queue_{[] {
                                   media::PictureQueueSettings settings;
                                   settings.workers = 2;
                                   return settings;
                               }(),
                               [] {
                                   media::PictureQueueSettings settings;
                                   settings.workers = 2;
                                   return WicPictureRunner(settings);
                               }()};
    PostingWaker waker_{window_, kReady};
    std::unique_ptr<media::PictureLane> lane_ =
        std::make_unique<media::PictureLane>(queue_, waker_);
    std::vector<std::string> log_;
    std::vector<std::filesystem::path> made_;
};

TEST_F(PictureLoaderTest,
       ResultsComeInOrderOnTheWindowsThreadAndAFailedFileIsRefusedUntilItChanges) {
    const std::wstring bad = File("bad", 1), good = File("good", 2);
    EXPECT_NE(Load(bad, 0), 0u);
    EXPECT_NE(Load(good, 4), 0u);
    ASSERT_TRUE(decode_->Started(2)) << "two workers: both decode at once";
    decode_->Release(2);
    EXPECT_GE(Pump(2), 1);
    EXPECT_EQ(log_, (std::vector<std::string>{"failed", "shown 4"}));
    EXPECT_EQ(decode_->with_com, 2) << "each worker has COM for WIC";
    EXPECT_EQ(decode_->on_loop, 0) << "decoded off the window's thread";

    EXPECT_EQ(Load(bad, 4), 0u) << "the file that failed is not decoded again";
    std::ofstream(std::filesystem::path(bad), std::ios::binary | std::ios::app) << "more";
    EXPECT_NE(Load(bad, 5), 0u) << "once it has changed, it is another picture";
    decode_->Release(1);
    Pump(3);
    EXPECT_EQ(log_.back(), "shown 5");
}

TEST_F(PictureLoaderTest, ALaneThatGoesIsGivenNothingAndDoesNotWaitForItsDecode) {
    const std::wstring path = File("gone", 1);
    Load(path, 4);
    ASSERT_TRUE(decode_->Started(1));
    lane_.reset();  // with the decode held: waiting for it would hang here
    decode_->Release(1);
    std::this_thread::sleep_for(100ms);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, window_, kReady, kReady, PM_REMOVE))
        << "no notice for a lane that has gone";
    EXPECT_TRUE(log_.empty());
}

}  // namespace
}  // namespace orvak::win32
