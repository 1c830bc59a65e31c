// The window toolkit over Win32: builds the forms (form.h) and runs the message loop.
#pragma once

#include "platform/win32/win.h"

#include <map>
#include <memory>
#include <string>

#include "media/picture_queue.h"
#include "platform/toolkit.h"
#include "platform/win32/form.h"

namespace orvak::win32 {

class Win32Toolkit final : public Toolkit {
public:
    // `icon_resource`: the id of the program's icon (16 x 16 and 32 x 32) shown by the forms;
    // 0 for none. The forms' pictures are decoded by a queue of `pictures` settings, on threads
    // of its own with COM (WicPictureRunner) unless a `runner` is given.
    explicit Win32Toolkit(
        HINSTANCE instance, int icon_resource = 0,
        media::PictureQueueSettings pictures = media::DefaultPictureQueueSettings(),
        std::unique_ptr<media::PictureRunner> runner = nullptr);
    ~Win32Toolkit() override;
    Win32Toolkit(const Win32Toolkit&) = delete;
    Win32Toolkit& operator=(const Win32Toolkit&) = delete;

    std::unique_ptr<Form> CreateForm(const FormSpec& spec, FormEvents& events) override;
    int Run() override;
    // Handles every message already waiting, as Run would, and returns.
    void ProcessPendingMessages();

    // The face of fonts that the layout leaves empty: "MS Sans Serif" where the system has
    // it, else the closest sans-serif.
    const std::wstring& DefaultFace() const { return default_face_; }
    HINSTANCE instance() const { return instance_; }
    HICON large_icon() const { return large_icon_; }
    HICON small_icon() const { return small_icon_; }

    // While a modal dialog of the platform is up (a message box, the password prompt), no timer
    // handler runs: the handler that opened the dialog still runs, waiting in it, and handlers
    // run one at a time. Timers that fall due meanwhile are passed over, not stored up.
    class ModalScope {
    public:
        explicit ModalScope(Win32Toolkit& toolkit) : toolkit_(toolkit) { ++toolkit_.modal_depth_; }
        ~ModalScope() { --toolkit_.modal_depth_; }
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;

    private:
        Win32Toolkit& toolkit_;
    };
    bool modal() const { return modal_depth_ > 0; }

    // The forms report their life here.
    void FormOpened(HWND hwnd, Win32Form& form);
    void FormClosed(HWND hwnd);
    int open_forms() const { return static_cast<int>(forms_.size()); }
    // The process's picture decodes, shared by its forms.
    media::PictureQueue& pictures() { return pictures_; }
    // True once the last form has closed while Run delivers events: the loop is ending, and
    // the process with it.
    bool ending() const { return running_ && forms_.empty(); }

private:
    // Hands a key to the dialog keys of the form it was typed in (Win32Form::TranslateKey)
    // before the message is dispatched; true when the form has handled it.
    bool TranslateKey(const MSG& msg);
    void Handle(const MSG& msg);

    HINSTANCE instance_;
    HICON large_icon_ = nullptr;
    HICON small_icon_ = nullptr;
    std::wstring default_face_;
    std::map<HWND, Win32Form*> forms_;
    bool running_ = false;
    int modal_depth_ = 0;
    // Its workers start with the first load. A form's loader may outlive it.
    media::PictureQueue pictures_;
};

}  // namespace orvak::win32
