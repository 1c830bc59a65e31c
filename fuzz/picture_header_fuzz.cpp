// The picture header reader on any bytes: a header of a picture that has pixels, and a decode
// budget that never overflows; a count of scans that stops at its limit; the header read from a
// longer file is the same, and a longer GIF has no fewer frame pixels; the file without its
// metadata has the same header and scans. The walks bounded tighter (limits made from the
// input's size, so that a walk meets them as often as not) read nothing past their bytes, and
// give what they give within the usual limits or refuse: no other header, pieces or count.
#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "media/jpeg_pieces.h"
#include "media/picture_header.h"

namespace {

namespace picture = orvak::picture;
using orvak::fuzz::Require;

// The input, remembering the furthest offset a read began at.
class WatchedSource final : public picture::ByteSource {
public:
    WatchedSource(const std::uint8_t* data, std::size_t size) : inner_({data, size}) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        furthest = std::max(furthest, offset);
        return inner_.ReadAt(offset, into);
    }
    std::uint64_t Size() override { return inner_.Size(); }
    std::uint64_t furthest = 0;

private:
    picture::MemorySource inner_;
};

// The walks within `tight`, against what they give within the usual limits.
void CheckTightWalks(const std::uint8_t* data, std::size_t size,
                     const std::optional<picture::Header>& header) {
    const picture::WalkLimits tight{
        .bytes = size / 2, .blocks = 1 + size / 24, .coded_bytes_per_pixel = size % 3};
    // A walk to a header reads no further than its bytes and the few of the block it stands
    // on (a segment's length, a frame header, a GIF's descriptor, after its screen).
    constexpr std::uint64_t kBlockBytes = 64;
    WatchedSource source(data, size);
    const auto found = picture::ReadHeader(source, tight);
    Require(source.furthest <= tight.bytes + kBlockBytes, "no read past the walk's bytes");
    if (found)
        Require(header && found->format == header->format && found->width == header->width &&
                    found->height == header->height && found->scans_from == header->scans_from,
                "the same header within tighter limits, or none");
    if (!header) return;
    picture::MemorySource usual(std::span<const std::uint8_t>(data, size));
    if (header->format == picture::Format::Jpeg) {
        const int scans = picture::CountJpegScans(usual, *header);
        const int tight_scans =
            picture::CountJpegScans(source, *header, picture::kMaxJpegScans, tight);
        Require(tight_scans == scans || tight_scans == picture::kMaxJpegScans + 1,
                "the same scans within tighter limits, or too many");
        source.furthest = 0;
        const auto pieces = picture::JpegPieces(source, *header, tight);
        Require(source.furthest <= tight.bytes + kBlockBytes, "no read past the pieces' bytes");
        if (pieces) {
            const auto all = picture::JpegPieces(usual, *header);
            Require(all && all->size() == pieces->size() &&
                        std::equal(all->begin(), all->end(), pieces->begin(),
                                   [](const picture::ByteRange& a, const picture::ByteRange& b) {
                                       return a.offset == b.offset && a.length == b.length;
                                   }),
                    "the same pieces within tighter limits, or none");
        }
    }
    if (header->format == picture::Format::Gif) {
        constexpr std::uint64_t kLimit = std::uint64_t{1} << 20;
        const std::uint64_t pixels = picture::GifFramePixels(usual, kLimit);
        const std::uint64_t tight_pixels = picture::GifFramePixels(source, kLimit, tight);
        Require(tight_pixels == pixels || tight_pixels > kLimit,
                "the same frame pixels within tighter limits, or past the limit");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto header = picture::ReadHeader({data, size});
    CheckTightWalks(data, size, header);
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
