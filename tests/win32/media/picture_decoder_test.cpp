// The WIC decoder on real files: every format and EXIF orientation comes out upright at
// exactly the asked size, and unreadable files give nothing.
#include "platform/win32/media/picture_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "media_test_support.h"
#include "odd_pictures.h"

namespace orvak::win32 {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const DecodedPicture& picture, int x, int y) {
    const std::uint32_t bgrx = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
    return {static_cast<int>((bgrx >> 16) & 0xff), static_cast<int>((bgrx >> 8) & 0xff),
            static_cast<int>(bgrx & 0xff)};
}

// Every test picture shows, upright, four solid quadrants: red, green above blue, yellow.
// JPEG blurs the colours a little at the seams, so each quadrant is judged at its centre.
::testing::AssertionResult ShowsTheQuadrants(const DecodedPicture& picture) {
    struct Quadrant {
        const char* name;
        double x, y;
        Rgb colour;
    };
    const Quadrant quadrants[] = {{"top left", 0.25, 0.25, {255, 0, 0}},
                                  {"top right", 0.75, 0.25, {0, 255, 0}},
                                  {"bottom left", 0.25, 0.75, {0, 0, 255}},
                                  {"bottom right", 0.75, 0.75, {255, 255, 0}}};
    for (const Quadrant& q : quadrants) {
        const int x = static_cast<int>(q.x * picture.width);
        const int y = static_cast<int>(q.y * picture.height);
        const Rgb got = PixelAt(picture, x, y);
        if (std::abs(got.r - q.colour.r) > 48 || std::abs(got.g - q.colour.g) > 48 ||
            std::abs(got.b - q.colour.b) > 48)
            return ::testing::AssertionFailure()
                   << q.name << " quadrant at (" << x << ", " << y << ") is (" << got.r << ", "
                   << got.g << ", " << got.b << "), wanted (" << q.colour.r << ", " << q.colour.g
                   << ", " << q.colour.b << ")";
    }
    return ::testing::AssertionSuccess();
}

// A test name from a file name: its letters and digits.
std::string TestName(const wchar_t* file) {
    std::string name;
    for (const wchar_t* c = file; *c; ++c)
        if (std::iswalnum(*c)) name += static_cast<char>(*c);
    return name.empty() ? "TheFolder" : name;
}

std::string FileCaseName(const ::testing::TestParamInfo<const wchar_t*>& info) {
    return TestName(info.param);
}

class PictureDecoderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(com_.ok()); }
    test::ComApartment com_;
};

struct Box {
    int width, height;
};
std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << box.width << "x" << box.height;
}

// The stored picture is 80 x 40 (40 x 80 for the orientations that swap the axes), so the
// boxes stretch it out of proportion, blow it up and shrink it to one pixel per quadrant.
class DecodesUpright : public PictureDecoderTest,
                       public ::testing::WithParamInterface<std::tuple<const wchar_t*, Box>> {};

std::string DecodeCaseName(const ::testing::TestParamInfo<std::tuple<const wchar_t*, Box>>& info) {
    const Box box = std::get<1>(info.param);
    return TestName(std::get<0>(info.param)) + "_" + std::to_string(box.width) + "x" +
           std::to_string(box.height);
}

TEST_P(DecodesUpright, AtExactlyTheAskedSize) {
    const auto [name, box] = GetParam();
    const auto picture = DecodePicture(test::MediaFixtures() / name, box.width, box.height);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, box.width);
    EXPECT_EQ(picture->height, box.height);
    ASSERT_EQ(picture->pixels.size(), static_cast<std::size_t>(box.width) * box.height);
    EXPECT_TRUE(ShowsTheQuadrants(*picture));
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormatAndOrientation, DecodesUpright,
    ::testing::Combine(::testing::Values(L"quadrants-o1.jpg", L"quadrants-o2.jpg",
                                         L"quadrants-o3.jpg", L"quadrants-o4.jpg",
                                         L"quadrants-o5.jpg", L"quadrants-o6.jpg",
                                         L"quadrants-o7.jpg", L"quadrants-o8.jpg", L"quadrants.gif",
                                         L"quadrants.bmp"),
                       ::testing::Values(Box{36, 60}, Box{320, 90}, Box{2, 2})),
    DecodeCaseName);

TEST_F(PictureDecoderTest, ReadsPathsBeyondTheCodePage) {
    const fs::path folder = fs::temp_directory_path() / L"orvak-wic-\u00c4\u00f1\u65e5\u672c";
    fs::create_directories(folder);
    const fs::path file = folder / L"Stra\u00dfe \u0416\u2605.jpg";
    fs::copy_file(test::MediaFixtures() / L"quadrants-o6.jpg", file,
                  fs::copy_options::overwrite_existing);
    const auto picture = DecodePicture(file, 64, 32);
    fs::remove_all(folder);
    ASSERT_TRUE(picture.has_value());
    EXPECT_TRUE(ShowsTheQuadrants(*picture));
}

// A thread that keeps WIC's objects from picture to picture, as the picture queue's workers do:
// each format goes to its own decoder however the formats follow one another, and a file that
// fails leaves the next ones whole.
TEST(KeptDecoders, DecodeEachFormatInTurnAndGoOnAfterAFailure) {
    struct Step {
        const wchar_t* file;
        bool shows;
    };
    const Step steps[] = {{L"quadrants-o6.jpg", true}, {L"quadrants.gif", true},
                          {L"truncated.jpg", false},   {L"quadrants.bmp", true},
                          {L"quadrants-o1.jpg", true}, {L"truncated.gif", false},
                          {L"quadrants.gif", true},    {L"quadrants.bmp", true}};
    std::vector<std::string> wrong;
    std::thread worker([&] {
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
            wrong.push_back("COM refused the thread");
            return;
        }
        BeginDecodingThread();
        for (const Step& step : steps) {
            const auto picture = DecodePicture(test::MediaFixtures() / step.file, 48, 30);
            const bool shows = picture && ShowsTheQuadrants(*picture);
            if (shows != step.shows) wrong.push_back(TestName(step.file));
        }
        EndDecodingThread();
        CoUninitialize();
    });
    worker.join();
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

class RefusesToDecode : public PictureDecoderTest,
                        public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(RefusesToDecode, WhatIsNoPicture) {
    EXPECT_FALSE(DecodePicture(test::MediaFixtures() / GetParam(), 40, 30).has_value());
}

INSTANTIATE_TEST_SUITE_P(UnreadableFiles, RefusesToDecode,
                         ::testing::Values(L"truncated.jpg", L"truncated.gif", L"truncated.bmp",
                                           L"empty.jpg", L"garbage.jpg", L"header-only.gif",
                                           L"no-such-file.jpg", L"."),
                         FileCaseName);

// Headers that claim far more than the decode budget allows, whatever the box: refused from the
// header alone, before WIC opens the file (Wine's JPEG decoder would decode the claimed size
// then, which for the first of them means 4 GB and a crash).
class RefusesFromTheHeader : public PictureDecoderTest,
                             public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(RefusesFromTheHeader, WhatWouldNotFitTheBudget) {
    const std::wstring path = test::MediaFixtures() / GetParam();
    EXPECT_FALSE(AdmitPicture(path, 192, 108));
    EXPECT_FALSE(DecodePicture(path, 192, 108).has_value());
}

INSTANTIATE_TEST_SUITE_P(LyingHeaders, RefusesFromTheHeader,
                         ::testing::Values(L"claims-65500.jpg", L"claims-30000-progressive.jpg",
                                           L"claims-65535.gif", L"claims-60000.bmp"),
                         FileCaseName);

// Each odd bitmap and GIF of the shared table is shown in its colour or refused, as on Linux.
TEST_F(PictureDecoderTest, OddVariantsShowOrAreRefusedAsOnTheOtherBuild) {
    const fs::path file = fs::temp_directory_path() / L"orvak-odd-picture.bin";
    for (const auto& c : test_pictures::OddPictures()) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        const auto picture = DecodePicture(file, 4, 2);
        ASSERT_EQ(picture.has_value(), c.shown) << c.name;
        if (!picture) continue;
        const Rgb want{static_cast<int>(c.colour >> 16), static_cast<int>((c.colour >> 8) & 0xff),
                       static_cast<int>(c.colour & 0xff)};
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{3, 1}}) {
            const Rgb got = PixelAt(*picture, x, y);
            EXPECT_TRUE(std::abs(got.r - want.r) < 40 && std::abs(got.g - want.g) < 40 &&
                        std::abs(got.b - want.b) < 40)
                << c.name << ": (" << got.r << ", " << got.g << ", " << got.b << ") at " << x << ","
                << y;
        }
    }
    fs::remove(file);
}

// True when this is Wine (whose ntdll has a function of its own for its version).
bool UnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

TEST_F(PictureDecoderTest, KnowsWhetherTheJpegDecoderScalesWhileItDecodes) {
    // Windows's JPEG frames offer IWICBitmapSourceTransform; Wine's decode the whole picture.
    EXPECT_EQ(WicDecoder().scales_jpeg, !UnderWine());
    EXPECT_EQ(WicDecoder().frame_bytes_per_pixel, 4);
    // Decoded at an eighth of its size a baseline JPEG of 20000 x 20000 or 200 megapixels fits
    // the budget for a tile; decoded whole it does not.
    for (const wchar_t* name : {L"claims-20000.jpg", L"claims-200mp.jpg"}) {
        SCOPED_TRACE(TestName(name));
        EXPECT_EQ(AdmitPicture(test::MediaFixtures() / name, 1920, 1080), !UnderWine());
    }
}

// A camera's progressive photo of 35 megapixels, its colours sampled 4:4:4 and 4:2:0: both
// show in a tile whether the JPEG decoder reduces while it decodes or not. One that cannot
// (Wine's) makes the whole picture first: the 4:4:4 photo then takes more than one decode's
// budget, and is given it, within what all the decodes together may take.
TEST_F(PictureDecoderTest, AProgressivePhotoOf35MegapixelsShowsWhateverItsSampling) {
    for (const wchar_t* name :
         {L"quadrants-35mp-progressive-1x1.jpg", L"quadrants-35mp-progressive-2x2.jpg"}) {
        SCOPED_TRACE(TestName(name));
        const std::wstring path = test::MediaFixtures() / name;
        const auto cost = PictureCost(path, 480, 270);
        ASSERT_TRUE(cost.has_value());
        EXPECT_LE(*cost, media::kPictureMemoryLimit);
        const auto picture = DecodePicture(path, 480, 270);
        ASSERT_TRUE(picture.has_value());
        EXPECT_TRUE(ShowsTheQuadrants(*picture));
    }
    const auto whole =
        PictureCost(test::MediaFixtures() / L"quadrants-35mp-progressive-1x1.jpg", 480, 270);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(*whole > picture::kDecodeBudget, !WicDecoder().scales_jpeg);
}

TEST_F(PictureDecoderTest, AdmitsWhatBeginsAsAPictureOfAKnownKindAndCanBeOpened) {
    struct Case {
        const wchar_t* file;
        bool admitted;
    };
    // clang-format off
    const Case cases[] = {
        {L"quadrants-o1.jpg", true}, {L"quadrants.gif", true}, {L"quadrants.bmp", true},
        // Decoding finds what is wrong with these, off the event loop.
        {L"truncated.jpg", true}, {L"truncated.bmp", true},
        {L"empty.jpg", false}, {L"garbage.jpg", false}, {L"header-only.gif", false},
        {L"no-such-file.jpg", false}, {L".", false}, {L"tone.wav", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(TestName(c.file));
        EXPECT_EQ(AdmitPicture(test::MediaFixtures() / c.file, 40, 30), c.admitted);
    }
}

TEST_F(PictureDecoderTest, RefusesAnEmptyBox) {
    const fs::path file = test::MediaFixtures() / L"quadrants-o1.jpg";
    for (const Box box : {Box{0, 30}, Box{40, 0}, Box{-1, 30}, Box{40, -5}}) {
        EXPECT_FALSE(DecodePicture(file, box.width, box.height).has_value()) << box;
    }
}

}  // namespace
}  // namespace orvak::win32
