#include "platform/qt/media/picture_decoder.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <optional>

#include "media/bmp_rle.h"
#include "media/picture_header.h"
#include "platform/qt/media/unique_fd.h"

namespace orvak::qt {

namespace {

// Qt's readers make 32-bit frames and read a baseline JPEG at a reduced size when asked to.
constexpr picture::Decoder kQtReaders{.scales_jpeg = true, .frame_bytes_per_pixel = 4};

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

// EXIF orientations 5 to 8 turn the picture a quarter: the stored width becomes the height.
bool TurnsAQuarter(QImageIOHandler::Transformations transformation) {
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

// Qt's BMP reader draws a bitmap whose pixel rows stop short (in one read of all the rows, so
// the data never seems read past its end): compare the length with the rows that the header
// promises. Only uncompressed bitmaps have rows of a known length.
bool BitmapCutShort(const picture::Header& header, std::span<const std::uint8_t> head,
                    qint64 size) {
    constexpr std::uint32_t kRgb = 0, kBitFields = 3;
    if (header.compression != kRgb && header.compression != kBitFields) return false;
    if (head.size() < 14) return true;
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

// Only as much of the file as its stream can use is read.
QImage DecodeRle(QIODevice& device, std::span<const std::uint8_t> head,
                 const picture::Header& header, QSize box) {
    if (!picture::RleBitmapHeader(head)) return {};
    // QIODevice::read sets aside all it is asked for before it reads: never ask for more than
    // the file holds (a lying header asks for gigabytes).
    const auto wanted = std::min<std::uint64_t>(picture::RleBitmapBytes(head, header), INT32_MAX);
    const qint64 limit = std::min(static_cast<qint64>(wanted), std::max<qint64>(0, device.size()));
    if (!device.seek(0)) return {};
    const QByteArray bytes = device.read(limit);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    QImage image(static_cast<int>(header.width), static_cast<int>(header.height),
                 QImage::Format_RGB32);
    if (image.isNull() || image.bytesPerLine() != image.width() * 4) return {};
    const std::span<std::uint32_t> pixels(reinterpret_cast<std::uint32_t*>(image.bits()),
                                          std::size_t(header.width) * header.height);
    if (!picture::DrawRleBitmap({data, static_cast<std::size_t>(bytes.size())}, pixels)) return {};
    return Stretched(std::move(image), box);
}

}  // namespace

int AllocationLimitMiB() { return static_cast<int>(picture::kDecodeBudget >> 20); }

void LimitReaderAllocations() { QImageReader::setAllocationLimit(AllocationLimitMiB()); }

bool WorthDecoding(std::span<const std::uint8_t> head, QSize box) {
    const std::optional<picture::Header> header = picture::ReadHeader(head);
    return header && picture::WithinBudget(*header, std::max(1, box.width()),
                                           std::max(1, box.height()), kQtReaders);
}

std::optional<std::uint64_t> DecodeCost(std::span<const std::uint8_t> head, QSize box) {
    if (!WorthDecoding(head, box)) return std::nullopt;
    return picture::DecodeBytes(*picture::ReadHeader(head), std::max(1, box.width()),
                                std::max(1, box.height()), kQtReaders);
}

std::vector<std::uint8_t> ReadHead(QIODevice& device) {
    std::vector<std::uint8_t> head;
    if (!device.seek(0)) return head;
    head.resize(kHeaderBytes);
    const qint64 got = device.read(reinterpret_cast<char*>(head.data()), qint64{kHeaderBytes});
    head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    device.seek(0);
    return head;
}

QImage DecodePicture(QIODevice& device, QSize box) {
    if (box.isEmpty() || !device.isReadable()) return {};
    const std::vector<std::uint8_t> head = ReadHead(device);
    if (!WorthDecoding(head, box)) return {};
    const picture::Header header = *picture::ReadHeader(head);
    if (header.format == picture::Format::Bmp) {
        if (header.compression == 1 || header.compression == 2)
            return DecodeRle(device, head, header, box);
        if (BitmapCutShort(header, head, device.size())) return {};
    }

    WatchedDevice file(device);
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
