#include "about/about_frames.h"

#include <algorithm>

namespace orvak {

namespace {

// Seven times the sine of a full turn in 28 steps, rounded: integer arithmetic only, so the
// frames come out the same with every compiler.
constexpr int kSine[28] = {0, 2,  3,  4,  5,  6,  7,  7,  7,  6,  5,  4,  3,  2,
                           0, -2, -3, -4, -5, -6, -7, -7, -7, -6, -5, -4, -3, -2};
constexpr int kTurnRows = 28;  // the helix turns once in this many rows
constexpr int kRowsPerFrame = kTurnRows / kAboutFrameCount;  // seven frames make a whole turn
constexpr int kCentre = kAboutFrameWidth / 2;
constexpr int kLevels = 15;  // shades of a strand, from its far side (0) to its near side (14)

constexpr std::uint8_t kBackground = 0;
constexpr std::uint8_t kStrandA = 1;                   // 15 shades of the dialog's peach
constexpr std::uint8_t kStrandB = kStrandA + kLevels;  // 15 shades of the link's blue
constexpr std::uint8_t kRung = kStrandB + kLevels;

constexpr Color kPeach{255, 192, 128};
constexpr Color kBlue{128, 128, 255};
constexpr Color kRungColor{72, 72, 96};

Color Shade(Color c, int level) {
    // From a third of the colour at the far side to all of it at the near side.
    const int num = 7 + level, den = 7 + kLevels - 1;
    return {static_cast<std::uint8_t>(c.r * num / den), static_cast<std::uint8_t>(c.g * num / den),
            static_cast<std::uint8_t>(c.b * num / den)};
}

std::array<Color, 256> MakePalette() {
    std::array<Color, 256> palette{};
    for (int level = 0; level < kLevels; ++level) {
        palette[static_cast<std::size_t>(kStrandA + level)] = Shade(kPeach, level);
        palette[static_cast<std::size_t>(kStrandB + level)] = Shade(kBlue, level);
    }
    palette[kRung] = kRungColor;
    return palette;
}

void Put(std::array<std::uint8_t, kAboutFramePixels>& pixels, int x, int y, std::uint8_t index) {
    if (x < 0 || x >= kAboutFrameWidth) return;
    pixels[static_cast<std::size_t>(y * kAboutFrameWidth + x)] = index;
}

// A strand three pixels wide: bright in the middle, darker at its edges.
void Strand(std::array<std::uint8_t, kAboutFramePixels>& pixels, int x, int y, std::uint8_t base,
            int level) {
    const int edge = std::max(0, level - 5);
    Put(pixels, x - 1, y, static_cast<std::uint8_t>(base + edge));
    Put(pixels, x, y, static_cast<std::uint8_t>(base + level));
    Put(pixels, x + 1, y, static_cast<std::uint8_t>(base + edge));
}

}  // namespace

const std::array<Color, 256>& AboutFramePalette() {
    static const std::array<Color, 256> palette = MakePalette();
    return palette;
}

std::array<std::uint8_t, kAboutFramePixels> AboutFrameIndices(int frame) {
    frame = ((frame % kAboutFrameCount) + kAboutFrameCount) % kAboutFrameCount;
    std::array<std::uint8_t, kAboutFramePixels> pixels{};
    pixels.fill(kBackground);
    for (int y = 0; y < kAboutFrameHeight; ++y) {
        const int step = (y + kRowsPerFrame * frame) % kTurnRows;
        const int sine = kSine[step];
        const int cosine = kSine[(step + kTurnRows / 4) % kTurnRows];
        const int xa = kCentre + sine, xb = kCentre - sine;
        const int near_a = cosine + 7, near_b = 7 - cosine;  // 0 far .. 14 near
        // Far strand first, then the rung between the two, then the near strand over both.
        const bool a_in_front = near_a >= near_b;
        if (a_in_front)
            Strand(pixels, xb, y, kStrandB, near_b);
        else
            Strand(pixels, xa, y, kStrandA, near_a);
        if (step % 4 == 2)
            for (int x = std::min(xa, xb) + 2; x <= std::max(xa, xb) - 2; ++x)
                Put(pixels, x, y, kRung);
        if (a_in_front)
            Strand(pixels, xa, y, kStrandA, near_a);
        else
            Strand(pixels, xb, y, kStrandB, near_b);
    }
    return pixels;
}

std::array<Color, kAboutFramePixels> AboutFrameColors(int frame) {
    const auto& palette = AboutFramePalette();
    const auto indices = AboutFrameIndices(frame);
    std::array<Color, kAboutFramePixels> colors{};
    for (std::size_t i = 0; i < indices.size(); ++i) colors[i] = palette[indices[i]];
    return colors;
}

}  // namespace orvak
