// The Windows build's part in the process's picture queue (media/picture_queue.h): where its
// decodes run, the job of one picture file (WIC's decode), and the posted message back to the
// window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "forms/native_form.h"
#include "media/picture_queue.h"
#include "platform/win32/media/picture_decoder.h"

namespace orvak::win32 {

struct PictureRequest {
    std::wstring path;
    int width = 0, height = 0;
};

struct PictureResult {
    // The picture, made on the decoding thread so that the window's thread only has to draw it.
    OwnedBitmap bitmap;
    int width = 0, height = 0;
};

// The queue's runner on Windows: its own decoding threads, with COM (multithreaded) on each,
// for WIC.
std::unique_ptr<media::PictureRunner> WicPictureRunner(const media::PictureQueueSettings& settings);

// The way back to a form's window for its pictures: `message` posted to `notify` (wparam and
// lparam 0), whose window then hands the results over (forms::FormCore::DeliverPictures).
class PostingWaker final : public media::LoopWaker {
public:
    PostingWaker(HWND notify, UINT message) : notify_(notify), message_(message) {}
    void Wake(std::function<void()> deliver) override;

private:
    const HWND notify_;
    const UINT message_;
};

// What decodes a request, on a decoding thread with COM initialised: DecodePicture unless a
// test says otherwise.
using PictureDecode = std::function<std::optional<DecodedPicture>(const PictureRequest&)>;

// What reads, on a decoding thread, the most memory the decode of a request takes, from the
// picture's header: PictureCost unless a test says otherwise.
using PictureMeasure = std::function<std::optional<std::uint64_t>(const PictureRequest&)>;

// The queue's job of one picture file: its header read by `measure`, then decoded by `decode`
// into a bitmap, made on the decoding thread so that the window's thread only has to draw it,
// then given to `show` there.
forms::PictureJob MakePictureJob(PictureRequest request, std::function<void(PictureResult)> show,
                                 PictureDecode decode = {}, PictureMeasure measure = {});

// What names a file's content for the queue: its path, size and time of change.
std::string PictureKey(const std::wstring& path);

}  // namespace orvak::win32
