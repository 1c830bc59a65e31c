// Pictures decoded off the event loop: one worker thread per loader decodes one picture at a
// time, with at most one load waiting behind it, and tells a window when a result is ready.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/media/picture_decoder.h"

namespace orvak::win32 {

struct PictureRequest {
    std::uint64_t ticket = 0;  // the asker's number for this load; never 0
    std::wstring path;
    int width = 0, height = 0;
};

struct PictureResult {
    std::uint64_t ticket = 0;
    // The picture, made on the worker so that the window's thread only has to draw it; empty
    // when the file did not decode.
    OwnedBitmap bitmap;
    int width = 0, height = 0;
};

class PictureLoader {
public:
    // Runs on the worker, with COM initialised there (multithreaded apartment).
    using Decode = std::function<std::optional<DecodedPicture>(const PictureRequest&)>;

    // Each result that becomes ready posts `message` to `notify` (wparam and lparam 0); the
    // window's thread then takes the results. `decode` is DecodePicture unless a test says else.
    PictureLoader(HWND notify, UINT message, Decode decode = {});
    // Drops what waits and every result not yet taken; a decode in flight is not waited for:
    // the worker finishes it, throws the result away and ends.
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Queues a load behind the one being decoded, in place of the load that waited there.
    // The ticket of the load it replaced, which will never give a result; 0 for none.
    std::uint64_t Submit(PictureRequest request);
    // Forgets the load with this ticket if it still waits. A decode already running goes on;
    // its result comes all the same, for the asker to throw away.
    void Drop(std::uint64_t ticket);
    // The results ready so far, in the order their loads were submitted.
    std::vector<PictureResult> TakeResults();

private:
    struct Shared;
    static void Work(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared_;
};

}  // namespace orvak::win32
