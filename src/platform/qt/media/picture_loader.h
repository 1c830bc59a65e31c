// One form's picture loads on the Linux build: its lane of the process's picture queue
// (media/picture_queue.h), with the decode and the way back to the event loop of Qt.
#pragma once

#include <QImage>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "media/picture_queue.h"
#include "media/picture_threads.h"
#include "platform/qt/media/unique_fd.h"

class QIODevice;

namespace orvak::qt {

class PictureLoader final : public media::LoopWaker {
public:
    // Runs on the event loop with the decoded picture; null when it failed.
    using Done = std::function<void(QImage)>;
    // What decodes, on a worker of the queue: DecodePicture unless a test says otherwise.
    using Decoder = std::function<QImage(QIODevice&, QSize)>;

    explicit PictureLoader(media::PictureQueue& queue, Decoder decoder = {});
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Decodes the open file for a box of `box` device pixels, within `bytes` of the queue's
    // memory. The load's ticket; 0 when refused (the file failed before, or the loader has
    // closed), and then `done` never runs.
    std::uint64_t Load(UniqueFd file, QSize box, std::uint64_t bytes, Done done);
    // The load's `done` will not run.
    void Cancel(std::uint64_t ticket) { lane_.Cancel(ticket); }
    // Cancels every load; later ones are refused. A decode under way runs to its end on its own
    // and is thrown away.
    void Close() { lane_.Close(); }

    // A queued call on the event loop's thread.
    void Wake(std::function<void()> deliver) override;

private:
    Decoder decoder_;
    media::PictureLane lane_;
};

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
    void Decode(const std::string& key, std::function<bool()> decode,
                std::function<void(bool decoded)> ended) override;
    void WakeAt(media::PictureClock::time_point when) override { watch_.WakeAt(when); }
    // A decode that runs on the pool ends there on its own, holding what it uses.
    void Stop() override;

private:
    media::PictureWatch watch_;
    std::shared_ptr<std::atomic<bool>> stopped_;
};

// What names a file's content for the queue: its device, inode, size and time of change.
std::string PictureKey(const UniqueFd& file);

}  // namespace orvak::qt
