// The window toolkit of the Linux build: Qt Widgets forms built from layout tables.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "media/picture_queue.h"
#include "platform/toolkit.h"

namespace orvak::qt {

class SdlAudio;
class QtForm;

class QtToolkit final : public Toolkit {
public:
    // `audio` makes the forms' players; without it they play nothing. It must outlive this.
    // With a `music_lock` file each player plays only while it holds that lock (music_lock.h).
    // The forms' pictures are decoded by a queue of `pictures` settings, on Qt's thread pool
    // (QtPictureRunner) unless a `runner` is given.
    explicit QtToolkit(SdlAudio* audio, std::string music_lock = {},
                       media::PictureQueueSettings pictures = media::DefaultPictureQueueSettings(),
                       std::unique_ptr<media::PictureRunner> runner = nullptr);
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    std::unique_ptr<Form> CreateForm(const FormSpec& spec, FormEvents& events) override;
    // The Qt event loop until the last open form has closed; 0 at once when none is open or
    // Quit was asked for.
    int Run() override;

    // Twips per pixel of the primary screen: 1440 / its logical dots per inch.
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;

    // Closes every open form, newest first (each gets its Unload), and leaves the event loop,
    // however deeply it is nested. Run returns 0 at once from then on.
    void Quit();

    // The pointer's display count: the pointer is blank over the program's windows while it is
    // below 0.
    void ShowPointer(bool show);
    int PointerCount() const { return pointer_count_; }

    // While a modal dialog of the platform is open (a message box), timers do not fire: the
    // handler that opened it is still running.
    class ModalScope {
    public:
        explicit ModalScope(QtToolkit& toolkit) : toolkit_(toolkit) { ++toolkit_.modal_depth_; }
        ~ModalScope() { --toolkit_.modal_depth_; }
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;

    private:
        QtToolkit& toolkit_;
    };
    bool InModal() const { return modal_depth_ > 0; }

    // The forms that are open, oldest first.
    const std::vector<QtForm*>& OpenForms() const { return open_; }

    // Used by the forms.
    void FormOpened(QtForm* form);
    void FormClosed(QtForm* form);
    std::unique_ptr<AudioPlayer> CreatePlayer();
    // The process's picture decodes, shared by its forms.
    media::PictureQueue& pictures() { return pictures_; }
    // Whether closing `form` ends the running event loop: it is the last open form.
    bool EndsWith(const QtForm* form) const;
    // The widget of the form whose closing ends the loop, hidden: deleted when the toolkit goes
    // (in tests), not by the loop on its way out, so that the program ends at once.
    void KeepUntilExit(QWidget* widget) { kept_widgets_.emplace_back(widget); }

private:
    SdlAudio* audio_;
    std::string music_lock_;
    std::vector<QtForm*> open_;
    bool running_ = false;
    bool quit_ = false;
    int pointer_count_ = 0;
    bool pointer_blank_ = false;
    int modal_depth_ = 0;
    // Its workers start with the first load. A form's loader may outlive it.
    media::PictureQueue pictures_;
    std::vector<QPointer<QWidget>> kept_widgets_;
};

}  // namespace orvak::qt
