// DecodePicture on small pictures written by the test: formats, the exact box, EXIF
// orientations, and damaged files.
#include "platform/qt/media/picture_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPoint>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "made_pictures.h"
#include "odd_pictures.h"

namespace orvak::qt {
namespace {

// The decoder opens files by the bytes of their names; the tests' names are UTF-8.
QImage DecodePicture(const QString& path, QSize box) {
    return qt::DecodePicture(path.toStdString(), box);
}

const QColor kRed(220, 30, 30), kGreen(30, 200, 40), kBlue(30, 40, 220), kWhite(250, 250, 250);

// A picture of four coloured quarters: red, green on top; blue, white below.
QImage Quarters(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    painter.fillRect(0, 0, w, h, kRed);
    painter.fillRect(w, 0, size.width() - w, h, kGreen);
    painter.fillRect(0, h, w, size.height() - h, kBlue);
    painter.fillRect(w, h, size.width() - w, size.height() - h, kWhite);
    return image;
}

QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, 100));
    return bytes;
}

// The JPEG with an EXIF block after its start marker that holds only the orientation tag.
QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray exif(
        "\xFF\xE1\x00\x22"  // APP1, 34 bytes with the length field
        "Exif\x00\x00"
        "II*\x00\x08\x00\x00\x00"            // little-endian TIFF, IFD at 8
        "\x01\x00"                           // one entry
        "\x12\x01\x03\x00\x01\x00\x00\x00",  // 0x0112 orientation, SHORT, 1
        4 + 6 + 8 + 2 + 8);
    exif.append(static_cast<char>(orientation)).append(QByteArray(3, '\0'));  // the value
    exif.append(QByteArray(4, '\0'));                                         // no next IFD
    return jpeg.left(2) + exif + jpeg.mid(2);
}

// A GIF of 1 x 1 pixel with two frames: colour 0 (red), then colour 1 (blue).
QByteArray TwoFrameGif() {
    const char bytes[] =
        "GIF89a\x01\x00\x01\x00\x80\x00\x00"  // screen 1 x 1, a global table of 2 colours
        "\xFF\x00\x00\x00\x00\xFF"            // red, blue
        "\x21\xF9\x04\x00\x0A\x00\x00\x00"    // 100 ms per frame
        "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"
        "\x02\x02\x44\x01\x00"  // LZW: clear, 0, end
        "\x21\xF9\x04\x00\x0A\x00\x00\x00"
        "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"
        "\x02\x02\x4C\x01\x00"  // LZW: clear, 1, end
        "\x3B";
    return QByteArray(bytes, sizeof bytes - 1);
}

// Close enough for a colour that went through JPEG.
bool Near(QColor got, QColor want) {
    return std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40 &&
           std::abs(got.blue() - want.blue()) < 40;
}

std::string Name(QColor c) {
    return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
           std::to_string(c.blue());
}

// The colours at the middles of the picture's four quarters.
struct QuarterColours {
    QColor top_left, top_right, bottom_left, bottom_right;
};

void ExpectQuarters(const QImage& image, const QuarterColours& want) {
    const int w = image.width(), h = image.height();
    const QColor got[4] = {image.pixelColor(w / 4, h / 4), image.pixelColor(3 * w / 4, h / 4),
                           image.pixelColor(w / 4, 3 * h / 4),
                           image.pixelColor(3 * w / 4, 3 * h / 4)};
    const QColor expected[4] = {want.top_left, want.top_right, want.bottom_left, want.bottom_right};
    const char* where[4] = {"top left", "top right", "bottom left", "bottom right"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(got[i], expected[i]))
            << where[i] << ": got " << Name(got[i]) << ", want " << Name(expected[i]);
    }
}

class PictureDecoderTest : public testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir_;
};

struct FormatCase {
    const char* format;
    QSize stored;
    QSize box;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.format << " " << c.stored.width() << "x" << c.stored.height() << " into "
         << c.box.width() << "x" << c.box.height();
}

class PictureFormats : public PictureDecoderTest, public testing::WithParamInterface<FormatCase> {};

// Smaller, larger, and of other proportions than the box: the result always fills the box
// exactly, stretched, with the picture's layout kept.
TEST_P(PictureFormats, FillsTheBoxExactly) {
    const FormatCase& c = GetParam();
    const QString path = Write("picture", Encode(Quarters(c.stored), c.format));
    const QImage image = DecodePicture(path, c.box);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), c.box);
    ExpectQuarters(image, {kRed, kGreen, kBlue, kWhite});
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PictureFormats,
    testing::Values(FormatCase{"jpg", {300, 200}, {64, 64}},
                    FormatCase{"jpg", {3000, 2000}, {192, 108}},  // the reader's scaled read
                    FormatCase{"jpg", {40, 20}, {400, 300}},      // blown up
                    FormatCase{"bmp", {50, 100}, {120, 30}},
                    FormatCase{"bmp", {640, 480}, {7, 5}}));

TEST_F(PictureDecoderTest, GifGivesItsFirstFrame) {
    const QImage image = DecodePicture(Write("two frames.gif", TwoFrameGif()), {16, 12});
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(16, 12));
    EXPECT_EQ(image.pixelColor(8, 6), QColor(255, 0, 0));
}

TEST_F(PictureDecoderTest, TheFileNameEndingDoesNotDecideTheFormat) {
    const QString path = Write("really a bitmap.jpg", Encode(Quarters({40, 40}), "bmp"));
    ExpectQuarters(DecodePicture(path, {20, 20}), {kRed, kGreen, kBlue, kWhite});
}

struct OrientationCase {
    int orientation;
    QuarterColours upright;  // the stored quarters red, green / blue, white, turned upright
};

void PrintTo(const OrientationCase& c, std::ostream* out) {
    *out << "orientation " << c.orientation;
}

class ExifOrientations : public PictureDecoderTest,
                         public testing::WithParamInterface<OrientationCase> {};

// Stored 64 x 32; orientations 5 to 8 stand it up as 32 x 64. Boxes of the upright
// proportions and of the opposite ones both come out exactly box-sized and upright.
TEST_P(ExifOrientations, TurnsThePictureUpright) {
    const OrientationCase& c = GetParam();
    const QString path =
        Write("turned.jpg", WithExifOrientation(Encode(Quarters({64, 32}), "jpg"), c.orientation));
    for (const QSize box : {QSize(30, 60), QSize(60, 30)}) {
        SCOPED_TRACE(std::to_string(box.width()) + " x " + std::to_string(box.height()));
        const QImage image = DecodePicture(path, box);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), box);
        ExpectQuarters(image, c.upright);
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, ExifOrientations,
                         testing::Values(OrientationCase{1, {kRed, kGreen, kBlue, kWhite}},
                                         OrientationCase{2, {kGreen, kRed, kWhite, kBlue}},
                                         OrientationCase{3, {kWhite, kBlue, kGreen, kRed}},
                                         OrientationCase{4, {kBlue, kWhite, kRed, kGreen}},
                                         OrientationCase{5, {kRed, kBlue, kGreen, kWhite}},
                                         OrientationCase{6, {kBlue, kRed, kWhite, kGreen}},
                                         OrientationCase{7, {kWhite, kGreen, kBlue, kRed}},
                                         OrientationCase{8, {kGreen, kWhite, kRed, kBlue}}),
                         [](const auto& param_info) {
                             return "Orientation" + std::to_string(param_info.param.orientation);
                         });

// A turned picture read at its upright size keeps every pixel's detail: the scaled read is
// asked for the stored size, not stretched one way and back the other.
TEST_F(PictureDecoderTest, TurnedPictureAtItsOwnSizeKeepsItsDetail) {
    QImage stored(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            stored.setPixelColor(x, y, (x / 2) % 2 != 0 ? Qt::white : Qt::black);
        }
    }
    const QString path = Write("stripes.jpg", WithExifOrientation(Encode(stored, "jpg"), 6));
    const QImage image = DecodePicture(path, {32, 64});
    ASSERT_EQ(image.size(), QSize(32, 64));
    const QImage want = stored.transformed(QTransform().rotate(90));
    long long difference = 0;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            difference += std::abs(qGray(image.pixel(x, y)) - qGray(want.pixel(x, y)));
        }
    }
    EXPECT_LT(difference / (want.width() * want.height()), 16) << "mean grey difference";
}

TEST_F(PictureDecoderTest, DamagedOrMissingFilesGiveANullImage) {
    const QByteArray jpeg = Encode(Quarters({400, 300}), "jpg");
    const QByteArray bmp = Encode(Quarters({60, 40}), "bmp");
    const QByteArray gif = TwoFrameGif();
    const struct {
        const char* name;
        QByteArray bytes;
        // clang-format off
    } cases[] = {
        {"empty.jpg", {}},
        {"garbage.jpg", QByteArray(5000, '\x5A')},
        {"text.gif", "GIF is what this is not\n"},
        {"jpeg cut in its data.jpg", jpeg.left(jpeg.size() / 2)},
        {"jpeg cut in its header.jpg", jpeg.left(100)},
        {"jpeg without its end marker.jpg", jpeg.left(jpeg.size() - 2)},
        {"bmp cut in its pixels.bmp", bmp.left(bmp.size() / 2)},
        {"bmp header only.bmp", bmp.left(20)},
        {"gif cut in its first frame.gif", gif.left(40)},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_TRUE(DecodePicture(Write(c.name, c.bytes), {50, 50}).isNull()) << c.name;
    }
    EXPECT_TRUE(DecodePicture(dir_.filePath("not there.jpg"), {50, 50}).isNull());
    EXPECT_TRUE(DecodePicture(dir_.path(), {50, 50}).isNull()) << "a folder";
}

// Cameras and phones often leave data after the end of the picture: that is not damage.
TEST_F(PictureDecoderTest, DataAfterTheEndOfAJpegIsNotDamage) {
    const QByteArray jpeg = Encode(Quarters({400, 300}), "jpg") + QByteArray(20000, '\x11');
    ExpectQuarters(DecodePicture(Write("trailer.jpg", jpeg), {40, 30}),
                   {kRed, kGreen, kBlue, kWhite});
}

TEST_F(PictureDecoderTest, AnEmptyBoxGivesANullImage) {
    const QString path = Write("fine.bmp", Encode(Quarters({20, 20}), "bmp"));
    EXPECT_TRUE(DecodePicture(path, {0, 10}).isNull());
    EXPECT_TRUE(DecodePicture(path, {10, 0}).isNull());
    EXPECT_FALSE(DecodePicture(path, {1, 1}).isNull());
}

// --- The memory budget ----------------------------------------------------------------------

// Headers that claim more than a decode may take are refused before anything is decoded.
TEST_F(PictureDecoderTest, APictureOverTheBudgetIsRefusedFromItsHeader) {
    using namespace test_pictures;
    LimitReaderAllocations();
    EXPECT_EQ(QImageReader::allocationLimit(), 256) << "Qt's own limit agrees with the budget";
    // clang-format off
    const struct { const char* name; QByteArray bytes; } refused[] = {
        {"progressive 30000 x 30000.jpg", LyingJpeg(30000, 30000, true)},
        {"gif 65535 x 65535.gif", LyingGif(65535, 65535)},
        {"bmp 40000 x 40000.bmp", Bitmap(40000, 40000, 24, 0, QByteArray(64, '\x7F'))},
        {"rle 20000 x 20000.bmp", Bitmap(20000, 20000, 8, 1, QByteArray("\0\1", 2))},
    };
    // clang-format on
    for (const auto& c : refused) {
        const QString path = Write(c.name, c.bytes);
        EXPECT_FALSE(AdmitPicture(path.toStdString(), {192, 108}).file) << c.name;
        EXPECT_TRUE(DecodePicture(path, {192, 108}).isNull()) << c.name;
    }
    // A baseline JPEG is read at an eighth of its size for a small box: even the largest there
    // can be is within the budget.
    const QString large = Write("baseline 65535 x 65535.jpg", LyingJpeg(65535, 65535, false));
    EXPECT_TRUE(AdmitPicture(large.toStdString(), {192, 108}).file);
}

// 16384 x 12288 pixels, read straight at an eighth of that by Qt's scaled JPEG read.
TEST_F(PictureDecoderTest, A200MegapixelBaselineJpegStillShows) {
    LimitReaderAllocations();
    const QString path = Write("grey 200 MP.jpg", test_pictures::GreyJpeg(16384, 12288));
    const QImage image = DecodePicture(path, {192, 108});
    ASSERT_EQ(image.size(), QSize(192, 108));
    EXPECT_TRUE(Near(image.pixelColor(96, 54), QColor(128, 128, 128)));
}

// --- Run-length coded bitmaps ----------------------------------------------------------------

// RLE8 bitmaps of 4 x 2 with a table of red, green, blue, white; rows are coded bottom first.
QByteArray Rle8(const QByteArray& stream, int colours = 4) {
    const QByteArray table(
        "\0\0\xFF\0"
        "\0\xFF\0\0"
        "\xFF\0\0\0"
        "\xFF\xFF\xFF\0",
        16);
    return test_pictures::Bitmap(4, 2, 8, 1, stream, table.left(4 * colours));
}

// Damaged streams (an early end, a delta past the edge, indices past the table, a stream that
// just stops) draw what they draw and black elsewhere, the same every time, and Qt's reader
// never sees them.
TEST_F(PictureDecoderTest, DamagedRleBitmapsShowBlackWhereTheyDrawNothing) {
    // clang-format off
    const struct { const char* name; QByteArray stream; const char* drawn; } cases[] = {
        {"sound.bmp", QByteArray("\x04\x00\x00\x00\x02\x01\x02\x03\x00\x01", 10), "GGWW/RRRR"},
        {"early end.bmp", QByteArray("\x02\x02\x00\x01", 4), "..../BB.."},
        {"delta past the edge.bmp", QByteArray("\x01\x01\x00\x02\xC8\x00\x02\x00\x00\x01", 10), "..../G..."},
        {"past the table.bmp", QByteArray("\x00\x04\x00\x09\xFF\x03\x00\x01", 8), "..../R..W"},
        {"stops.bmp", QByteArray("\x03\x03", 2), "..../WWW."},
    };
    // clang-format on
    const auto letter = [](QColor c) {
        return c == QColor(255, 0, 0)       ? 'R'
               : c == QColor(0, 255, 0)     ? 'G'
               : c == QColor(0, 0, 255)     ? 'B'
               : c == QColor(255, 255, 255) ? 'W'
               : c == QColor(0, 0, 0)       ? '.'
                                            : '?';
    };
    for (const auto& c : cases) {
        const QString path = Write(c.name, Rle8(c.stream));
        const QImage first = DecodePicture(path, {4, 2});
        ASSERT_EQ(first.size(), QSize(4, 2)) << c.name;
        std::string drawn;
        for (int y = 0; y < 2; ++y) {
            if (y > 0) drawn += '/';
            for (int x = 0; x < 4; ++x) drawn += letter(first.pixelColor(x, y));
        }
        EXPECT_EQ(drawn, c.drawn) << c.name;
        EXPECT_EQ(DecodePicture(path, {4, 2}), first) << c.name << ": the same every time";
    }
}

// --- Odd variants, judged as the Windows build judges them -----------------------------------

// Each odd bitmap and GIF of the shared table is shown in its colour or refused, as on Windows.
TEST_F(PictureDecoderTest, OddVariantsShowOrAreRefusedAsOnTheOtherBuild) {
    LimitReaderAllocations();
    for (const auto& c : test_pictures::OddPictures()) {
        const QByteArray bytes(reinterpret_cast<const char*>(c.bytes.data()),
                               static_cast<qsizetype>(c.bytes.size()));
        const QImage image = DecodePicture(Write("odd.bin", bytes), {4, 2});
        ASSERT_EQ(!image.isNull(), c.shown) << c.name;
        if (!c.shown) continue;
        const QColor want(QRgb{c.colour});
        for (const QPoint at : {QPoint(0, 0), QPoint(3, 1)})
            EXPECT_TRUE(Near(image.pixelColor(at), want))
                << c.name << ": " << Name(image.pixelColor(at)) << " at " << at.x() << ","
                << at.y();
    }
}

// --- Any bytes, and names that are not UTF-8 -------------------------------------------------

// The decoder's way in for bytes from anywhere (a fuzzer's, say): a device of bytes.
TEST_F(PictureDecoderTest, DecodesFromADeviceAndGivesNullForAnyOtherBytes) {
    QByteArray bmp = Encode(Quarters({40, 40}), "bmp");
    QBuffer good(&bmp);
    good.open(QIODevice::ReadOnly);
    good.seek(17);  // read from its start whatever its position
    ExpectQuarters(qt::DecodePicture(good, {20, 20}), {kRed, kGreen, kBlue, kWhite});
    for (QByteArray bytes : {QByteArray(), QByteArray("BM"), QByteArray(3000, '\xFF'),
                             QByteArray("\xFF\xD8\xFF\xC0\x00\x11", 6)}) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_TRUE(qt::DecodePicture(buffer, {20, 20}).isNull());
    }
    QBuffer closed(&bmp);
    EXPECT_TRUE(qt::DecodePicture(closed, {20, 20}).isNull()) << "a device not open for reading";
}

TEST_F(PictureDecoderTest, AFileWhoseNameIsNotUtf8OpensByItsBytes) {
    const std::string name = dir_.path().toStdString() + "/caf\xe9 latin-1.bmp";
    const QByteArray bmp = Encode(Quarters({40, 40}), "bmp");
    {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bmp.constData(), 1, static_cast<std::size_t>(bmp.size()), f);
        std::fclose(f);
    }
    ExpectQuarters(qt::DecodePicture(name, {20, 20}), {kRed, kGreen, kBlue, kWhite});
}

}  // namespace
}  // namespace orvak::qt
