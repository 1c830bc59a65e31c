/*
 * Builds a handful of picture files, most with headers claiming far more pixels than their data
 * holds, and writes them into one folder. A table pairs each path and description with bytes made
 * in memory; one loop then writes the bytes and collects the path and description for the caller.
 */
#include "hostile_files.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <fstream>

#include "made_pictures.h"

namespace orvak::e2e {

namespace {

// Replaces a file of the same name. The folder must already exist, since ofstream creates none.
void Write(const std::filesystem::path& path, const QByteArray& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

// A real progressive JPEG whose frame header is made to claim `width` x `height`: libjpeg
// allocates the whole picture's coefficients before it reads a scan.
QByteArray ProgressiveBomb(int width, int height) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    // The scan starts past the two-byte start of image, and its bound keeps the farthest write, at
    // i + 8, inside the array.
    for (qsizetype i = 2; i + 9 < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) == 0xFF &&
            static_cast<unsigned char>(bytes[i + 1]) == 0xC2) {
            // After the marker FF C2 come two bytes of length and one of precision, then height
            // before width, high byte first: 30000 is 0x7530, stored as 75 30.
            bytes[i + 5] = static_cast<char>(height >> 8), bytes[i + 6] = static_cast<char>(height);
            bytes[i + 7] = static_cast<char>(width >> 8), bytes[i + 8] = static_cast<char>(width);
            break;
        }
    }
    return bytes;
}

}  // namespace

std::vector<HostileFile> MakeHostileFiles(const std::filesystem::path& dir) {
    using namespace test_pictures;
    // The explicit length matters: read as a C string, the literal would end at its leading zero.
    // In RLE8, 00 01 ends the bitmap.
    const QByteArray rle_end("\x00\x01", 2);
    // clang-format off
    const std::vector<std::pair<HostileFile, QByteArray>> files = {
        {{dir / "bomb progressive 30000.jpg", "progressive JPEG claiming 30000 x 30000 (refused)"},
         ProgressiveBomb(30000, 30000)},
        {{dir / "lying baseline 65500.jpg", "baseline JPEG header, 65500 x 65500 (in budget)"},
         LyingJpeg(65500, 65500, false)},
        {{dir / "lying baseline 60000.jpg", "baseline JPEG header, 60000 x 60000 (in budget)"},
         LyingJpeg(60000, 60000, false)},
        {{dir / "lying gif 65535.gif", "GIF header, 65535 x 65535 (refused)"},
         LyingGif(65535, 65535)},
        {{dir / "lying bitmap 40000.bmp", "24-bit BMP header, 40000 x 40000 (refused)"},
         Bitmap(40000, 40000, 24, 0, QByteArray(64, '\x7F'))},
        {{dir / "lying rle 8000.bmp", "RLE8 BMP, 8000 x 8000, empty stream (in budget)"},
         Bitmap(8000, 8000, 8, 1, rle_end, QByteArray(1024, '\x40'))},
        {{dir / "grey 200 MP.jpg", "a real 16384 x 12288 baseline JPEG (shows)"},
         GreyJpeg(16384, 12288)},
    };
    // clang-format on
    std::vector<HostileFile> made;
    for (const auto& [file, bytes] : files) {
        Write(file.path, bytes);
        made.push_back(file);
    }
    return made;
}

}  // namespace orvak::e2e
