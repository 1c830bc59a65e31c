#include "platform/win32/media/picture_loader.h"

#include <objbase.h>

#include <utility>

#include "media/picture_threads.h"

namespace orvak::win32 {

std::unique_ptr<media::PictureRunner> WicPictureRunner(
    const media::PictureQueueSettings& settings) {
    // A thread that COM refuses decodes nothing: each of its decodes fails on its own. One
    // that it accepts keeps WIC's factory and decoders for its life.
    return std::make_unique<media::ThreadedPictureRunner>(
        settings.workers, []() -> std::function<void()> {
            if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return {};
            BeginDecodingThread();
            return [] {
                EndDecodingThread();
                CoUninitialize();
            };
        });
}

void PostingWaker::Wake(std::function<void()>) {
    // The queue never wakes a closed lane, and the lane closes before its window goes.
    PostMessageW(notify_, message_, 0, 0);
}

forms::PictureJob MakePictureJob(PictureRequest request, std::function<void(PictureResult)> show,
                                 PictureDecode decode, PictureMeasure measure) {
    if (!decode)
        decode = [](const PictureRequest& r) { return DecodePicture(r.path, r.width, r.height); };
    if (!measure)
        measure = [](const PictureRequest& r) { return PictureCost(r.path, r.width, r.height); };
    auto result = std::make_shared<PictureResult>();
    auto asked = std::make_shared<const PictureRequest>(std::move(request));
    return forms::PictureJob{
        .key = PictureKey(asked->path),
        .measure = [measure = std::move(measure), asked] { return measure(*asked); },
        .decode =
            [decode = std::move(decode), asked, result] {
                const std::optional<DecodedPicture> picture = decode(*asked);
                if (!picture) return false;
                result->bitmap = BitmapOf(*picture);
                result->width = picture->width;
                result->height = picture->height;
                return static_cast<bool>(result->bitmap);
            },
        .show = [show = std::move(show), result] { show(std::move(*result)); },
    };
}

std::string PictureKey(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return {};
    std::string key;  // the name's every unit, as bytes: a name, not text
    key.reserve(path.size() * 2 + 40);
    for (const wchar_t unit : path) {
        key += static_cast<char>(unit & 0xFF);
        key += static_cast<char>((unit >> 8) & 0xFF);
    }
    return key + ":" + std::to_string(data.nFileSizeHigh) + ":" +
           std::to_string(data.nFileSizeLow) + ":" +
           std::to_string(data.ftLastWriteTime.dwHighDateTime) + ":" +
           std::to_string(data.ftLastWriteTime.dwLowDateTime);
}

}  // namespace orvak::win32
