// The contract of an image's pictures (Image::LoadPicture in platform/form.h), the same cases on
// every backend: a picture shows once decoded and its load ends in one PictureDone, in the order
// the loads were asked for; what cannot be opened is refused at once, and what would not fit the
// budget ends its load; a failed or late decode ends its load and leaves what was shown; an image
// without a size takes no picture; a load dropped by a clear, new pixels, a later load or the
// form's closing never shows and never ends in a PictureDone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "contract/form_driver.h"
#include "contract/form_tables.h"

namespace orvak::test {
namespace {

using namespace tables;

constexpr Color kRed{230, 20, 20}, kGreen{20, 200, 20}, kWhite{255, 255, 255};

#define PictureContract ORVAK_CONTRACT_SUITE(PictureContract)

class PictureContract : public FormContract {
protected:
    void SetUp() override {
        FormContract::SetUp();
        form_ = &driver->Make(kShow, events_);
        Tile(0).SetVisible(true);
        driver->Show(*form_);
    }
    Image& Tile(int i) { return form_->image("Image1", i); }
    std::optional<Color> Shows(int i) { return driver->Shows(*form_, "Image1", i); }
    // The second tile, which the table gives no size, with a box of its own.
    void SizeSecondTile() {
        Tile(1).Move(150, 0);
        Tile(1).Resize(50, 50);
        Tile(1).SetVisible(true);
    }
    int Ended(int tile) {
        return static_cast<int>(std::count(events_.log.begin(), events_.log.end(),
                                           "PictureDone Image1(" + std::to_string(tile) + ")"));
    }
    bool WaitForEnd(int tile, int count) {
        return driver->WaitFor([&] { return Ended(tile) >= count; });
    }

    Recorder events_;
    Form* form_ = nullptr;
};

TEST_F(PictureContract, APictureShowsOnceDecodedAndTheLoadsEndInTheOrderAsked) {
    const std::string slow = driver->MakePicture("slow.bmp", kRed, 300);
    const std::string quick = driver->MakePicture("quick.bmp", kGreen);
    SizeSecondTile();
    ASSERT_TRUE(Tile(0).LoadPicture(slow));
    EXPECT_TRUE(Tile(0).HasPicture()) << "while it is on its way";
    EXPECT_EQ(Shows(0), std::nullopt) << "nothing before it is decoded";
    ASSERT_TRUE(Tile(1).LoadPicture(quick));
    ASSERT_TRUE(WaitForEnd(0, 1) && WaitForEnd(1, 1));
    EXPECT_EQ(events_.log, (Log{"PictureDone Image1(0)", "PictureDone Image1(1)"}))
        << "the quick picture waits for the slow one asked for before it";
    EXPECT_EQ(Shows(0), kRed);
    EXPECT_EQ(Shows(1), kGreen);
    EXPECT_TRUE(Tile(0).HasPicture());
}

// What cannot be opened is refused at once; a picture whose header the budget refuses, read away
// from the event loop, ends its load as one that did not decode, and is refused from then on.
TEST_F(PictureContract, WhatCannotBeOpenedIsRefusedAtOnceAndWhatWouldNotFitTheBudgetFails) {
    const std::string good = driver->MakePicture("good.bmp", kGreen);
    const std::string huge = driver->MakeRefusedPicture("huge.bmp");
    ASSERT_TRUE(Tile(0).LoadPicture(good));
    ASSERT_TRUE(WaitForEnd(0, 1));
    for (const std::string& path :
         {good + ".missing", std::filesystem::path(good).parent_path().string()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Tile(0).LoadPicture(path));
        EXPECT_TRUE(Tile(0).HasPicture()) << "it shows what it showed before";
    }
    driver->Pass(100);
    EXPECT_EQ(Ended(0), 1) << "no load was taken on";

    ASSERT_TRUE(Tile(0).LoadPicture(huge));
    ASSERT_TRUE(WaitForEnd(0, 2));
    EXPECT_EQ(Shows(0), kGreen) << "it shows what it showed before";
    EXPECT_TRUE(Tile(0).HasPicture());
    EXPECT_FALSE(Tile(0).LoadPicture(huge)) << "refused at once from then on";
}

TEST_F(PictureContract, AFailedDecodeEndsItsLoadLeavesWhatWasShownAndIsRefusedFromThenOn) {
    const std::string good = driver->MakePicture("good.bmp", kGreen);
    const std::string bad = driver->MakePicture("bad.bmp", kRed, 0, true);
    ASSERT_TRUE(Tile(0).LoadPicture(good));
    ASSERT_TRUE(WaitForEnd(0, 1));
    ASSERT_TRUE(Tile(0).LoadPicture(bad)) << "nothing in its header says it will fail";
    ASSERT_TRUE(WaitForEnd(0, 2));
    EXPECT_EQ(Shows(0), kGreen);
    EXPECT_TRUE(Tile(0).HasPicture());
    EXPECT_FALSE(Tile(0).LoadPicture(bad)) << "a picture that did not decode is not tried again";
    driver->Pass(100);
    EXPECT_EQ(Ended(0), 2);
}

TEST_F(PictureContract, ADecodePastTheDeadlineFailsItsLoadAndIsTakenAgainOnceItHasEnded) {
    const int deadline = driver->PictureDeadlineMs();
    const std::string late = driver->MakePicture("late.bmp", kRed, deadline * 2);
    ASSERT_TRUE(Tile(0).LoadPicture(late));
    driver->Pass(deadline / 2);
    EXPECT_EQ(Ended(0), 0);
    driver->Pass(deadline / 2 + deadline / 4);
    EXPECT_EQ(Ended(0), 1) << "given up at the deadline";
    EXPECT_EQ(Shows(0), std::nullopt);
    EXPECT_FALSE(Tile(0).LoadPicture(late)) << "refused while its decode goes on";
    driver->Pass(deadline);
    EXPECT_EQ(Shows(0), std::nullopt) << "a picture that comes after its deadline is for nobody";
    EXPECT_TRUE(Tile(0).LoadPicture(late)) << "it was slow, not endless: taken again";
}

TEST_F(PictureContract, ALoadDroppedByAClearNewPixelsOrALaterLoadNeverShowsNorEnds) {
    const std::string slow = driver->MakePicture("slow.bmp", kRed, 200);
    const std::string quick = driver->MakePicture("quick.bmp", kGreen);
    SizeSecondTile();

    // Cleared while on its way: nothing shows, though a later picture of the other tile, which
    // comes after it, has come.
    ASSERT_TRUE(Tile(0).LoadPicture(slow));
    Tile(0).ClearPicture();
    EXPECT_FALSE(Tile(0).HasPicture());
    ASSERT_TRUE(Tile(1).LoadPicture(quick));
    ASSERT_TRUE(WaitForEnd(1, 1));
    EXPECT_EQ(Shows(0), std::nullopt);
    EXPECT_EQ(Ended(0), 0);

    // A later load of the same image: only the last one shows, and ends.
    ASSERT_TRUE(Tile(0).LoadPicture(slow));
    ASSERT_TRUE(Tile(0).LoadPicture(quick));
    ASSERT_TRUE(WaitForEnd(0, 1));
    driver->Pass(300);
    EXPECT_EQ(Shows(0), kGreen);
    EXPECT_EQ(Ended(0), 1);

    // Given pixels while a load is on its way: the pixels stay.
    ASSERT_TRUE(Tile(0).LoadPicture(slow));
    const Color white[] = {kWhite};
    Tile(0).SetPixels(1, 1, white);
    ASSERT_TRUE(Tile(1).LoadPicture(quick));
    ASSERT_TRUE(WaitForEnd(1, 2));
    driver->Pass(300);
    EXPECT_EQ(Shows(0), kWhite);
    EXPECT_EQ(Ended(0), 1);
}

TEST_F(PictureContract, AClosedFormThrowsAwayWhatItWaitedFor) {
    const std::string slow = driver->MakePicture("slow.bmp", kRed, 200);
    const std::string quick = driver->MakePicture("quick.bmp", kGreen);
    SizeSecondTile();
    ASSERT_TRUE(Tile(0).LoadPicture(slow));
    ASSERT_TRUE(Tile(1).LoadPicture(quick));
    form_->Close();
    driver->Pass(400);
    EXPECT_EQ(events_.log, Log{"Unload"});
}

TEST_F(PictureContract, AnImageWithoutASizeTakesNoPicture) {
    const std::string good = driver->MakePicture("good.bmp", kGreen);
    Tile(1).SetVisible(true);
    EXPECT_FALSE(Tile(1).LoadPicture(good));
    EXPECT_FALSE(Tile(1).HasPicture());
    driver->Pass(100);
    EXPECT_EQ(Ended(1), 0);
    // Once it has a size, it takes one.
    Tile(1).Resize(50, 50);
    ASSERT_TRUE(Tile(1).LoadPicture(good));
    ASSERT_TRUE(WaitForEnd(1, 1));
    EXPECT_EQ(Shows(1), kGreen);
}

}  // namespace
}  // namespace orvak::test
