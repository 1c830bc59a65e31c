// The Linux build's picture decoder on any file: it gives a picture of exactly the box, or none.
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>

#include "fuzz_support.h"
#include "platform/qt/media/picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Qt's image format plugins are found through the application object.
    static int argc = 1;
    static char name[] = "picture_decoder_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool limited = (orvak::qt::LimitReaderAllocations(), true);
    (void)limited;

    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    if (!device.open(QIODevice::ReadOnly)) return 0;
    const QSize box(24, 18);
    const QImage picture = orvak::qt::DecodePicture(device, box);
    orvak::fuzz::Require(picture.isNull() || picture.size() == box, "a picture of the box");
    return 0;
}
