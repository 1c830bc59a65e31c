// The worker holds the shared state by its own reference, so a loader that goes (its form has
// closed, or the program ends) never waits for a decode: the worker outlives it by that decode
// at most, and finds on its return that nobody wants the result.
#include "platform/win32/media/picture_loader.h"

#include <objbase.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace orvak::win32 {

struct PictureLoader::Shared {
    Shared(HWND window, UINT notice, Decode decoder)
        : notify(window), message(notice), decode(std::move(decoder)) {}

    const HWND notify;
    const UINT message;
    const Decode decode;

    std::mutex mutex;
    std::condition_variable wake;
    std::optional<PictureRequest> waiting;
    std::vector<PictureResult> results;
    bool closed = false;
};

PictureLoader::PictureLoader(HWND notify, UINT message, Decode decode) {
    if (!decode)
        decode = [](const PictureRequest& request) {
            return DecodePicture(request.path, request.width, request.height);
        };
    shared_ = std::make_shared<Shared>(notify, message, std::move(decode));
    std::thread(Work, shared_).detach();
}

PictureLoader::~PictureLoader() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closed = true;
        shared_->waiting.reset();
        shared_->results.clear();
    }
    shared_->wake.notify_all();
}

std::uint64_t PictureLoader::Submit(PictureRequest request) {
    std::uint64_t replaced = 0;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->waiting) replaced = shared_->waiting->ticket;
        shared_->waiting = std::move(request);
    }
    shared_->wake.notify_all();
    return replaced;
}

void PictureLoader::Drop(std::uint64_t ticket) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->waiting && shared_->waiting->ticket == ticket) shared_->waiting.reset();
}

std::vector<PictureResult> PictureLoader::TakeResults() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->results, {});
}

void PictureLoader::Work(std::shared_ptr<Shared> shared) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->closed || shared->waiting.has_value(); });
        if (shared->closed) break;
        PictureRequest request = std::move(*shared->waiting);
        shared->waiting.reset();
        lock.unlock();
        PictureResult result;
        result.ticket = request.ticket;
        try {
            if (const auto picture = shared->decode(request)) {
                result.bitmap = BitmapOf(*picture);
                result.width = picture->width;
                result.height = picture->height;
            }
        } catch (const std::bad_alloc&) {
            // A picture too large for what memory is left: it did not decode.
        }
        lock.lock();
        if (shared->closed) break;
        shared->results.push_back(std::move(result));
        // Under the lock: once the loader has closed, its window may be gone.
        PostMessageW(shared->notify, shared->message, 0, 0);
    }
    lock.unlock();
    if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace orvak::win32
