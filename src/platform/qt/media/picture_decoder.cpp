#include "platform/qt/media/picture_decoder.h"

#include <QFile>
#include <QIODevice>
#include <QImageIOHandler>
#include <QImageReader>
#include <QThread>

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "media/bmp_rle.h"
#include "media/jpeg_pieces.h"
#include "media/picture_header.h"
#include "platform/qt/media/unique_fd.h"

namespace orvak::qt {

namespace {

// Qt's readers make 32-bit frames and read a baseline JPEG at a reduced size when asked to.
constexpr picture::Decoder kQtReaders{.scales_jpeg = true, .frame_bytes_per_pixel = 4};

// The free memory at the top of the heap that the allocator keeps for the next decodes before
// it gives it back, and the size from which it maps a block of its own.
constexpr int kKeptFreeBytes = 32 << 20;

// What one decode frees the next reuses, whichever thread it runs on, and what no decode reuses
// goes back to the system. glibc's allocator otherwise gives each thread that allocates a heap
// of its own, and raises the size from which it maps a block of its own to the largest block
// freed so far (up to 32 MiB) and what it keeps free before it gives memory back to twice that:
// a long show would hold the worst moments of each decoding thread for good. Here all the
// threads share one heap, whose free top is given back beyond kKeptFreeBytes, and a block of
// that size or more (a large bitmap's frame, a progressive photo's coefficients) is a mapping of
// its own, unmapped when freed; the frames of a full-screen tile (some megabytes each) stay in
// the heap, reused without faulting in fresh pages. Set as the program starts: the allocator
// settles how many heaps its threads share when a thread first needs one, and the program has
// threads (Qt's) before its first window.
[[gnu::constructor]] void ShareOneHeapBetweenTheDecodes() {
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, kKeptFreeBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
}

// The picture, read through without a buffer of its own so that every read of the image handler
// reaches readData. It remembers whether the handler asked for bytes at the end of the data: a
// decoder that wants more than the file holds has met a truncated picture. Qt's JPEG and GIF
// readers otherwise hand back such a picture half drawn (the JPEG reader fills the rest with
// grey) and only print a warning.
class WatchedDevice final : public QIODevice {
public:
    explicit WatchedDevice(QIODevice& inner) : inner_(inner) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool ReadPastEnd() const { return read_past_end_; }
    void Arm() { armed_ = true; }

    bool isSequential() const override { return inner_.isSequential(); }
    qint64 size() const override { return inner_.size(); }
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && inner_.seek(pos); }

protected:
    qint64 readData(char* data, qint64 max_size) override {
        const qint64 got = inner_.read(data, max_size);
        if (armed_ && max_size > 0 && got == 0) read_past_end_ = true;
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& inner_;
    bool armed_ = false;
    bool read_past_end_ = false;
};

// The file as the pieces of it given (picture::JpegPieces), one after another, read where they
// lie: the reader sees a JPEG without the metadata it would keep and the show never uses.
class PiecesDevice final : public QIODevice {
public:
    PiecesDevice(QIODevice& inner, const std::vector<picture::ByteRange>& pieces)
        : inner_(inner), pieces_(pieces) {
        for (const picture::ByteRange& piece : pieces_) ends_.push_back(size_ += piece.length);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return static_cast<qint64>(size_); }

protected:
    qint64 readData(char* data, qint64 max_size) override {
        qint64 got = 0;
        auto at = static_cast<std::uint64_t>(pos());
        while (got < max_size && at < size_) {
            const auto i = static_cast<std::size_t>(
                std::upper_bound(ends_.begin(), ends_.end(), at) - ends_.begin());
            const std::uint64_t into = at - (ends_[i] - pieces_[i].length);
            const qint64 want =
                std::min<qint64>(max_size - got, static_cast<qint64>(ends_[i] - at));
            if (!inner_.seek(static_cast<qint64>(pieces_[i].offset + into))) break;
            const qint64 n = inner_.read(data + got, want);
            if (n <= 0) break;
            got += n;
            at += static_cast<std::uint64_t>(n);
        }
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& inner_;
    const std::vector<picture::ByteRange>& pieces_;
    std::vector<std::uint64_t> ends_;  // where each piece ends, counted through the pieces
    std::uint64_t size_ = 0;
};

// EXIF orientations 5 to 8 turn the picture a quarter: the stored width becomes the height.
bool TurnsAQuarter(QImageIOHandler::Transformations transformation) {
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

// Qt's BMP reader draws a bitmap whose pixel rows stop short (in one read of all the rows, so
// the data never seems read past its end): compare the length with the rows that the header
// promises. Only uncompressed bitmaps have rows of a known length.
bool BitmapCutShort(const picture::Header& header, picture::ByteSource& file, qint64 size) {
    constexpr std::uint32_t kRgb = 0, kBitFields = 3;
    if (header.compression != kRgb && header.compression != kBitFields) return false;
    std::uint8_t head[14];
    if (file.ReadAt(0, head) < sizeof head) return true;
    const qint64 pixels_at = picture::detail::Little32(head, 10);
    const qint64 row = (qint64{header.width} * header.bits_per_pixel + 31) / 32 * 4;
    const qint64 available = size - pixels_at;
    if (available < 0) return true;
    // The rows the header promises do not fit: row x height > available, without the product
    // (a lying header's sizes overflow it).
    return row > 0 && available / row < qint64{header.height};
}

QImage Stretched(QImage picture, QSize box) {
    if (picture.isNull() || picture.size() == box) return picture;
    return picture.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Drawn here from the stream, read in pieces: the pixels are all that the decode holds.
QImage DecodeRle(picture::ByteSource& file, const picture::Header& header, QSize box) {
    if (!picture::RleBitmapHeader(file)) return {};
    QImage image(static_cast<int>(header.width), static_cast<int>(header.height),
                 QImage::Format_RGB32);
    if (image.isNull() || image.bytesPerLine() != image.width() * 4) return {};
    const std::span<std::uint32_t> pixels(reinterpret_cast<std::uint32_t*>(image.bits()),
                                          std::size_t(header.width) * header.height);
    if (!picture::DrawRleBitmap(file, pixels)) return {};
    return Stretched(std::move(image), box);
}

// A device's bytes read where they lie (a seek, then a read); the device is left wherever the
// last read ended.
class DeviceSource final : public picture::ByteSource {
public:
    explicit DeviceSource(QIODevice& device) : device_(device) {}

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        if (offset > static_cast<std::uint64_t>(INT64_MAX) ||
            !device_.seek(static_cast<qint64>(offset)))
            return 0;
        std::size_t got = 0;
        while (got < into.size()) {
            const qint64 n = device_.read(reinterpret_cast<char*>(into.data() + got),
                                          static_cast<qint64>(into.size() - got));
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        return got;
    }
    std::uint64_t Size() override {
        return static_cast<std::uint64_t>(std::max<qint64>(0, device_.size()));
    }

private:
    QIODevice& device_;
};

// The most memory the decode of the file for `box` takes, from its header; nullopt when the
// header is refused.
std::optional<std::uint64_t> DecodeCost(picture::ByteSource& file, QSize box) {
    const std::optional<picture::Header> header = picture::ReadHeader(file);
    const int width = std::max(1, box.width()), height = std::max(1, box.height());
    if (!header || !picture::WithinBudget(*header, width, height, kQtReaders)) return std::nullopt;
    return picture::DecodeBytes(*header, width, height, kQtReaders);
}

}  // namespace

void LimitReaderAllocations() {
    QImageReader::setAllocationLimit(static_cast<int>(picture::kDecodeBudget >> 20));
}

AdmittedPicture AdmitPicture(std::string_view path, QSize box) {
    AdmittedPicture admitted{OpenRegularFile(path)};
    if (!admitted.file) return {};
    const std::optional<std::uint64_t> bytes = PictureCost(admitted.file, box);
    if (!bytes) return {};
    admitted.bytes = *bytes;
    return admitted;
}

std::optional<std::uint64_t> PictureCost(const UniqueFd& file, QSize box) {
    FdSource header(file);
    return DecodeCost(header, box);
}

QImage DecodePicture(QIODevice& device, QSize box) {
    if (box.isEmpty() || !device.isReadable() || device.isSequential()) return {};
    DeviceSource source(device);
    const std::optional<picture::Header> read = picture::ReadHeader(source);
    if (!read || !picture::WithinBudget(*read, box.width(), box.height(), kQtReaders)) return {};
    const picture::Header& header = *read;
    if (picture::TooManyScans(source, header) || picture::GifFramesOverBudget(source, header))
        return {};
    if (header.format == picture::Format::Bmp) {
        if (header.compression == 1 || header.compression == 2)
            return DecodeRle(source, header, box);
        if (BitmapCutShort(header, source, device.size())) return {};
    }
    // A JPEG goes to the reader without the metadata that it would keep (slowly, for a file of
    // very many segments) and the show never uses.
    const auto pieces = picture::JpegPieces(source, header);
    if (!pieces || !device.seek(0)) return {};

    PiecesDevice pieced(device, *pieces);
    WatchedDevice file(pieced);
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // The stored (unrotated) size; asking for it also reads the EXIF orientation.
    if (!reader.size().isValid() && !reader.canRead()) return {};
    // The scaled read happens before the turn, so ask for the box as the picture is stored.
    reader.setScaledSize(TurnsAQuarter(reader.transformation()) ? box.transposed() : box);
    file.Arm();
    QImage picture = reader.read();
    if (picture.isNull() || file.ReadPastEnd()) return {};
    return Stretched(std::move(picture), box);
}

QImage DecodePicture(std::string_view path, QSize box) {
    const UniqueFd fd = OpenRegularFile(path);
    if (!fd) return {};
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly | QIODevice::Unbuffered,
                   QFileDevice::DontCloseHandle))
        return {};
    return DecodePicture(file, box);
}

}  // namespace orvak::qt
