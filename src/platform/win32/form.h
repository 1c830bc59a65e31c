// A form over Win32: a top-level window built from a layout table, with a child window for
// each control that has one.
#pragma once

#include "platform/win32/win.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "forms/control_table.h"
#include "platform/form.h"
#include "platform/form_rules.h"
#include "platform/win32/handles.h"
#include "platform/win32/media/picture_loader.h"

namespace orvak::win32 {

// Posted to a form's window when results of its picture loads wait (PictureLoader).
inline constexpr UINT kPicturesReady = WM_APP + 1;
// Posted to a form's window by the first change in a handler whose drawing waits for the
// handler's end: entries added to a list box, tiles hidden on a shown form.
inline constexpr UINT kDrawAgain = WM_APP + 2;
// Posted to a top-most form's window by its own loss of the activation: once the window that
// took it has come to the top, the form goes back above it.
inline constexpr UINT kBackOnTop = WM_APP + 3;

class Win32Toolkit;
class Control;
class ImageControl;
class OptionControl;
class PlayerControl;
class ShapeControl;
class TimerControl;

class Win32Form final : public Form {
public:
    Win32Form(Win32Toolkit& toolkit, const FormSpec& spec, FormEvents& events);
    ~Win32Form() override;
    Win32Form(const Win32Form&) = delete;
    Win32Form& operator=(const Win32Form&) = delete;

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
    double ClientWidth() override { return ClientRect().right; }
    double ClientHeight() override { return ClientRect().bottom; }
    WindowHandle Handle() override;
    void Close() override;
    bool IsOpen() override { return state_ == State::Open; }

    // For the controls.
    void Attach(HWND hwnd) { hwnd_ = hwnd; }
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
    HWND hwnd() const { return hwnd_; }
    Win32Toolkit& toolkit() { return toolkit_; }
    FormStyle style() const { return style_; }
    HBRUSH back_brush() const { return back_brush_used_; }
    COLORREF back_color() const { return back_color_; }
    double twips_x() const { return twips_x_; }
    double twips_y() const { return twips_y_; }
    bool closed() const { return state_ == State::Closed; }
    HFONT FontFor(const Font& font, const std::wstring& face);
    void Deliver(EventKind kind, const Control* control, double x = 0, double y = 0);
    void ChooseOption(Control& chosen);
    void InvalidateShapes() {
        if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
    }
    // Marks a box of the client area to be drawn again (erased first where `erase`): the
    // images drawn by the form ask for it.
    void Redraw(const RECT& box, bool erase) {
        if (hwnd_ && state_ == State::Open) InvalidateRect(hwnd_, &box, erase ? TRUE : FALSE);
    }
    // Draws what the form draws in a box of its client area at once, through the window's own
    // device context, beneath its child windows: a picture that has come is shown without the
    // round trips of a paint message. A form not shown is only marked to be drawn.
    void DrawNow(const RECT& box);
    // Pictures for the images, decoded off the event loop by the process's picture queue
    // (media/picture_loader.h), the form's results in the order of its loads. LoadLater gives
    // the load's ticket (0 when refused: the file failed before in this run); `done` runs on
    // the window's thread unless the load is dropped first.
    std::uint64_t LoadLater(PictureRequest request, PictureLoader::Done done);
    void DropLoad(std::uint64_t ticket);
    // Called as a child window is about to be hidden. From the second in one handler on, holds
    // the drawing of the shown form until the handler is over (kDrawAgain): a pass's end hides
    // a hundred tiles, which one by one would each expose the form anew. One alone is hidden as
    // it is: it exposes only its own box, with fewer calls than holding and redrawing the form.
    void HoldDrawing();

    // The form's messages (events.cpp).
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
    // Dialog keys (Tab, Esc, Enter, arrows between option buttons) before the message is
    // dispatched; true when it has been handled.
    bool TranslateKey(const MSG& msg);
    // The control whose window is `child` or holds it; nullptr for none of the form's.
    Control* ControlOfWindow(HWND child);

private:
    enum class State { Open, Closing, Closed };

    template <typename T>
    T& Add(std::unique_ptr<T> control);
    void Build(const FormSpec& spec);
    void Stack();
    void BuildControl(const ControlSpec& spec);
    RECT ClientRect() const {
        RECT r{};
        if (hwnd_) GetClientRect(hwnd_, &r);
        return r;
    }
    void Teardown();
    // Hands the results whose turn has come to the images that wait for them.
    void ShowLoadedPictures();
    // The handler that held the drawing of the form or its lists is over: all is drawn anew.
    void DrawAgain();
    // Painting: the form's own shapes and images, its children's colours, its buttons
    // (form.cpp).
    void Paint();
    // What the form draws itself, beneath its child windows: its shapes, then its images that
    // have no window of their own and meet `area`, in table order.
    void DrawOwn(HDC dc, const RECT& area) const;
    LRESULT CtlColor(HDC dc, HWND child, LRESULT fallback);
    void DrawButton(const DRAWITEMSTRUCT& item);
    // The controls as the form rules (form_rules.h) see them now: entry i is controls_[i].
    std::vector<form_rules::ControlState> States() const;
    std::optional<std::size_t> IndexOf(const Control* control) const;
    // Focus and dialog keys, as the form rules answer (events.cpp).
    void FocusFirst();
    void FocusOn(std::optional<std::size_t> index);
    void MoveAmongOptions(std::size_t from, bool forward);
    bool Press(std::optional<std::size_t> button);

    Win32Toolkit& toolkit_;
    FormEvents& events_;
    const std::string name_;
    const FormStyle style_;
    const FormPlacement placement_;
    HWND hwnd_ = nullptr;
    State state_ = State::Open;
    bool shown_once_ = false;
    WindowState pending_state_;
    double twips_x_;
    double twips_y_;
    COLORREF back_color_ = 0;
    OwnedBrush back_brush_;
    HBRUSH back_brush_used_ = nullptr;
    HWND last_focus_ = nullptr;
    bool left_down_ = false;

    std::vector<std::unique_ptr<Control>> controls_;
    forms::ControlTable<Control> lookup_;
    std::map<std::tuple<int, bool, bool, std::wstring>, OwnedFont> fonts_;
    std::vector<TimerControl*> timers_;
    std::vector<ShapeControl*> shapes_;
    std::vector<ImageControl*> images_;
    std::vector<OptionControl*> options_;
    std::vector<PlayerControl*> players_;
    std::unique_ptr<PictureLoader> loader_;  // made with the first load
    bool drawing_held_ = false;
    bool hid_in_handler_ = false;  // a child was hidden since the last kDrawAgain
    // Made top-most (the full-screen show): it stays above every window that is not, and goes
    // back above another top-most window that takes the activation from it.
    bool topmost_ = false;
};

// The native window of a form and of one of its controls (nullptr for controls that have
// none, such as shapes, timers and the images the form draws).
HWND NativeWindow(Form& form);
HWND NativeControl(Form& form, std::string_view name, int index = -1);
// Where a control lies in the form's client area: its native window, or the box the form draws
// it in; nullopt for a control that has neither.
std::optional<RECT> ControlBox(Form& form, std::string_view name, int index = -1);

}  // namespace orvak::win32
