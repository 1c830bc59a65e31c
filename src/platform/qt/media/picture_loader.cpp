#include "platform/qt/media/picture_loader.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QThreadPool>

#include <sys/stat.h>

#include <memory>
#include <utility>

#include "platform/qt/media/picture_decoder.h"

namespace orvak::qt {

PictureLoader::PictureLoader(media::PictureQueue& queue, Decoder decoder)
    : decoder_(decoder ? std::move(decoder)
                       : [](QIODevice& device, QSize box) { return DecodePicture(device, box); }),
      lane_(queue, *this) {}

std::uint64_t PictureLoader::Load(UniqueFd file, QSize box, std::uint64_t bytes, Done done) {
    // Made on the worker, taken on the event loop: the queue orders the two.
    auto picture = std::make_shared<QImage>();
    auto source = std::make_shared<UniqueFd>(std::move(file));
    std::string key = PictureKey(*source);
    return lane_.Submit({
        .key = std::move(key),
        .bytes = bytes,
        .decode =
            [decoder = decoder_, source, box, picture] {
                {
                    QFile device;
                    if (device.open(source->get(), QIODevice::ReadOnly | QIODevice::Unbuffered,
                                    QFileDevice::DontCloseHandle))
                        *picture = decoder(device, box);
                }
                source->Reset();
                return !picture->isNull();
            },
        .done = [done = std::move(done),
                 picture](bool decoded) { done(decoded ? std::move(*picture) : QImage()); },
    });
}

void PictureLoader::Wake(std::function<void()> deliver) {
    // The queue never wakes a closed loader, and a form closes before the application goes.
    if (QCoreApplication* loop = QCoreApplication::instance())
        QMetaObject::invokeMethod(loop, std::move(deliver), Qt::QueuedConnection);
}

QtPictureRunner::QtPictureRunner() : stopped_(std::make_shared<std::atomic<bool>>(false)) {}

QtPictureRunner::~QtPictureRunner() { Stop(); }

void QtPictureRunner::Decode(const std::string&, std::function<bool()> decode,
                             std::function<void(bool)> ended) {
    if (stopped_->load()) return;
    QThreadPool::globalInstance()->start(
        [decode = std::move(decode), ended = std::move(ended)]() mutable {
            bool decoded = false;
            try {
                decoded = decode();
            } catch (...) {
                decoded = false;  // a picture too large for what memory is left, say
            }
            decode = nullptr;  // what the decode held goes here, before its result
            ended(decoded);
            ended = nullptr;
        });
}

void QtPictureRunner::Stop() {
    stopped_->store(true);
    watch_.Stop();
}

std::string PictureKey(const UniqueFd& file) {
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) return {};
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
           std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace orvak::qt
