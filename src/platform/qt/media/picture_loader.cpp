/*
 * Runs picture decodes on Qt's global thread pool and carries their results back to the
 * application's event loop. MakePictureJob binds an open file, a box and the caller's functions
 * into one job: measure reads through the shared descriptor, decode fills a shared image and
 * closes the file, and show takes the image out. The calls must come in that order, since decode
 * leaves no file to measure and show leaves no image.
 */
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

QtPictureRunner::QtPictureRunner() : stopped_(std::make_shared<std::atomic<bool>>(false)) {}

QtPictureRunner::~QtPictureRunner() { Stop(); }

void QtPictureRunner::Run(media::PictureWork, const std::string&, std::function<bool()> work,
                          std::function<void(bool)> ended) {
    // After Stop, both work and ended are dropped uncalled.
    if (stopped_->load()) return;
    QThreadPool::globalInstance()->start(
        [work = std::move(work), ended = std::move(ended)]() mutable {
            bool done = false;
            // An exception must not leave a task of Qt's pool, so a throw becomes false and ended
            // still gets its call.
            try {
                done = work();
            } catch (...) {
                done = false;  // a picture too large for what memory is left, say
            }
            work = nullptr;  // what the work held goes here, before its result
            ended(done);
            ended = nullptr;
        });
}

void QtPictureRunner::Stop() {
    stopped_->store(true);
    watch_.Stop();
}

void QueuedWaker::Wake(std::function<void()> deliver) {
    // The queue never wakes a closed lane, and a form closes before the application goes.
    if (QCoreApplication* loop = QCoreApplication::instance())
        QMetaObject::invokeMethod(loop, std::move(deliver), Qt::QueuedConnection);
}

forms::PictureJob MakePictureJob(UniqueFd file, QSize box, std::function<void(QImage)> show,
                                 PictureDecoder decoder, PictureMeasure measure) {
    if (!decoder)
        decoder = [](QIODevice& device, QSize size) { return DecodePicture(device, size); };
    if (!measure) measure = [](const UniqueFd& fd, QSize size) { return PictureCost(fd, size); };
    // Made by the decode, taken by the show: the queue orders the two.
    auto picture = std::make_shared<QImage>();
    // Shared because std::function needs copyable captures and UniqueFd only moves.
    auto source = std::make_shared<UniqueFd>(std::move(file));
    std::string key = PictureKey(*source);
    return forms::PictureJob{
        .key = std::move(key),
        .measure = [measure = std::move(measure), source, box] { return measure(*source, box); },
        .decode =
            [decoder = std::move(decoder), source, box, picture] {
                {
                    // DontCloseHandle leaves the closing to source, and the inner block ends the
                    // QFile before Reset closes its descriptor.
                    QFile device;
                    if (device.open(source->get(), QIODevice::ReadOnly | QIODevice::Unbuffered,
                                    QFileDevice::DontCloseHandle))
                        *picture = decoder(device, box);
                }
                source->Reset();
                return !picture->isNull();
            },
        .show = [show = std::move(show), picture] { show(std::move(*picture)); },
    };
}

// Device 5, inode 77, 5120 bytes, changed 40 ns after second 9 gives "5:77:5120:9.40". Empty when
// fstat fails.
std::string PictureKey(const UniqueFd& file) {
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) return {};
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
           std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace orvak::qt
