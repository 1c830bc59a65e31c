// Pictures loaded off the event loop, as a user's show meets them: the contract of
// Image::LoadPicture (platform/form.h) on the Win32 backend. The Linux build's
// tests/qt/form_pictures_test.cpp holds the same cases.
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

using testing::Loading;
using testing::PumpUntil;
using testing::ShowFormPictures;

TEST_F(ShowFormPictures, APendingPictureGoesWithTheImagesNextLoadSetPixelsOrClear) {
    // A later load of the same image: only the last one appears.
    ASSERT_TRUE(Tile(0).LoadPicture(File(L"blue.bmp")));
    EXPECT_TRUE(Tile(0).HasPicture()) << "while it is pending";
    ASSERT_TRUE(Tile(0).LoadPicture(File(L"green.bmp")));
    EXPECT_EQ(Shown(0), RGB(0, 255, 0));

    // Cleared while pending: the tile stays empty, though a later picture of the other tile,
    // decoded after it, has come.
    ASSERT_TRUE(Tile(0).LoadPicture(File(L"red.bmp")));
    Tile(0).ClearPicture();
    EXPECT_FALSE(Tile(0).HasPicture());
    ASSERT_TRUE(Tile(1).LoadPicture(File(L"blue.bmp")));
    EXPECT_EQ(Shown(1), RGB(0, 0, 255));
    EXPECT_EQ(Shown(0), RGB(0, 0, 0));
    EXPECT_FALSE(Tile(0).HasPicture());

    // Given pixels while pending: they stay.
    ASSERT_TRUE(Tile(0).LoadPicture(File(L"red.bmp")));
    const Color white[] = {{255, 255, 255}};
    Tile(0).SetPixels(1, 1, white);
    ASSERT_TRUE(Tile(1).LoadPicture(File(L"green.bmp")));
    EXPECT_EQ(Shown(1), RGB(0, 255, 0));
    EXPECT_EQ(Shown(0), RGB(255, 255, 255));
}

TEST_F(ShowFormPictures, WhatCannotBeOpenedOrWouldNotFitTheBudgetIsRefusedAtOnce) {
    ASSERT_TRUE(Tile(0).LoadPicture(File(L"green.bmp")));
    ASSERT_EQ(Shown(0), RGB(0, 255, 0));
    // A bitmap header of 60000 x 60000 pixels and nothing behind it: 14 GB if it were decoded.
    const std::filesystem::path huge = testing::TempPath(L"huge.bmp");
    files_.push_back(huge);
    {
        std::vector<COLORREF> row(4);
        testing::WriteBitmap(huge, row);
        std::fstream file(huge, std::ios::in | std::ios::out | std::ios::binary);
        const char size[8] = {'\x60', '\xea', 0, 0, '\x60', '\xea', 0, 0};  // at offset 18
        file.seekp(18);
        file.write(size, sizeof size);
    }
    for (const std::string& path : {Narrow(huge.wstring()), File(L"red.bmp") + ".missing",
                                    Narrow(testing::TempPath(L"").parent_path().wstring())}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Tile(0).LoadPicture(path));
        EXPECT_FALSE(Loading(Tile(0)));
        EXPECT_TRUE(Tile(0).HasPicture()) << "it shows what it showed before";
    }
    EXPECT_EQ(Shown(0), RGB(0, 255, 0));
}

TEST_F(ShowFormPictures, AClosedFormThrowsAwayThePicturesItWaitedFor) {
    events_.record_moves = false;
    ASSERT_TRUE(Tile(0).LoadPicture(File(L"blue.bmp")));
    ASSERT_TRUE(Tile(1).LoadPicture(File(L"green.bmp")));
    events_.Clear();
    form_->Close();
    EXPECT_FALSE(PumpUntil(
        toolkit_, [] { return false; }, 300));
    EXPECT_EQ(events_.events.size(), 1u);
    EXPECT_EQ(events_.events.back().kind, EventKind::Unload);
}

// The tiles are drawn by the show window itself: what a change uncovers is drawn again at once,
// with no full redraw asked for (the pixels are read as the screen shows them after the
// messages have run).
TEST_F(ShowFormPictures, ATileMovedHiddenOrClearedUncoversWhatLiesBeneathIt) {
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
