// One form's picture loads on the Linux build: its lane of the process's picture queue
// (media/picture_queue.h), with the decode and the way back to the event loop of Qt.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <string>

#include "media/picture_queue.h"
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

// What names a file's content for the queue: its device, inode, size and time of change.
std::string PictureKey(const UniqueFd& file);

}  // namespace orvak::qt
