// The Linux build's side of the picture queue: the file decoded on a thread of Qt's pool, the
// result handed back to Qt's event loop by a queued call, a file that failed refused until it
// changes, and a closed lane given nothing. The queue's own order, budget and deadline are
// tests/media/picture_queue_test.cpp's.
#include "platform/qt/media/picture_loader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QTemporaryFile>
#include <QTest>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace orvak::qt {
namespace {

// A decoder that gives a picture as wide as the file's first byte (none for 0), each decode held
// until the test lets it go. Shared with the workers, which may outlive a test.
struct HeldDecoder {
    QImage Decode(QIODevice& device) {
        char width = 0;
        device.seek(0);
        device.getChar(&width);
        std::unique_lock lock(mutex);
        ++started;
        changed.notify_all();
        changed.wait(lock, [&] { return released >= started; });
        if (std::this_thread::get_id() == loop_thread) ++on_loop;
        return width ? QImage(width, 1, QImage::Format_RGB32) : QImage();
    }
    void Release(int count) {
        const std::lock_guard lock(mutex);
        released += count;
        changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0, released = 0, on_loop = 0;
    std::thread::id loop_thread = std::this_thread::get_id();
};

class PictureLoaderTest : public testing::Test {
protected:
    ~PictureLoaderTest() override { decoder_->Release(1000); }
    // Writes `width` as the file's only byte (again); the file stays open for the next write.
    std::string Write(QTemporaryFile& file, char width) {
        EXPECT_TRUE(file.isOpen() || file.open());
        file.seek(0);
        file.write(&width, 1);
        file.flush();
        return file.fileName().toStdString();
    }
    // A load of the file as a form's image makes it, the result logged on the event loop.
    std::uint64_t Load(const std::string& path) {
        forms::PictureJob job = MakePictureJob(
            OpenRegularFile(path), {10, 10},
            [this](QImage picture) { log_.push_back("done " + std::to_string(picture.width())); },
            [decoder = decoder_](QIODevice& device, QSize) { return decoder->Decode(device); },
            [](const UniqueFd&, QSize) { return std::optional<std::uint64_t>(1); });
        return lane_.Submit({.key = std::move(job.key),
                             .bytes = job.bytes,
                             .decode = std::move(job.decode),
                             .done =
                                 [this, show = std::move(job.show)](bool decoded) {
                                     EXPECT_EQ(std::this_thread::get_id(), decoder_->loop_thread);
                                     if (decoded)
                                         show();
                                     else
                                         log_.push_back("failed");
                                 },
                             .measure = std::move(job.measure)});
    }
    // Runs the event loop until `count` entries are logged, or a few seconds have passed.
    void WaitForLog(std::size_t count) {
        QElapsedTimer clock;
        clock.start();
        while (log_.size() < count && clock.elapsed() < 5000) QTest::qWait(5);
    }

    std::shared_ptr<HeldDecoder> decoder_ = std::make_shared<HeldDecoder>();
    media::PictureQueue queue_{[] {
                                   media::PictureQueueSettings settings;
                                   settings.workers = 2;
                                   return settings;
                               }(),
                               std::make_unique<QtPictureRunner>()};
    QueuedWaker waker_;
    media::PictureLane lane_{queue_, waker_};
    std::vector<std::string> log_;
};

TEST_F(PictureLoaderTest, ResultsComeOnTheEventLoopAndAFailedFileIsRefusedUntilItChanges) {
    QTemporaryFile good, bad;
    const std::string good_path = Write(good, 3), bad_path = Write(bad, 0);
    EXPECT_NE(Load(bad_path), 0u);
    EXPECT_NE(Load(good_path), 0u);
    decoder_->Release(2);
    WaitForLog(2);
    EXPECT_EQ(log_, (std::vector<std::string>{"failed", "done 3"}));
    EXPECT_EQ(decoder_->on_loop, 0) << "decoded off the event loop";

    EXPECT_EQ(Load(bad_path), 0u) << "the file that failed is not decoded again";
    QTest::qWait(20);  // a new time of change
    Write(bad, 0);
    Write(bad, 5);
    bad.resize(2);
    EXPECT_NE(Load(bad_path), 0u) << "once it has changed, it is another picture";
    decoder_->Release(1);
    WaitForLog(3);
    EXPECT_EQ(log_.back(), "done 5");
}

TEST_F(PictureLoaderTest, AClosedLaneIsGivenNothingAndDoesNotWaitForItsDecode) {
    QTemporaryFile file;
    const std::string path = Write(file, 1);
    Load(path);
    lane_.Close();  // returns while the decode is held
    EXPECT_EQ(Load(path), 0u);
    decoder_->Release(1);
    QTest::qWait(100);
    EXPECT_EQ(log_, std::vector<std::string>{});
}

}  // namespace
}  // namespace orvak::qt
