// Pictures for the Windows backend, decoded with WIC at the size they are shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "media/picture_header.h"
#include "platform/win32/handles.h"

namespace orvak::win32 {

// 32-bit pixels, blue-green-red-unused, top row first, exactly width x height.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// A 32-bit DIB section holding the picture, for any thread to make and the window's to draw;
// empty when the picture is empty or the system has no memory for it.
OwnedBitmap BitmapOf(const DecodedPicture& picture);

// How this system's WIC decoders spend memory (picture_header.h): scales_jpeg holds where the
// JPEG decoder reads a picture straight at a reduced size (its frames offer
// IWICBitmapSourceTransform, as on Windows; Wine's decode the whole picture when opened). Found
// out once, from a tiny JPEG in memory, and kept for the life of the process.
const picture::Decoder& WicDecoder();

// Whether the file may go to WIC for a box of width x height: it can be opened, it begins as a
// JPEG, GIF or BMP does, and its header's size keeps the decode within the budget
// (picture::WithinBudget, for this system's decoders). Reads the file's header where it lies
// (as far into the file as picture::WalkLimits let it); decodes nothing.
bool AdmitPicture(const std::wstring& path, int width, int height);
// The most memory the decode of a picture that AdmitPicture lets through takes, as this system's
// decoders run it (a JPEG decoder that cannot reduce a picture while it decodes it makes the
// whole picture first); nullopt for one that it refuses.
std::optional<std::uint64_t> PictureCost(const std::wstring& path, int width, int height);

// Keeps WIC's imaging factory and the class objects of its decoders on the calling thread, for
// every DecodePicture on it until EndDecodingThread: each picture then goes straight to the
// decoder of the format its header names, with no look-up of components in the registry. COM
// must be initialised on the thread from before BeginDecodingThread until after
// EndDecodingThread. A thread that never calls them makes the objects anew for each picture.
void BeginDecodingThread();
void EndDecodingThread();

// Decodes a JPEG, GIF (its first frame) or BMP file at width x height (through
// IWICBitmapSourceTransform where the decoder offers it, else its scaler), upright by its EXIF
// orientation and stretched to exactly that size, proportions not kept. nullopt when the file
// cannot be read or decoded, AdmitPicture refuses it, it is a JPEG of more scans than an
// encoder makes (picture::TooManyScans) or a GIF whose frames together are over the budget
// (picture::GifFramesOverBudget), or the size is empty. COM must be
// initialised on the thread.
std::optional<DecodedPicture> DecodePicture(const std::wstring& path, int width, int height);

}  // namespace orvak::win32
