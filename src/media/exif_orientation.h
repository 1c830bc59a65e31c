// The EXIF orientation of a JPEG file, read from its bytes: for decoders whose metadata readers
// do not reach it.
#pragma once

#include <cstdint>
#include <span>

namespace orvak::media {

// The orientation tag (274) of the first EXIF block among the JPEG's header segments, given
// the file's first bytes (the EXIF block lies within its first 64 KiB or so): 1 to 8, or 0 when
// the bytes hold no JPEG, no EXIF block, no such tag or no valid value.
int ExifOrientationOfJpeg(std::span<const std::uint8_t> head);

}  // namespace orvak::media
