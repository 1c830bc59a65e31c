#include "platform/qt/media/picture_loader.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#include <atomic>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/qt/media/picture_decoder.h"

namespace orvak::qt {

struct PictureLoader::Shared {
    struct Job {
        UniqueFd file;
        QSize box;
        Done done;  // only ever called, and its target only touched, on the event loop
    };
    Decoder decoder;
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Job> waiting;
    std::atomic<bool> closed{false};

    static void Work(const std::shared_ptr<Shared>& self) { self->Run(self); }

    void Run(const std::shared_ptr<Shared>& self) {
        for (;;) {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return closed || waiting.has_value(); });
            if (closed) return;
            Job job = std::move(*waiting);
            waiting.reset();
            lock.unlock();

            QImage picture;
            {
                QFile file;
                if (file.open(job.file.get(), QIODevice::ReadOnly | QIODevice::Unbuffered,
                              QFileDevice::DontCloseHandle))
                    picture = decoder(file, job.box);
            }
            job.file.Reset();
            QCoreApplication* loop = QCoreApplication::instance();
            if (closed || !loop) continue;
            // Whether the loader has closed meanwhile is asked on the event loop, where it
            // closes.
            QMetaObject::invokeMethod(
                loop,
                [self, done = std::move(job.done), picture = std::move(picture)]() mutable {
                    if (!self->closed) done(std::move(picture));
                },
                Qt::QueuedConnection);
        }
    }
};

PictureLoader::PictureLoader(std::function<void(std::thread)> retire, Decoder decoder)
    : shared_(std::make_shared<Shared>()), retire_(std::move(retire)) {
    shared_->decoder = decoder ? std::move(decoder) : [](QIODevice& device, QSize box) {
        return DecodePicture(device, box);
    };
}

PictureLoader::~PictureLoader() { Close(); }

void PictureLoader::Load(UniqueFd file, QSize box, Done done, Dropped dropped) {
    if (shared_->closed) return;
    std::optional<Shared::Job> replaced;
    {
        const std::lock_guard lock(shared_->mutex);
        replaced =
            std::exchange(shared_->waiting, Shared::Job{std::move(file), box, std::move(done)});
        // The replaced load's callbacks are the event loop's: they go outside the lock.
    }
    shared_->wake.notify_one();
    if (!worker_.joinable()) worker_ = std::thread([shared = shared_] { Shared::Work(shared); });
    Dropped previous = std::exchange(waiting_dropped_, std::move(dropped));
    if (replaced && previous) previous();
}

void PictureLoader::Close() {
    if (shared_->closed.exchange(true)) return;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->waiting.reset();
    }
    shared_->wake.notify_all();
    waiting_dropped_ = nullptr;
    if (worker_.joinable()) {
        if (retire_)
            retire_(std::move(worker_));
        else
            worker_.detach();
    }
}

}  // namespace orvak::qt
