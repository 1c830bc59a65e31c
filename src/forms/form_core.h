// The one implementation of Form (platform/form.h), above every backend: the control table, the
// focus order and the dialog keys, the option group, the double-click, each image's loads, the
// timers' intervals, the players' end and the close order. What only a platform can do it asks
// of its NativeForm (native_form.h); what the user does, the native form reports to it here.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/control_table.h"
#include "forms/native_form.h"
#include "media/picture_queue.h"
#include "platform/form.h"
#include "platform/form_rules.h"
#include "platform/layout.h"

namespace orvak::forms {

class CoreControl;

class FormCore final : public Form {
public:
    // Makes the form's native form with `make_native` (which may keep the core to report to),
    // then the native control of every row, and starts the table's timers. Its images' pictures
    // go to `pictures`, which outlives the form; events go to `events`, which outlives it too.
    FormCore(const FormSpec& spec, FormEvents& events, media::PictureQueue& pictures,
             const std::function<std::unique_ptr<NativeForm>(FormCore&)>& make_native);
    // Without Unload when still open: the program has let go of the form.
    ~FormCore() override;
    FormCore(const FormCore&) = delete;
    FormCore& operator=(const FormCore&) = delete;

    Label& label(std::string_view name) override;
    Button& button(std::string_view name) override;
    OptionButton& option(std::string_view name) override;
    ListControl& list(std::string_view name) override;
    using Form::image;
    Image& image(std::string_view name, int index) override;
    Shape& shape(std::string_view name) override;
    FileList& file_list(std::string_view name) override;
    AudioPlayer& player(std::string_view name) override;
    Timer& timer(std::string_view name) override;

    void SetCaption(std::string_view caption) override;
    void Show() override;
    void Activate() override;
    void SetWindowState(WindowState state) override;
    void SetOuterBounds(const PixelRect& bounds) override;
    void MakeTopmost() override;
    void EmbedInto(WindowHandle parent, int width, int height) override;
    double ClientWidth() override;
    double ClientHeight() override;
    WindowHandle Handle() override;
    void Close() override;
    bool IsOpen() override { return open_; }

    // --- for the native form ------------------------------------------------------------------
    const FormSpec& spec() const { return spec_; }
    NativeForm& native() { return *native_; }
    // The user's actions, as the native layer hears them. A click of a control: a press and
    // release over it, or a list's selection changed by the user (mouse or keys); an option
    // button clicked is chosen first. The second press of a double-click, released over the
    // control: a DblClick where the control answers one (form_rules::AnswersDoubleClick), else
    // a second click.
    void UserClicked(Row row);
    void UserDoubleClicked(Row row);
    // A key of a dialog over the form (the show window's keys are plain events): what the
    // form's rules make of it; false when they make nothing of it, and the native control may
    // take it itself.
    bool DialogKeyPressed(DialogKey key);
    void TimerFired(Row row);
    // The window manager's close (its close button, Alt+F4): a fixed dialog closes only
    // through its own buttons; any other form closes.
    void CloseAsked();
    // An event as it is, while the form is open: the keys, the mouse and the clicks of the form
    // itself; `row` names the control it came over, if any.
    void Deliver(EventKind kind, std::optional<Row> row = std::nullopt, double x = 0, double y = 0);
    // The results of the form's picture loads whose turn has come, for a native form whose
    // PictureWaker posts a message rather than queueing the call it is given.
    void DeliverPictures() { lane_.Deliver(); }
    // The rules' view of the controls now, in the table's order, and where the focus goes when
    // the form opens.
    std::vector<form_rules::ControlState> States();
    std::optional<Row> FirstFocus();
    media::PictureLane& pictures() { return lane_; }

private:
    // The control of `name` for the accessor of kind `asked`.
    CoreControl& Find(std::string_view name, int index, ControlKind asked);
    void Choose(Row row);
    void Press(std::optional<Row> button);
    // Lets go of the controls and the native form: after the Unload, or without one.
    void Shut();

    const FormSpec& spec_;
    FormEvents& events_;
    std::unique_ptr<NativeForm> native_;
    std::vector<std::unique_ptr<CoreControl>> controls_;  // by row
    ControlTable<CoreControl> table_;
    media::PictureLane lane_;  // after native_: it goes first, before the waker it uses
    bool open_ = true;
    bool closing_ = false;
    bool shown_once_ = false;
};

// The form core of a form a toolkit made.
FormCore& CoreOf(Form& form);

}  // namespace orvak::forms
