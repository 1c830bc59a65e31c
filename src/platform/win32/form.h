// A form over Win32, the native hooks under the form core: a top-level window built from a
// layout table, with a child window for each control that has one.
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

#include "forms/form_core.h"
#include "forms/native_form.h"
#include "platform/form_rules.h"
#include "platform/win32/handles.h"
#include "platform/win32/media/picture_loader.h"

namespace orvak::win32 {

// Posted to a form's window when results of its picture loads wait (PostingWaker).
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
class ShapeControl;
class TimerControl;

class Win32Form final : public forms::NativeForm {
public:
    Win32Form(Win32Toolkit& toolkit, const FormSpec& spec, forms::FormCore& core);
    ~Win32Form() override;
    Win32Form(const Win32Form&) = delete;
    Win32Form& operator=(const Win32Form&) = delete;

    forms::FormCore& core() { return core_; }
    // What a form of the toolkit's own is, under its core.
    static Win32Form& Of(Form& form);

    // --- the native hooks (forms/native_form.h) ----------------------------------------
    void MakeControl(forms::Row row, const ControlSpec& spec) override;
    void Built() override { Stack(); }
    std::unique_ptr<AudioPlayer> MakePlayer(forms::Row row) override;
    std::unique_ptr<FileList> MakeFileList(forms::Row row) override;
    void SetCaption(std::string_view caption) override;
    void Show(bool first) override;
    void Activate() override;
    void SetWindowState(WindowState state) override;
    void SetOuterBounds(const PixelRect& bounds) override;
    void MakeTopmost() override;
    void EmbedInto(WindowHandle parent, int width, int height) override;
    double ClientWidth() override { return ClientRect().right; }
    double ClientHeight() override { return ClientRect().bottom; }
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
    double TwipsPerPixelX() override { return twips_x_; }
    double TwipsPerPixelY() override { return twips_y_; }
    void PlaceImage(forms::Row row, double left, double top, double width, double height) override;
    void ShowImage(forms::Row row, bool visible) override;
    std::pair<int, int> PictureBox(forms::Row row) override;
    std::optional<forms::PictureJob> AdmitPicture(forms::Row row, std::string_view path, int width,
                                                  int height) override;
    void SetPixels(forms::Row row, int width, int height, std::span<const Color> pixels) override;
    void ClearPicture(forms::Row row) override;
    void StartTimer(forms::Row row, int milliseconds) override;
    void StopTimer(forms::Row row) override;
    media::LoopWaker& PictureWaker() override { return *waker_; }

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
    bool closed() const { return released_; }
    HFONT FontFor(const Font& font, const std::wstring& face);
    void InvalidateShapes() {
        if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
    }
    // Marks a box of the client area to be drawn again (erased first where `erase`): the
    // images drawn by the form ask for it.
    void Redraw(const RECT& box, bool erase) {
        if (hwnd_ && !released_) InvalidateRect(hwnd_, &box, erase ? TRUE : FALSE);
    }
    // Draws what the form draws in a box of its client area at once, through the window's own
    // device context, beneath its child windows: a picture that has come is shown without the
    // round trips of a paint message. A form not shown is only marked to be drawn.
    void DrawNow(const RECT& box);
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
    template <typename T>
    T& As(forms::Row row) const {
        return static_cast<T&>(*controls_.at(row));
    }
    void Build(const FormSpec& spec);
    void Stack();
    RECT ClientRect() const {
        RECT r{};
        if (hwnd_) GetClientRect(hwnd_, &r);
        return r;
    }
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
    // The user's action on the control: reported to the form core.
    void Report(void (forms::FormCore::*report)(forms::Row), const Control* control);

    Win32Toolkit& toolkit_;
    forms::FormCore& core_;
    const std::string name_;
    const FormStyle style_;
    const FormPlacement placement_;
    HWND hwnd_ = nullptr;
    bool released_ = false;
    bool destroying_ = false;  // the window goes already (its host went): no DestroyWindow
    WindowState pending_state_;
    double twips_x_;
    double twips_y_;
    COLORREF back_color_ = 0;
    OwnedBrush back_brush_;
    HBRUSH back_brush_used_ = nullptr;
    HWND last_focus_ = nullptr;
    bool left_down_ = false;

    std::vector<std::unique_ptr<Control>> controls_;  // by row
    std::map<std::tuple<int, bool, bool, std::wstring>, OwnedFont> fonts_;
    std::vector<TimerControl*> timers_;
    std::vector<ShapeControl*> shapes_;
    std::vector<ImageControl*> images_;
    std::unique_ptr<media::LoopWaker> waker_;  // made with the window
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
