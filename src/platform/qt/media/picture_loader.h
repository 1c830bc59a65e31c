// Decoding pictures off the event loop, one form's loads at a time.
#pragma once

#include <QImage>
#include <QSize>

class QIODevice;

#include <functional>
#include <memory>
#include <thread>

#include "platform/qt/media/unique_fd.h"

namespace orvak::qt {

// One form's picture loads, decoded on a thread of the loader's own, one at a time and in the
// order they were asked for. At most one load waits behind the one being decoded: a newer load
// takes its place, and the load it replaced is dropped (never decoded). Every result comes back
// on the event loop's thread as a queued call, unless the loader has closed by then.
class PictureLoader {
public:
    // Runs on the event loop with the decoded picture, null when it did not decode.
    using Done = std::function<void(QImage)>;
    // Runs at once (on the event loop) when a newer load takes this one's place.
    using Dropped = std::function<void()>;

    // What decodes, on the loader's thread: DecodePicture unless a test says otherwise.
    using Decoder = std::function<QImage(QIODevice&, QSize)>;

    // `retire` takes the worker thread when the loader closes; whoever keeps it joins it later,
    // so that closing never waits for a decode in flight.
    explicit PictureLoader(std::function<void(std::thread)> retire, Decoder decoder = {});
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Decodes the open file for a box of `box` device pixels (DecodePicture).
    void Load(UniqueFd file, QSize box, Done done, Dropped dropped);
    // Drops the waiting load and every result still to come; the decode in flight runs to its
    // end on its own and is thrown away. Loads asked for afterwards are dropped at once.
    void Close();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    std::function<void(std::thread)> retire_;
    Dropped waiting_dropped_;  // the last load asked for, while it may still be waiting
};

}  // namespace orvak::qt
