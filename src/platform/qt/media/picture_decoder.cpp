#include "platform/qt/media/picture_decoder.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>
#include <QImageIOHandler>
#include <QImageReader>

namespace orvak::qt {

namespace {

// The picture file, read without QIODevice's own buffer so that every read of the image
// handler reaches readData. It remembers whether the handler asked for bytes at the end of the
// file: a decoder that wants more than the file holds has met a truncated picture. Qt's JPEG
// and GIF readers otherwise hand back such a picture half drawn (the JPEG reader fills the rest
// with grey) and only print a warning.
class WatchedFile final : public QFile {
public:
    using QFile::QFile;
    bool ReadPastEnd() const { return read_past_end_; }
    void Arm() { armed_ = true; }

protected:
    qint64 readData(char* data, qint64 max_size) override {
        const qint64 got = QFile::readData(data, max_size);
        if (armed_ && max_size > 0 && got == 0) read_past_end_ = true;
        return got;
    }

private:
    bool armed_ = false;
    bool read_past_end_ = false;
};

// EXIF orientations 5 to 8 turn the picture a quarter: the stored width becomes the height.
bool TurnsAQuarter(QImageIOHandler::Transformations transformation) {
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

// Qt's BMP reader draws a bitmap whose pixel rows stop short (in one read of all the rows, so
// the file never seems read past its end): compare the file's length with the rows that its
// header promises. Only uncompressed bitmaps have rows of a known length.
bool BitmapCutShort(QFile& file) {
    const qint64 at = file.pos();
    if (!file.seek(0)) return false;
    const QByteArray header = file.read(34);
    file.seek(at);
    if (header.size() < 34) return false;  // the reader refuses such a file itself
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    const quint32 pixels_at = qFromLittleEndian<quint32>(bytes + 10);
    const qint64 width = qFromLittleEndian<qint32>(bytes + 18);
    const qint64 height = qFromLittleEndian<qint32>(bytes + 22);
    const quint16 bits = qFromLittleEndian<quint16>(bytes + 28);
    const quint32 compression = qFromLittleEndian<quint32>(bytes + 30);
    constexpr quint32 kRgb = 0, kBitFields = 3;
    if (compression != kRgb && compression != kBitFields) return false;
    const qint64 row = (width * bits + 31) / 32 * 4;
    return file.size() < pixels_at + row * (height < 0 ? -height : height);
}

}  // namespace

QImage DecodePicture(const QString& path, QSize box) {
    if (box.isEmpty()) return {};
    WatchedFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};

    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // The stored (unrotated) size; asking for it also reads the EXIF orientation.
    if (!reader.size().isValid() && !reader.canRead()) return {};
    // The scaled read happens before the turn, so ask for the box as the picture is stored.
    const QSize stored_box = TurnsAQuarter(reader.transformation()) ? box.transposed() : box;
    reader.setScaledSize(stored_box);
    if (reader.format() == "bmp" && BitmapCutShort(file)) return {};

    file.Arm();
    QImage picture = reader.read();
    if (picture.isNull() || file.ReadPastEnd()) return {};
    if (picture.size() != box) {
        picture = picture.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return picture;
}

}  // namespace orvak::qt
