// How the Win32 backend draws the show's pictures: the tiles are the show window's own drawing,
// not windows of their own. (What LoadPicture promises is the contract suite's,
// tests/contract/form_pictures_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/text.h"
#include "form_support.h"
#include "test_support.h"

namespace orvak::win32 {
namespace {

using testing::ShowFormTiles;

// The tiles are drawn by the show window itself: what a change uncovers is drawn again at once,
// with no full redraw asked for (the pixels are read as the screen shows them after the
// messages have run).
TEST_F(ShowFormTiles, ATileMovedHiddenOrClearedUncoversWhatLiesBeneathIt) {
    const HWND show = NativeWindow(*form_);
    EXPECT_EQ(NativeControl(*form_, "Image1", 0), nullptr) << "no window of its own";
    const auto at = [&](int x) {
        testing::Settle(toolkit_);
        return testing::PixelOf(show, {x, 50});
    };
    const Color red[] = {{255, 0, 0}}, blue[] = {{0, 0, 255}};
    Tile(0).SetPixels(1, 1, red);
    Tile(1).SetPixels(1, 1, blue);
    Tile(1).Move(50, 0);  // over the right half of the first
    EXPECT_EQ(at(25), RGB(255, 0, 0));
    EXPECT_EQ(at(75), RGB(0, 0, 255)) << "the later tile lies above";
    EXPECT_EQ(at(175), RGB(0, 0, 0)) << "where the second tile was";

    Tile(1).SetVisible(false);
    EXPECT_EQ(at(75), RGB(255, 0, 0)) << "the first tile beneath, drawn again";
    Tile(0).Move(200, 0);
    EXPECT_EQ(at(25), RGB(0, 0, 0));
    EXPECT_EQ(at(250), RGB(255, 0, 0));
    Tile(0).Resize(50, 100);
    EXPECT_EQ(at(275), RGB(0, 0, 0)) << "the part it no longer covers";
    Tile(0).ClearPicture();
    EXPECT_EQ(at(225), RGB(0, 0, 0));
    Tile(1).SetVisible(true);
    EXPECT_EQ(at(75), RGB(0, 0, 255)) << "shown again with the picture it kept";
}

}  // namespace
}  // namespace orvak::win32
