// The About box's animation: seven pictures of a turning double helix, 21 x 75 pixels of 256
// colours each, made here so that every backend draws the same frames. The About box's
// Image1(i) shows frame i, stretched to its box.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types.h"

namespace orvak {

inline constexpr int kAboutFrameCount = 7;
inline constexpr int kAboutFrameWidth = 21;
inline constexpr int kAboutFrameHeight = 75;
inline constexpr int kAboutFramePixels = kAboutFrameWidth * kAboutFrameHeight;

// The palette that all seven frames share. Entry 0 is the black of the background.
const std::array<Color, 256>& AboutFramePalette();

// Frame `frame` (0 to 6; other numbers wrap around) as palette entries, one per pixel, row by
// row from the top, each row from the left.
std::array<std::uint8_t, kAboutFramePixels> AboutFrameIndices(int frame);

// The same frame as colours, in the same order.
std::array<Color, kAboutFramePixels> AboutFrameColors(int frame);

}  // namespace orvak
