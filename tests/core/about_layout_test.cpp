// The About box's layout and its animation frames.
#include <gtest/gtest.h>

#include <set>

#include "about/about_frames.h"
#include "about/about_layout.h"

namespace orvak {
namespace {

// Checks the About box from two sides: its layout table and the pixels of its animation frames.
// The first test walks the controls and expects the images to differ only in their index, so that
// the frames lie exactly over one another. The second walks each frame pixel by pixel and then
// tries frame numbers outside the range.
TEST(AboutLayout, SevenFramesShareOneBoxAndTheWindowUsesTheMenuTextColour) {
    const FormSpec& f = AboutLayout();
    EXPECT_EQ(f.style, FormStyle::Sizable);
    EXPECT_EQ(f.back_system, SystemColor::MenuText);
    std::set<int> frames;
    for (const ControlSpec& c : f.controls) {
        if (c.kind != ControlKind::Image) continue;
        EXPECT_EQ(c.name, "Image1");
        EXPECT_TRUE(c.visible);
        EXPECT_EQ((std::array{c.left, c.top, c.width, c.height}),
                  (std::array{360, 720, 315, 1125}));
        frames.insert(c.index);
    }
    // Comparing the whole set catches a missing index as well as an extra one, such as an eighth
    // image with index 7.
    EXPECT_EQ(frames, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    for (const ControlSpec& c : f.controls) {
        if (c.kind == ControlKind::Timer) {
            EXPECT_EQ(c.interval_ms, 50);
        }
        if (c.name == "Label1") {
            EXPECT_EQ(c.caption, WebAddress());
        }
    }
    EXPECT_FALSE(WebAddress().empty());
}

TEST(AboutFrames, SevenDifferentFramesEachDrawnOverItsWholeHeight) {
    const auto& palette = AboutFramePalette();
    std::set<std::vector<std::uint8_t>> distinct;
    for (int frame = 0; frame < kAboutFrameCount; ++frame) {
        const auto indices = AboutFrameIndices(frame);
        const auto colors = AboutFrameColors(frame);
        // The set keeps one copy of equal contents, so two identical frames would leave it smaller
        // than kAboutFrameCount.
        distinct.insert(std::vector<std::uint8_t>(indices.begin(), indices.end()));
        for (int y = 0; y < kAboutFrameHeight; ++y) {
            int drawn = 0;
            for (int x = 0; x < kAboutFrameWidth; ++x) {
                // Pixels lie row by row: x = 3 in row 2 is element 2 * kAboutFrameWidth + 3.
                const auto i = static_cast<std::size_t>(y * kAboutFrameWidth + x);
                EXPECT_EQ(colors[i], palette[indices[i]]);
                if (indices[i] != 0) ++drawn;
            }
            EXPECT_GT(drawn, 0) << "frame " << frame << " row " << y << " is empty";
            EXPECT_LT(drawn, kAboutFrameWidth) << "frame " << frame << " row " << y << " is full";
        }
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kAboutFrameCount));
    // Numbers beyond the seventh frame wrap around.
    EXPECT_EQ(AboutFrameIndices(7), AboutFrameIndices(0));
    // Negative numbers wrap from the end. A bare % would not do that, since -1 % 7 is -1 in C++.
    EXPECT_EQ(AboutFrameIndices(-1), AboutFrameIndices(6));
}

}  // namespace
}  // namespace orvak
