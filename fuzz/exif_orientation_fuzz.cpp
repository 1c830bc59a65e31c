// The EXIF orientation reader on any bytes: an orientation of 0 to 8.
#include "fuzz_support.h"
#include "media/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int orientation = orvak::media::ExifOrientationOfJpeg({data, size});
    orvak::fuzz::Require(orientation >= 0 && orientation <= 8, "an orientation of 0 to 8");
    return 0;
}
