// One form of the Linux build: a top-level widget (events.h) with a child widget for each
// drawn control (controls.h).
#pragma once

#include <QPointer>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/control_table.h"
#include "platform/form.h"
#include "platform/form_rules.h"
#include "platform/qt/x11.h"

class QWidget;
class QTimer;

namespace orvak::qt {

class Control;
class FormWidget;
class PictureLoader;
class QtToolkit;

class QtForm final : public Form {
public:
    QtForm(QtToolkit& toolkit, const FormSpec& spec, FormEvents& events);
    ~QtForm() override;
    QtForm(const QtForm&) = delete;
    QtForm& operator=(const QtForm&) = delete;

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

    // The form's top-level widget; null once the form has closed. Its children are named after
    // their controls ("Command2", "Image1(5)").
    QWidget* widget() const;
    FormStyle style() const { return style_; }
    QtToolkit& toolkit() { return toolkit_; }

    // Hands an event to the form's handlers while the form is open. The form may be closed or
    // even destroyed when this returns.
    void Deliver(const Event& event);

    // The user's keys over the form, as the form's rules answer them. Esc and Enter (those that
    // no control took) press the button the rules name, if any.
    void PressCancel();
    void PressEnter();
    // Tab (forward) or Shift+Tab: the focus goes to the next stop. false when there is none.
    bool MoveFocus(bool forward);
    // An arrow key over the option button `from`: the next (or previous) option of the group
    // takes the focus and is chosen.
    void MoveOption(const QWidget* from, bool forward);

private:
    void BuildControls(const FormSpec& spec);
    // The rules' view of the controls, in the table's order.
    std::vector<form_rules::ControlState> States() const;
    // The place in the table of the control that holds the keyboard focus.
    std::optional<std::size_t> Focused() const;
    std::optional<std::size_t> TableIndexOf(const QWidget* widget) const;
    void FocusFirst();
    void Press(std::size_t at);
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
    FormEvents& events_;
    const FormStyle style_;
    const FormPlacement placement_;
    QPointer<FormWidget> widget_;
    // Its images' pictures, decoded off the event loop; it closes with the form.
    std::unique_ptr<PictureLoader> pictures_;
    std::vector<std::unique_ptr<Control>> controls_;  // in the order they were built
    std::vector<Control*> table_;                     // the controls in the table's order
    forms::ControlTable<Control> lookup_;
    bool open_ = true;
    bool closing_ = false;
    bool shown_once_ = false;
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
