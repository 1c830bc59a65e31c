// Run-length coded bitmaps (BMP with RLE8 or RLE4 pixels), decoded without trusting the stream.
// A damaged stream (one that ends early, a delta that leads past the edge, a run longer than
// its row, an index past the colour table) is common in old files, and decoders that trust it
// leave pixels that were never written. Here every pixel starts black and only what the
// stream really draws, inside the picture, is drawn: the same file always gives the same
// picture. Backends decode such files with this before their own decoder could see them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "media/picture_header.h"

namespace orvak::picture {

struct Bitmap {
    std::uint32_t width = 0, height = 0;
    // 0xFFRRGGBB, row by row from the top, each row from the left.
    std::vector<std::uint32_t> pixels;
};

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
// pixels (3 to 255, padded to an even number of bytes).
inline void DrawRle(std::span<const std::uint8_t> s, int bits, RleCanvas& canvas) {
    std::size_t at = 0;
    const auto pixel_of = [bits](std::uint8_t byte, std::uint32_t n) -> std::uint32_t {
        if (bits == 8) return byte;
        return n % 2 == 0 ? byte >> 4 : byte & 0x0Fu;
    };
    while (at + 2 <= s.size() && !canvas.Done()) {
        const std::uint8_t count = s[at], value = s[at + 1];
        at += 2;
        if (count > 0) {
            for (std::uint32_t n = 0; n < count; ++n) canvas.Put(pixel_of(value, n));
            continue;
        }
        if (value == 0) {
            canvas.NextLine();
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (at + 2 > s.size()) return;
            canvas.Move(s[at], s[at + 1]);
            at += 2;
        } else {
            const std::size_t bytes = bits == 8 ? value : (value + 1u) / 2;
            for (std::uint32_t n = 0; n < value; ++n) {
                const std::size_t byte = at + (bits == 8 ? n : n / 2);
                if (byte >= s.size()) return;
                canvas.Put(pixel_of(s[byte], n));
            }
            at += bytes + (bytes % 2);
        }
    }
}

}  // namespace detail

// The size of the picture of a BMP file whose pixels are RLE8 or RLE4 coded, from its headers.
// nullopt when the file is not such a bitmap (another compression, a header cut short, bits
// that do not match the compression, a top-down RLE bitmap, which the format does not allow)
// or when its pixels would take more than `budget` bytes at 4 bytes each.
inline std::optional<Header> RleBitmapHeader(std::span<const std::uint8_t> file,
                                             std::uint64_t budget = kDecodeBudget) {
    const std::optional<Header> header = ReadHeader(file);
    if (!header || header->format != Format::Bmp) return std::nullopt;
    const int bits = header->compression == 1 ? 8 : header->compression == 2 ? 4 : 0;
    if (bits == 0 || header->bits_per_pixel != bits) return std::nullopt;
    if (file.size() < 54) return std::nullopt;
    if (static_cast<std::int32_t>(detail::Little32(file, 22)) < 0) return std::nullopt;
    if (std::uint64_t{header->width} * header->height > budget / 4) return std::nullopt;
    return header;
}

// The most bytes of the file that its stream can use: two for each pixel (runs of one) and the
// ends of its lines, after the headers and the colour table.
inline std::uint64_t RleBitmapBytes(std::span<const std::uint8_t> head, const Header& header) {
    const std::uint64_t data_at = head.size() >= 14 ? detail::Little32(head, 10) : 0;
    return data_at + 2 * std::uint64_t{header.width + 2} * header.height + 4;
}

// Draws the bitmap of `file` (RleBitmapHeader gives its size) into `pixels`, width x height
// colours 0xFFRRGGBB row by row from the top: black where the stream draws nothing. false, with
// nothing drawn, when the file is not such a bitmap or `pixels` is not of its size.
inline bool DrawRleBitmap(std::span<const std::uint8_t> file, std::span<std::uint32_t> pixels) {
    const std::optional<Header> header = RleBitmapHeader(file, ~std::uint64_t{0});
    if (!header || pixels.size() != std::uint64_t{header->width} * header->height) return false;
    const int bits = header->bits_per_pixel;

    // The colour table (blue, green, red, unused) follows the info header; entries that the
    // file does not hold are left out, and indices to them draw black.
    const std::uint32_t info_size = detail::Little32(file, 14);
    const std::uint32_t data_at = detail::Little32(file, 10);
    std::uint32_t colours = detail::Little32(file, 46);
    if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
    const std::uint64_t table_at = 14 + std::uint64_t{info_size};
    std::uint64_t table_end = std::min<std::uint64_t>(file.size(), data_at);
    if (table_end < table_at) table_end = table_at;
    const auto held = static_cast<std::uint32_t>((table_end - table_at) / 4);
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < std::min(colours, held); ++i) {
        const std::size_t e = static_cast<std::size_t>(table_at) + 4 * std::size_t{i};
        palette.push_back(detail::kBlack | std::uint32_t{file[e + 2]} << 16 |
                          std::uint32_t{file[e + 1]} << 8 | file[e]);
    }

    std::fill(pixels.begin(), pixels.end(), detail::kBlack);
    if (data_at < file.size()) {
        detail::RleCanvas canvas(header->width, header->height, pixels, palette);
        detail::DrawRle(file.subspan(data_at), bits, canvas);
    }
    return true;
}

// The same into a bitmap of its own; nullopt as RleBitmapHeader gives it.
inline std::optional<Bitmap> DecodeRleBitmap(std::span<const std::uint8_t> file,
                                             std::uint64_t budget = kDecodeBudget) {
    const std::optional<Header> header = RleBitmapHeader(file, budget);
    if (!header) return std::nullopt;
    Bitmap bitmap;
    bitmap.width = header->width;
    bitmap.height = header->height;
    bitmap.pixels.resize(static_cast<std::size_t>(std::uint64_t{bitmap.width} * bitmap.height));
    DrawRleBitmap(file, bitmap.pixels);
    return bitmap;
}

}  // namespace orvak::picture
