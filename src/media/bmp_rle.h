// Run-length coded bitmaps (BMP with RLE8 or RLE4 pixels), decoded without trusting the stream.
// A damaged stream (one that ends early, a delta that leads past the edge, a run longer than
// its row, an index past the colour table) is common in old files, and decoders that trust it
// leave pixels that were never written. Here every pixel starts black and only what the
// stream really draws, inside the picture, is drawn: the same file always gives the same
// picture. The Linux backend draws such files with this before Qt's reader could see them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "media/picture_header.h"

namespace orvak::picture {

namespace detail {

inline constexpr std::uint32_t kBlack = 0xFF000000u;

// Draws one coded stream into `bitmap`, whose rows are stored bottom first in the stream.
class RleCanvas {
public:
    RleCanvas(std::uint32_t width, std::uint32_t height, std::span<std::uint32_t> pixels,
              std::span<const std::uint32_t> palette)
        : width_(width), height_(height), pixels_(pixels), palette_(palette) {}

    // One pixel at the pen, which then moves right; nothing is drawn outside the picture.
    void Put(std::uint32_t index) {
        if (x_ < width_ && y_ < height_) {
            const std::size_t row = height_ - 1 - y_;
            pixels_[row * width_ + x_] = index < palette_.size() ? palette_[index] : kBlack;
        }
        if (x_ < width_) ++x_;
    }
    // The pixels left in the pen's row.
    std::uint32_t Room() const { return width_ - x_; }
    void NextLine() { x_ = 0, ++y_; }
    void Move(std::uint32_t dx, std::uint32_t dy) {
        x_ = x_ + dx > width_ ? width_ : x_ + dx;
        y_ += dy;
    }
    bool Done() const { return y_ >= height_; }

private:
    std::uint32_t width_, height_;
    std::span<std::uint32_t> pixels_;
    std::span<const std::uint32_t> palette_;
    std::uint32_t x_ = 0, y_ = 0;
};

// RLE8 (bits 8) and RLE4 (bits 4): pairs of a count and a value; a count of 0 escapes to the
// end of a line (0), the end of the bitmap (1), a delta (2, then dx, dy) or a run of literal
// pixels (3 to 255, padded to an even number of bytes). The stream is read as it is drawn, a
// window at a time, never whole, and no further than `until`: a run is drawn as far as its row
// goes, so each pair read costs at most the pixels it draws.
inline void DrawRle(Cursor& s, int bits, RleCanvas& canvas, std::uint64_t until) {
    const auto pixel_of = [bits](std::uint8_t byte, std::uint32_t n) -> std::uint32_t {
        if (bits == 8) return byte;
        return n % 2 == 0 ? byte >> 4 : byte & 0x0Fu;
    };
    while (!canvas.Done() && s.Offset() <= until) {
        std::uint8_t pair[2];
        if (!s.Read(pair)) return;
        const std::uint8_t count = pair[0], value = pair[1];
        if (count > 0) {
            const std::uint32_t drawn = std::min<std::uint32_t>(count, canvas.Room());
            for (std::uint32_t n = 0; n < drawn; ++n) canvas.Put(pixel_of(value, n));
            continue;
        }
        if (value == 0) {
            canvas.NextLine();
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (!s.Read(pair)) return;
            canvas.Move(pair[0], pair[1]);
        } else {
            const std::size_t bytes = bits == 8 ? value : (value + 1u) / 2;
            std::uint8_t byte = 0;
            for (std::uint32_t n = 0; n < value; ++n) {
                if (bits == 8 || n % 2 == 0) {
                    const auto next = s.Next();
                    if (!next) return;
                    byte = *next;
                }
                canvas.Put(pixel_of(byte, n));
            }
            s.Skip(bytes % 2);
        }
    }
}

// The first bytes of a bitmap: its file header and the 40 bytes of its info header.
inline constexpr std::size_t kBmpHeadBytes = 54;

}  // namespace detail

// The size of the picture of a BMP file whose pixels are RLE8 or RLE4 coded, from its headers.
// nullopt when the file is not such a bitmap (another compression, a header cut short, bits
// that do not match the compression, a top-down RLE bitmap, which the format does not allow)
// or when its pixels would take more than `budget` bytes at 4 bytes each. The stream is read in
// pieces as it is drawn, so the pixels are all that its decode holds.
inline std::optional<Header> RleBitmapHeader(ByteSource& file,
                                             std::uint64_t budget = kDecodeBudget) {
    const std::optional<Header> header = ReadHeader(file);
    if (!header || header->format != Format::Bmp) return std::nullopt;
    const int bits = header->compression == 1 ? 8 : header->compression == 2 ? 4 : 0;
    if (bits == 0 || header->bits_per_pixel != bits) return std::nullopt;
    std::uint8_t head[detail::kBmpHeadBytes];
    if (file.ReadAt(0, head) < sizeof head) return std::nullopt;
    if (static_cast<std::int32_t>(detail::Little32(head, 22)) < 0) return std::nullopt;
    if (std::uint64_t{header->width} * header->height > budget / 4) return std::nullopt;
    return header;
}

// Draws the bitmap of `file` (RleBitmapHeader gives its size) into `pixels`, width x height
// colours 0xFFRRGGBB row by row from the top: black where the stream draws nothing. false, with
// nothing drawn, when the file is not such a bitmap or `pixels` is not of its size.
inline bool DrawRleBitmap(ByteSource& file, std::span<std::uint32_t> pixels) {
    const std::optional<Header> header = RleBitmapHeader(file, ~std::uint64_t{0});
    if (!header || pixels.size() != std::uint64_t{header->width} * header->height) return false;
    const int bits = header->bits_per_pixel;
    std::uint8_t head[detail::kBmpHeadBytes];
    if (file.ReadAt(0, head) < sizeof head) return false;

    // The colour table (blue, green, red, unused) follows the info header; entries that the
    // file does not hold are left out, and indices to them draw black.
    const std::uint32_t info_size = detail::Little32(head, 14);
    const std::uint32_t data_at = detail::Little32(head, 10);
    std::uint32_t colours = detail::Little32(head, 46);
    if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
    const std::uint64_t table_at = 14 + std::uint64_t{info_size};
    const std::uint64_t room = data_at > table_at ? data_at - table_at : 0;
    std::vector<std::uint8_t> table(
        static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{colours} * 4, room)));
    table.resize(file.ReadAt(table_at, table) / 4 * 4);
    std::vector<std::uint32_t> palette;
    for (std::size_t e = 0; e < table.size(); e += 4)
        palette.push_back(detail::kBlack | std::uint32_t{table[e + 2]} << 16 |
                          std::uint32_t{table[e + 1]} << 8 | table[e]);

    std::fill(pixels.begin(), pixels.end(), detail::kBlack);
    detail::RleCanvas canvas(header->width, header->height, pixels, palette);
    detail::Cursor stream(file, data_at);
    // A stream that draws the picture takes at most 2 bytes a pixel (runs of one), 4 for a
    // pixel passed over (deltas of one) and 2 a row: read no further than that.
    const std::uint64_t rows = header->height;
    detail::DrawRle(stream, bits, canvas, data_at + 4 * (pixels.size() + rows) + 1024);
    return true;
}

// The two for a file held in memory.
inline std::optional<Header> RleBitmapHeader(std::span<const std::uint8_t> file,
                                             std::uint64_t budget = kDecodeBudget) {
    MemorySource source(file);
    return RleBitmapHeader(source, budget);
}
inline bool DrawRleBitmap(std::span<const std::uint8_t> file, std::span<std::uint32_t> pixels) {
    MemorySource source(file);
    return DrawRleBitmap(source, pixels);
}

}  // namespace orvak::picture
