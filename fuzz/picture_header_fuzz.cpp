// The picture header reader on any bytes: a header of a picture that has pixels, and a decode
// budget that never overflows; a count of scans that stops at its limit; the header read from a
// longer file is the same, and a longer GIF has no fewer frame pixels; the file without its
// metadata has the same header and scans.
#include <vector>

#include "fuzz_support.h"
#include "media/jpeg_pieces.h"
#include "media/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using orvak::fuzz::Require;
    namespace picture = orvak::picture;
    const auto header = picture::ReadHeader({data, size});
    if (!header) return 0;
    Require(header->width > 0 && header->height > 0, "a picture with pixels");
    // Sizes held in 16 or 32 bits: the budget's sums stay far from 64-bit overflow.
    Require(header->width <= 0x7FFFFFFFu && header->height <= 0x7FFFFFFFu, "a size that fits");
    if (header->format == picture::Format::Jpeg) {
        Require(header->components >= 1 && header->components <= 4, "one to four components");
        for (int c = 0; c < header->components; ++c)
            Require(header->sampling_h[c] >= 1 && header->sampling_h[c] <= 4 &&
                        header->sampling_v[c] >= 1 && header->sampling_v[c] <= 4,
                    "sampling factors of 1 to 4");
    }
    for (const picture::Decoder decoder : {picture::Decoder{}, picture::Decoder{false, 4}}) {
        const auto small = picture::DecodeBytes(*header, 24, 18, decoder);
        const auto large = picture::DecodeBytes(*header, 4096, 4096, decoder);
        Require(small <= large, "a smaller box never costs more");
        Require(small > 0, "a decode costs something");
        (void)picture::WithinBudget(*header, 0, -5, decoder);
    }
    if (header->format == picture::Format::Jpeg) {
        picture::MemorySource source({data, size});
        const int scans = picture::CountJpegScans(source, *header);
        Require(scans >= 0 && scans <= picture::kMaxJpegScans + 1, "scans counted to the limit");
        // The file as its decoder gets it, without the metadata left out: pieces of the file in
        // order, and the same header and scans.
        if (const auto pieces = picture::JpegPieces(source, *header)) {
            std::vector<std::uint8_t> joined;
            std::uint64_t end = 0;
            for (const picture::ByteRange& p : *pieces) {
                Require(p.offset >= end && p.length > 0 && p.offset + p.length <= size,
                        "pieces in order within the file");
                end = p.offset + p.length;
                joined.insert(joined.end(), data + p.offset, data + end);
            }
            const auto same = picture::ReadHeader(joined);
            Require(same && same->width == header->width && same->height == header->height &&
                        same->progressive == header->progressive &&
                        same->components == header->components,
                    "the same header without the metadata");
            picture::MemorySource joined_source(joined);
            Require(picture::CountJpegScans(joined_source, *same) == scans,
                    "the same scans without the metadata");
        }
    }
    // Bytes after the header change nothing.
    std::vector<std::uint8_t> longer(data, data + size);
    longer.resize(size + 64, 0xAB);
    if (header->format == picture::Format::Gif) {
        // A GIF's frames, counted as far as the file goes: more bytes can only add to them.
        picture::MemorySource source({data, size});
        picture::MemorySource more(longer);
        constexpr std::uint64_t kLimit = std::uint64_t{1} << 30;
        Require(picture::GifFramePixels(more, kLimit) >= picture::GifFramePixels(source, kLimit),
                "no fewer frame pixels with more bytes");
        (void)picture::GifFramesOverBudget(source, *header);
    }
    const auto again = picture::ReadHeader(longer);
    Require(again && again->width == header->width && again->height == header->height &&
                again->format == header->format,
            "the same header with more bytes after it");
    return 0;
}
