#include "forms/form_core.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvak::forms {

// --- the controls -----------------------------------------------------------------------------

// What every control of the core is: its row of the table, over its native control.
class CoreControl {
public:
    CoreControl(FormCore& form, Row row) : form_(form), row_(row) {}
    virtual ~CoreControl() = default;
    CoreControl(const CoreControl&) = delete;
    CoreControl& operator=(const CoreControl&) = delete;
    // The form is closing, after its Unload: what plays or counts stops, what is on its way is
    // for nobody.
    virtual void Closing() {}

protected:
    NativeForm& native() { return form_.native(); }
    FormCore& form_;
    const Row row_;
};

namespace {

class LabelCore final : public CoreControl, public Label {
public:
    using CoreControl::CoreControl;
    void SetText(std::string_view text) override { native().SetText(row_, text); }
    std::string Text() override { return native().Text(row_); }
    void SetVisible(bool visible) override { native().SetVisible(row_, visible); }
    bool Visible() override { return native().Visible(row_); }
    void SetFontSize(double points) override { native().SetFontSize(row_, points); }
};

class ButtonCore final : public CoreControl, public Button {
public:
    using CoreControl::CoreControl;
    void SetEnabled(bool enabled) override { native().SetEnabled(row_, enabled); }
    bool Enabled() override { return native().Enabled(row_); }
};

class OptionCore final : public CoreControl, public OptionButton {
public:
    OptionCore(FormCore& form, Row row, std::function<void(Row)> choose)
        : CoreControl(form, row), choose_(std::move(choose)) {}
    void SetChosen(bool chosen) override {
        if (chosen)
            choose_(row_);
        else
            native().SetChosen(row_, false);
    }
    bool Chosen() override { return native().Chosen(row_); }

private:
    std::function<void(Row)> choose_;
};

// Any of the three list kinds.
class ListCore final : public CoreControl, public ListControl {
public:
    using CoreControl::CoreControl;
    void AddItem(std::string_view text) override { native().AddItem(row_, text); }
    int Count() override { return native().Count(row_); }
    std::string Item(int index) override {
        if (index < 0 || index >= Count()) return {};
        return native().Item(row_, index);
    }
    int SelectedIndex() override { return native().SelectedIndex(row_); }
    void SetSelectedIndex(int index) override {
        native().SetSelectedIndex(row_, index >= 0 && index < Count() ? index : -1);
    }
    std::string Text() override { return native().Text(row_); }
};

// An image's place and its loads: each load the ticket of its lane in the picture queue, dropped
// by a later load, by new pixels, by a clear and by the form's closing.
class ImageCore final : public CoreControl, public Image {
public:
    ImageCore(FormCore& form, Row row, const ControlSpec& spec)
        : CoreControl(form, row),
          left_(spec.left / form.native().TwipsPerPixelX()),
          top_(spec.top / form.native().TwipsPerPixelY()),
          width_(spec.width / form.native().TwipsPerPixelX()),
          height_(spec.height / form.native().TwipsPerPixelY()),
          visible_(spec.visible) {}

    void Move(double left, double top) override {
        left_ = left, top_ = top;
        Place();
    }
    void Resize(double width, double height) override {
        width_ = width, height_ = height;
        Place();
    }
    void SetVisible(bool visible) override {
        visible_ = visible;
        native().ShowImage(row_, visible);
    }
    bool Visible() override { return visible_; }

    bool LoadPicture(std::string_view path) override {
        if (!form_.IsOpen()) return false;
        // An image without a size takes no picture: there is nothing to decode it for.
        const auto [width, height] = native().PictureBox(row_);
        if (width <= 0 || height <= 0) return false;
        std::optional<PictureJob> job = native().AdmitPicture(row_, path, width, height);
        if (!job) return false;
        Forget();
        ticket_ = form_.pictures().Submit({
            .key = std::move(job->key),
            .bytes = job->bytes,
            .decode = std::move(job->decode),
            .done =
                [this, show = std::move(job->show)](bool decoded) {
                    ticket_ = 0;
                    // A picture that did not decode leaves what was shown before.
                    if (decoded) {
                        show();
                        has_picture_ = true;
                    }
                    form_.Deliver(EventKind::PictureDone, row_);
                },
            .measure = std::move(job->measure),
        });
        if (ticket_ == 0) native().Refused(row_, path);
        return ticket_ != 0;
    }
    void SetPixels(int width, int height, std::span<const Color> pixels) override {
        if (!form_.IsOpen() || width <= 0 || height <= 0 ||
            pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
            return;
        Forget();
        native().SetPixels(
            row_, width, height,
            pixels.first(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)));
        has_picture_ = true;
    }
    void ClearPicture() override {
        Forget();
        native().ClearPicture(row_);
        has_picture_ = false;
    }
    bool HasPicture() override { return has_picture_ || ticket_ != 0; }
    void Closing() override { ticket_ = 0; }

private:
    void Place() { native().PlaceImage(row_, left_, top_, width_, height_); }
    void Forget() {
        if (ticket_) form_.pictures().Cancel(std::exchange(ticket_, 0));
    }

    double left_, top_, width_, height_;
    bool visible_;
    bool has_picture_ = false;
    std::uint64_t ticket_ = 0;  // the load it waits for, 0 for none
};

class ShapeCore final : public CoreControl, public Shape {
public:
    using CoreControl::CoreControl;
    void SetVisible(bool visible) override { native().SetVisible(row_, visible); }
};

class FileListCore final : public CoreControl, public FileList {
public:
    FileListCore(FormCore& form, Row row)
        : CoreControl(form, row), list_(native().MakeFileList(row)) {}
    void SetPath(std::string_view folder) override { list_->SetPath(folder); }
    int Count() override { return list_->Count(); }
    std::optional<std::string> Name(int index) override { return list_->Name(index); }

private:
    std::unique_ptr<FileList> list_;
};

// The player goes with the form, and what it plays stops: a closed form's player is silent.
class PlayerCore final : public CoreControl, public AudioPlayer {
public:
    PlayerCore(FormCore& form, Row row)
        : CoreControl(form, row), player_(native().MakePlayer(row)) {}
    bool Open(std::string_view path) override { return player_->Open(path); }
    void Stop() override { player_->Stop(); }
    std::optional<int> PlayState() override { return player_->PlayState(); }
    void Closing() override { player_ = std::make_unique<SilentPlayer>(); }

private:
    std::unique_ptr<AudioPlayer> player_;
};

class TimerCore final : public CoreControl, public Timer {
public:
    using CoreControl::CoreControl;
    void SetInterval(int milliseconds) override {
        interval_ = std::max(0, milliseconds);
        if (!form_.IsOpen()) return;
        if (interval_ > 0)
            native().StartTimer(row_, interval_);
        else
            native().StopTimer(row_);
    }
    int Interval() override { return interval_; }
    void Closing() override {
        if (interval_ > 0) native().StopTimer(row_);
    }

private:
    int interval_ = 0;
};

}  // namespace

// --- the form -------------------------------------------------------------------------------

FormCore::FormCore(const FormSpec& spec, FormEvents& events, media::PictureQueue& pictures,
                   const std::function<std::unique_ptr<NativeForm>(FormCore&)>& make_native)
    : spec_(spec),
      events_(events),
      native_(make_native(*this)),
      table_(spec.name),
      lane_(pictures, native_->PictureWaker()) {
    for (Row row = 0; row < spec.controls.size(); ++row) {
        const ControlSpec& c = spec.controls[row];
        native_->MakeControl(row, c);
        std::unique_ptr<CoreControl> control;
        switch (c.kind) {
            case ControlKind::Label: control = std::make_unique<LabelCore>(*this, row); break;
            case ControlKind::Button: control = std::make_unique<ButtonCore>(*this, row); break;
            case ControlKind::OptionButton:
                control = std::make_unique<OptionCore>(*this, row, [this](Row r) { Choose(r); });
                break;
            case ControlKind::DropDownList:
            case ControlKind::ComboBox:
            case ControlKind::ListBox: control = std::make_unique<ListCore>(*this, row); break;
            case ControlKind::Image: control = std::make_unique<ImageCore>(*this, row, c); break;
            case ControlKind::Shape: control = std::make_unique<ShapeCore>(*this, row); break;
            case ControlKind::FileList: control = std::make_unique<FileListCore>(*this, row); break;
            case ControlKind::AudioPlayer:
                control = std::make_unique<PlayerCore>(*this, row);
                break;
            case ControlKind::Timer: control = std::make_unique<TimerCore>(*this, row); break;
        }
        table_.Add(c, control.get());
        controls_.push_back(std::move(control));
    }
    native_->Built();
    // The table's timers count from now.
    for (Row row = 0; row < spec.controls.size(); ++row)
        if (spec.controls[row].kind == ControlKind::Timer && spec.controls[row].interval_ms > 0)
            static_cast<TimerCore&>(*controls_[row]).SetInterval(spec.controls[row].interval_ms);
}

FormCore::~FormCore() {
    if (open_) {
        // No picture reaches a control from now on, and no Unload: the handlers may be going.
        lane_.Close();
        Shut();
    }
}

void FormCore::Shut() {
    open_ = false;
    table_.Close();
    for (auto& control : controls_) control->Closing();
    native_->Release();
}

CoreControl& FormCore::Find(std::string_view name, int index, ControlKind asked) {
    return *table_.Get(name, index, asked);
}

Label& FormCore::label(std::string_view name) {
    return static_cast<LabelCore&>(Find(name, -1, ControlKind::Label));
}
Button& FormCore::button(std::string_view name) {
    return static_cast<ButtonCore&>(Find(name, -1, ControlKind::Button));
}
OptionButton& FormCore::option(std::string_view name) {
    return static_cast<OptionCore&>(Find(name, -1, ControlKind::OptionButton));
}
ListControl& FormCore::list(std::string_view name) {
    return static_cast<ListCore&>(Find(name, -1, ControlKind::ListBox));
}
Image& FormCore::image(std::string_view name, int index) {
    return static_cast<ImageCore&>(Find(name, index, ControlKind::Image));
}
Shape& FormCore::shape(std::string_view name) {
    return static_cast<ShapeCore&>(Find(name, -1, ControlKind::Shape));
}
FileList& FormCore::file_list(std::string_view name) {
    return static_cast<FileListCore&>(Find(name, -1, ControlKind::FileList));
}
AudioPlayer& FormCore::player(std::string_view name) {
    return static_cast<PlayerCore&>(Find(name, -1, ControlKind::AudioPlayer));
}
Timer& FormCore::timer(std::string_view name) {
    return static_cast<TimerCore&>(Find(name, -1, ControlKind::Timer));
}

void FormCore::SetCaption(std::string_view caption) {
    if (open_) native_->SetCaption(caption);
}

void FormCore::Show() {
    if (!open_) return;
    const bool first = !shown_once_;
    shown_once_ = true;
    native_->Show(first);
    // The focus goes to the first stop when the form opens, and again whenever it is shown with
    // no control of its own holding it.
    if (first || !native_->Focused())
        if (const auto stop = FirstFocus()) native_->Focus(*stop);
}

void FormCore::Activate() {
    if (!open_) return;
    if (!shown_once_) {
        Show();
        return;
    }
    native_->Activate();
}

void FormCore::SetWindowState(WindowState state) {
    if (open_) native_->SetWindowState(state);
}
void FormCore::SetOuterBounds(const PixelRect& bounds) {
    if (open_) native_->SetOuterBounds(bounds);
}
void FormCore::MakeTopmost() {
    if (open_) native_->MakeTopmost();
}
void FormCore::EmbedInto(WindowHandle parent, int width, int height) {
    if (!open_) return;
    shown_once_ = true;
    native_->EmbedInto(parent, width, height);
}
double FormCore::ClientWidth() { return open_ ? native_->ClientWidth() : 0; }
double FormCore::ClientHeight() { return open_ ? native_->ClientHeight() : 0; }
WindowHandle FormCore::Handle() { return open_ ? native_->Handle() : 0; }

void FormCore::Close() {
    // Closing again from the form's own Unload handler does nothing.
    if (!open_ || closing_) return;
    closing_ = true;
    // Gone from the screen before anything else; no picture reaches a control from now on.
    native_->Hide();
    lane_.Close();
    events_.OnEvent(Event{.kind = EventKind::Unload});
    Shut();
}

void FormCore::CloseAsked() {
    if (spec_.style == FormStyle::FixedDialog) return;
    Close();
}

// --- what the user does ---------------------------------------------------------------------

void FormCore::Deliver(EventKind kind, std::optional<Row> row, double x, double y) {
    if (!open_ || closing_) return;
    // The handler may let go of the form: the event keeps its own copy of the name.
    std::string name;
    int index = -1;
    if (row) {
        name = spec_.controls[*row].name;
        index = spec_.controls[*row].index;
    }
    events_.OnEvent(Event{.kind = kind, .control = name, .index = index, .x = x, .y = y});
}

void FormCore::Choose(Row row) {
    native_->SetChosen(row, true);
    for (Row r = 0; r < spec_.controls.size(); ++r)
        if (r != row && spec_.controls[r].kind == ControlKind::OptionButton)
            native_->SetChosen(r, false);
}

void FormCore::UserClicked(Row row) {
    if (!open_) return;
    if (spec_.controls[row].kind == ControlKind::OptionButton) Choose(row);
    Deliver(EventKind::Click, row);
}

void FormCore::UserDoubleClicked(Row row) {
    if (!open_) return;
    if (form_rules::AnswersDoubleClick(spec_.controls[row].kind))
        Deliver(EventKind::DblClick, row);
    else
        UserClicked(row);
}

void FormCore::TimerFired(Row row) { Deliver(EventKind::Timer, row); }

void FormCore::Press(std::optional<Row> button) {
    if (button) Deliver(EventKind::Click, *button);
}

bool FormCore::DialogKeyPressed(DialogKey key) {
    if (!open_ || spec_.style == FormStyle::ShowWindow) return false;
    const std::optional<Row> focused = native_->Focused();
    switch (key) {
        case DialogKey::Tab:
        case DialogKey::BackTab: {
            const auto next = form_rules::NextFocus(States(), focused, key == DialogKey::Tab);
            if (!next) return false;
            native_->Focus(*next);
            return true;
        }
        case DialogKey::Escape: {
            const auto button = form_rules::EscButton(States());
            Press(button);
            return button.has_value();
        }
        case DialogKey::Enter: {
            const auto button = form_rules::EnterButton(States(), focused);
            Press(button);
            return button.has_value();
        }
        case DialogKey::Up:
        case DialogKey::Down:
        case DialogKey::Left:
        case DialogKey::Right: {
            if (!focused || spec_.controls[*focused].kind != ControlKind::OptionButton)
                return false;
            const bool forward = key == DialogKey::Down || key == DialogKey::Right;
            if (const auto next = form_rules::NextOption(States(), *focused, forward)) {
                native_->Focus(*next);
                // The user's choice: the form hears of it as of a click.
                UserClicked(*next);
            }
            return true;
        }
    }
    return false;
}

std::vector<form_rules::ControlState> FormCore::States() {
    std::vector<form_rules::ControlState> states;
    states.reserve(spec_.controls.size());
    for (Row row = 0; row < spec_.controls.size(); ++row) {
        const ControlSpec& c = spec_.controls[row];
        form_rules::ControlState state = form_rules::StateOf(c);
        if (open_ && (form_rules::TakesFocus(c.kind) || c.kind == ControlKind::Button)) {
            state.visible = native_->Visible(row);
            state.enabled = native_->Enabled(row);
            if (c.kind == ControlKind::OptionButton) state.chosen = native_->Chosen(row);
        }
        states.push_back(state);
    }
    return states;
}

std::optional<Row> FormCore::FirstFocus() { return form_rules::FirstFocus(States()); }

FormCore& CoreOf(Form& form) { return dynamic_cast<FormCore&>(form); }

}  // namespace orvak::forms
