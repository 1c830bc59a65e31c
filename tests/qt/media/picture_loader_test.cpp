// PictureLoader's order and backlog, with a decoder that the test holds up: one load decoded at
// a time, at most one waiting, a newer load taking the waiting one's place, nothing delivered
// after Close, and Close not waiting for the decode in flight.
#include "platform/qt/media/picture_loader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QTemporaryFile>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace orvak::qt {
namespace {

// A decoder that gives a picture as wide as the file's first byte, each decode held until the
// test lets it go.
class HeldDecoder {
public:
    QImage Decode(QIODevice& device, QSize) {
        char width = 0;
        device.seek(0);
        device.getChar(&width);
        std::unique_lock lock(mutex_);
        ++started_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_ >= started_; });
        return QImage(width, 1, QImage::Format_RGB32);
    }
    void WaitUntilStarted(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_ >= count; });
    }
    void Release(int count) {
        const std::lock_guard lock(mutex_);
        released_ += count;
        changed_.notify_all();
    }
    int Started() {
        const std::lock_guard lock(mutex_);
        return started_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int started_ = 0, released_ = 0;
};

class PictureLoaderTest : public testing::Test {
protected:
    ~PictureLoaderTest() override {
        for (std::thread& t : retired_) t.join();
    }
    // An open file whose first byte is `width`.
    UniqueFd File(char width) {
        auto file = std::make_unique<QTemporaryFile>();
        EXPECT_TRUE(file->open());
        file->write(&width, 1);
        file->flush();
        UniqueFd fd = OpenRegularFile(file->fileName().toStdString());
        files_.push_back(std::move(file));
        return fd;
    }
    void Load(PictureLoader& loader, char width) {
        loader.Load(
            File(width), {10, 10},
            [this](QImage picture) { log_.push_back("done " + std::to_string(picture.width())); },
            [this, width] { log_.push_back("dropped " + std::to_string(width)); });
    }
    // Runs the event loop until `count` entries are logged, or a few seconds have passed.
    void WaitForLog(std::size_t count) {
        QElapsedTimer clock;
        clock.start();
        while (log_.size() < count && clock.elapsed() < 5000) QTest::qWait(5);
    }
    PictureLoader MakeLoader() {
        return PictureLoader([this](std::thread t) { retired_.push_back(std::move(t)); },
                             [this](QIODevice& d, QSize box) { return decoder_.Decode(d, box); });
    }

    HeldDecoder decoder_;
    std::vector<std::string> log_;
    std::vector<std::unique_ptr<QTemporaryFile>> files_;
    std::vector<std::thread> retired_;
};

TEST_F(PictureLoaderTest, OneAtATimeInOrderAndANewerLoadTakesTheWaitingOnesPlace) {
    PictureLoader loader(MakeLoader());
    Load(loader, 1);
    decoder_.WaitUntilStarted(1);
    Load(loader, 2);  // waits behind 1
    Load(loader, 3);  // takes 2's place: 2 is dropped at once
    EXPECT_EQ(log_, (std::vector<std::string>{"dropped 2"}));
    decoder_.Release(1);
    WaitForLog(2);
    decoder_.WaitUntilStarted(2);
    EXPECT_EQ(decoder_.Started(), 2) << "one decode at a time";
    decoder_.Release(1);
    WaitForLog(3);
    EXPECT_EQ(log_, (std::vector<std::string>{"dropped 2", "done 1", "done 3"}));
    QTest::qWait(50);
    EXPECT_EQ(decoder_.Started(), 2) << "the dropped load is never decoded";
}

TEST_F(PictureLoaderTest, AfterCloseNothingIsDeliveredAndCloseDoesNotWaitForTheDecode) {
    PictureLoader loader(MakeLoader());
    Load(loader, 1);
    decoder_.WaitUntilStarted(1);
    Load(loader, 2);
    loader.Close();  // returns while 1 is still being decoded
    Load(loader, 4);
    decoder_.Release(3);
    QTest::qWait(100);
    EXPECT_EQ(log_, std::vector<std::string>{});
    EXPECT_EQ(decoder_.Started(), 1);
}

// A result already on its way to the event loop when the loader closes is thrown away.
TEST_F(PictureLoaderTest, AResultQueuedBeforeCloseIsThrownAway) {
    PictureLoader loader(MakeLoader());
    Load(loader, 1);
    decoder_.Release(1);
    // Wait until the decode is done without running the event loop, which would deliver it.
    decoder_.WaitUntilStarted(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    loader.Close();
    QTest::qWait(50);
    EXPECT_EQ(log_, std::vector<std::string>{});
}

}  // namespace
}  // namespace orvak::qt
