// The Linux build's part in the process's picture queue (media/picture_queue.h): where its
// decodes run, and what names a picture file's content.
#pragma once

#include <QImage>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "forms/native_form.h"
#include "media/picture_queue.h"
#include "media/picture_threads.h"
#include "platform/qt/media/unique_fd.h"

class QIODevice;

namespace orvak::qt {

// The queue's runner on Linux: each decode whole on one thread of Qt's global pool, where Qt's
// reader and scaler run straight through (from any other thread they would spread the scaling
// of a large picture over a dozen of the pool's threads, woken again and again); the queue's
// ticks from a watch thread of its own.
class QtPictureRunner final : public media::PictureRunner {
public:
    QtPictureRunner();
    ~QtPictureRunner() override;  // Stop
    QtPictureRunner(const QtPictureRunner&) = delete;
    QtPictureRunner& operator=(const QtPictureRunner&) = delete;

    media::PictureClock::time_point Now() override { return media::PictureClock::now(); }
    void Start(std::function<void()> tick) override { watch_.Start(std::move(tick)); }
    void Run(media::PictureWork what, const std::string& key, std::function<bool()> work,
             std::function<void(bool done)> ended) override;
    void WakeAt(media::PictureClock::time_point when) override { watch_.WakeAt(when); }
    // A decode that runs on the pool ends there on its own, holding what it uses.
    void Stop() override;

private:
    media::PictureWatch watch_;
    std::shared_ptr<std::atomic<bool>> stopped_;
};

// The way back to the Qt event loop for a form's pictures: a queued call on the application.
class QueuedWaker final : public media::LoopWaker {
public:
    void Wake(std::function<void()> deliver) override;
};

// What decodes a picture file for a box of device pixels, on a thread of the queue's runner:
// DecodePicture unless a test says otherwise.
using PictureDecoder = std::function<QImage(QIODevice&, QSize)>;

// What reads, on a thread of the queue's runner, the most memory the decode of the open file at
// the box takes: PictureCost unless a test says otherwise.
using PictureMeasure = std::function<std::optional<std::uint64_t>(const UniqueFd&, QSize)>;

// The queue's job of one open picture file: its header read by `measure`, then decoded for
// `box` by `decoder` and given to `show` on the event loop.
forms::PictureJob MakePictureJob(UniqueFd file, QSize box, std::function<void(QImage)> show,
                                 PictureDecoder decoder = {}, PictureMeasure measure = {});

// What names a file's content for the queue: its device, inode, size and time of change.
std::string PictureKey(const UniqueFd& file);

}  // namespace orvak::qt
