/*
 * Keeps the list of open forms and ties the Qt event loop to it: the removal of the last form ends
 * a running loop. Run does not start one after Quit or while the list is empty. The forms also
 * share the picture queue, the audio source and the pointer's count held here.
 */
#include "platform/qt/toolkit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QCursor>
#include <QScreen>

#include <algorithm>

#include "platform/qt/media/audio_player.h"
#include "platform/qt/media/picture_loader.h"
#include "platform/qt/form.h"
#include "platform/qt/music_lock.h"

namespace orvak::qt {

namespace {

// At 96 dots per inch this gives 1440 / 96 = 15, which is also the answer without a screen or with
// a density of 0.
double TwipsPerPixel(bool horizontal) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi =
        screen ? (horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY())
               : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

}  // namespace

QtToolkit::QtToolkit(SdlAudio* audio, std::string music_lock, media::PictureQueueSettings pictures,
                     std::unique_ptr<media::PictureRunner> runner)
    : audio_(audio),
      music_lock_(std::move(music_lock)),
      pictures_(std::move(pictures),
                runner ? std::move(runner) : std::make_unique<QtPictureRunner>()) {}

QtToolkit::~QtToolkit() {
    if (pointer_blank_) QGuiApplication::restoreOverrideCursor();
    // Forms that closed leave their widgets to be deleted by the event loop; let them go now.
    for (const QPointer<QWidget>& widget : kept_widgets_) delete widget.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<Form> QtToolkit::CreateForm(const FormSpec& spec, FormEvents& events) {
    return std::make_unique<forms::FormCore>(spec, events, pictures_, [&](forms::FormCore& core) {
        return std::make_unique<QtForm>(*this, spec, core);
    });
}

int QtToolkit::Run() {
    // With no form open, no closing would come to end the loop.
    if (quit_ || open_.empty()) return 0;
    running_ = true;
    const int code = QCoreApplication::exec();
    running_ = false;
    return code;
}

double QtToolkit::TwipsPerPixelX() const { return TwipsPerPixel(true); }
double QtToolkit::TwipsPerPixelY() const { return TwipsPerPixel(false); }

void QtToolkit::Quit() {
    quit_ = true;
    // Closing changes open_, so the walk goes over a copy. One closing may take other forms with
    // it, hence each pointer is looked up in open_ before use.
    const std::vector<QtForm*> forms = open_;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if (std::find(open_.begin(), open_.end(), *it) != open_.end()) (*it)->core().Close();
    QCoreApplication::exit(0);
}

// From 0, hide, hide, show gives -1, -2, -1, blank throughout; the next show reaches 0. Override
// cursors stack in Qt, so one is set or restored only when the state flips.
void QtToolkit::ShowPointer(bool show) {
    pointer_count_ += show ? 1 : -1;
    const bool blank = pointer_count_ < 0;
    if (blank == pointer_blank_) return;
    pointer_blank_ = blank;
    if (blank)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

void QtToolkit::FormOpened(QtForm* form) { open_.push_back(form); }

// True only while form is still in the list, so ask before FormClosed.
bool QtToolkit::EndsWith(const QtForm* form) const {
    return running_ && open_.size() == 1 && open_.front() == form;
}

void QtToolkit::FormClosed(QtForm* form) {
    open_.erase(std::remove(open_.begin(), open_.end(), form), open_.end());
    if (open_.empty() && running_) QCoreApplication::exit(0);
}

std::unique_ptr<AudioPlayer> QtToolkit::CreatePlayer() {
    if (!audio_) return std::make_unique<SilentPlayer>();
    if (music_lock_.empty()) return audio_->CreatePlayer();
    return std::make_unique<OneTuneAtATime>(audio_->CreatePlayer(), music_lock_);
}

}  // namespace orvak::qt
