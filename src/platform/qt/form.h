// One form of the Linux build, the native hooks under the form core: a top-level widget
// (events.h) with a child widget for each drawn control (controls.h).
#pragma once

#include <QPointer>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/form_core.h"
#include "forms/native_form.h"
#include "media/picture_queue.h"
#include "platform/qt/media/picture_loader.h"
#include "platform/qt/x11.h"

class QWidget;
class QTimer;

namespace orvak::qt {

class Control;
class FormWidget;
class QtToolkit;

class QtForm final : public forms::NativeForm {
public:
    QtForm(QtToolkit& toolkit, const FormSpec& spec, forms::FormCore& core);
    ~QtForm() override;
    QtForm(const QtForm&) = delete;
    QtForm& operator=(const QtForm&) = delete;

    forms::FormCore& core() { return core_; }
    // The form's top-level widget; null once the form has closed. Its children are named after
    // their controls ("Command2", "Image1(5)").
    QWidget* widget() const;
    // The widget of the control of `row`; null for a control that has none.
    QWidget* ControlWidget(forms::Row row) const;
    FormStyle style() const { return style_; }
    QtToolkit& toolkit() { return toolkit_; }
    // What a form of the toolkit's own is, under its core.
    static QtForm& Of(Form& form);

    // --- the native hooks (forms/native_form.h) ----------------------------------------
    void MakeControl(forms::Row row, const ControlSpec& spec) override;
    void Built() override;
    std::unique_ptr<AudioPlayer> MakePlayer(forms::Row row) override;
    std::unique_ptr<FileList> MakeFileList(forms::Row row) override;
    void SetCaption(std::string_view caption) override;
    void Show(bool first) override;
    void Activate() override;
    void SetWindowState(WindowState state) override;
    void SetOuterBounds(const PixelRect& bounds) override;
    void MakeTopmost() override;
    void EmbedInto(WindowHandle parent, int width, int height) override;
    double ClientWidth() override;
    double ClientHeight() override;
    WindowHandle Handle() override;
    void Hide() override;
    void Release() override;
    void Focus(forms::Row row) override;
    std::optional<forms::Row> Focused() override;
    void SetVisible(forms::Row row, bool visible) override;
    bool Visible(forms::Row row) override;
    void SetEnabled(forms::Row row, bool enabled) override;
    bool Enabled(forms::Row row) override;
    void SetFontSize(forms::Row row, double points) override;
    void SetText(forms::Row row, std::string_view text) override;
    std::string Text(forms::Row row) override;
    void SetChosen(forms::Row row, bool chosen) override;
    bool Chosen(forms::Row row) override;
    void AddItem(forms::Row row, std::string_view text) override;
    int Count(forms::Row row) override;
    std::string Item(forms::Row row, int index) override;
    int SelectedIndex(forms::Row row) override;
    void SetSelectedIndex(forms::Row row, int index) override;
    double TwipsPerPixelX() override;
    double TwipsPerPixelY() override;
    void PlaceImage(forms::Row row, double left, double top, double width, double height) override;
    void ShowImage(forms::Row row, bool visible) override;
    std::pair<int, int> PictureBox(forms::Row row) override;
    std::optional<forms::PictureJob> AdmitPicture(forms::Row row, std::string_view path, int width,
                                                  int height) override;
    void SetPixels(forms::Row row, int width, int height, std::span<const Color> pixels) override;
    void ClearPicture(forms::Row row) override;
    void StartTimer(forms::Row row, int milliseconds) override;
    void StopTimer(forms::Row row) override;
    media::LoopWaker& PictureWaker() override { return waker_; }

private:
    template <class T>
    T& As(forms::Row row) const {
        return static_cast<T&>(*controls_.at(row));
    }
    void PollHost();
    // Asks that the host be looked at from the event loop, after what runs now.
    void PollHostSoon();
    void FollowHost(x11::Size size);
    // Raises the show window over what now covers it.
    void KeepOnTop();
    // Where the platform places no windows of its programs' choosing (Wayland), the show window
    // is laid out over all screens as they lie beside one another but never shown: each screen
    // gets a full-screen window of its own that shows its part of it, and whose input is the
    // show's.
    bool FullScreenByState() const;
    void ShowFullScreenEverywhere();

    QtToolkit& toolkit_;
    forms::FormCore& core_;
    const FormStyle style_;
    const FormPlacement placement_;
    QPointer<FormWidget> widget_;
    QueuedWaker waker_;
    std::vector<std::unique_ptr<Control>> controls_;  // by row
    bool released_ = false;
    bool left_to_the_end_ = false;  // its widget is the toolkit's to delete when it goes
    WindowState state_ = WindowState::Maximized;
    // What keeps the full-screen show on top: the X server's word that it is covered, answered
    // at once by raising it. When another program answers each raise with one of its own,
    // at most kRaisesPerSecond go out in a second and the next waits on `raise_later_`.
    std::unique_ptr<x11::WindowWatch> cover_watch_;
    std::deque<std::chrono::steady_clock::time_point> raises_;
    QPointer<QTimer> raise_later_;
    // The host's size and end, as the X server reports them, for a form embedded in it.
    std::unique_ptr<x11::WindowWatch> host_watch_;
    std::vector<std::unique_ptr<QWidget>> covers_;  // the screens' windows, on Wayland
    WindowHandle host_ = 0;
};

}  // namespace orvak::qt
