// One form's picture loads on the Windows build: its lane of the process's picture queue
// (media/picture_queue.h), with WIC's decode and a posted message back to the window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "media/picture_queue.h"
#include "platform/win32/media/picture_decoder.h"

namespace orvak::win32 {

struct PictureRequest {
    std::wstring path;
    int width = 0, height = 0;
    std::uint64_t bytes = 0;  // the most memory its decode takes
};

struct PictureResult {
    // The picture, made on the worker so that the window's thread only has to draw it; empty
    // when the file did not decode.
    OwnedBitmap bitmap;
    int width = 0, height = 0;
};

// The queue's runner on Windows: its own decoding threads, with COM (multithreaded) on each,
// for WIC.
std::unique_ptr<media::PictureRunner> WicPictureRunner(const media::PictureQueueSettings& settings);

class PictureLoader final : public media::LoopWaker {
public:
    // Runs on a worker of the queue, with COM initialised there.
    using Decode = std::function<std::optional<DecodedPicture>(const PictureRequest&)>;
    // Runs on the window's thread, in the order of the loads; the bitmap is empty when the
    // load failed.
    using Done = std::function<void(PictureResult)>;

    // Each time results wait, `message` is posted to `notify` (wparam and lparam 0), whose
    // window then calls Deliver. `decode` is DecodePicture unless a test says else.
    PictureLoader(media::PictureQueue& queue, HWND notify, UINT message, Decode decode = {});
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // The load's ticket; 0 when refused (the file failed before in this run), and then `done`
    // never runs.
    std::uint64_t Submit(PictureRequest request, Done done);
    // The load's `done` will not run; a decode under way goes on and is thrown away.
    void Cancel(std::uint64_t ticket) { lane_.Cancel(ticket); }
    // Runs the `done` of the results whose turn has come.
    void Deliver() { lane_.Deliver(); }

    void Wake(std::function<void()> deliver) override;

private:
    const HWND notify_;
    const UINT message_;
    Decode decode_;
    media::PictureLane lane_;  // last: it closes first, before what its loads use
};

// What names a file's content for the queue: its path, size and time of change.
std::string PictureKey(const std::wstring& path);

}  // namespace orvak::win32
