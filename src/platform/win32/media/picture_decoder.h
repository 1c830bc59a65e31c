// Pictures for the Windows backend, decoded with WIC at the size they are shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvak::win32 {

// 32-bit pixels, blue-green-red-unused, top row first, exactly width x height.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Decodes a JPEG, GIF (its first frame) or BMP file at width x height (through
// IWICBitmapSourceTransform where the decoder offers it, else its scaler), upright by its EXIF
// orientation and stretched to exactly that size, proportions not kept. nullopt when the file
// cannot be read or decoded, or the size is empty. COM must be initialised on the thread.
std::optional<DecodedPicture> DecodePicture(const std::wstring& path, int width, int height);

}  // namespace orvak::win32
