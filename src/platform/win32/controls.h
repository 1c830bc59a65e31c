// The native controls of a Win32 form: one class per kind of control that has a native side
// (the list kinds share one), and one function per kind that makes the control and its native
// window on the form (their operations are in controls.cpp, the creation functions in
// builders.cpp). They do what the form core (forms/form_core.h) asks through the form's native
// hooks (form.h).
#pragma once

#include "platform/win32/win.h"

#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "forms/native_form.h"
#include "platform/layout.h"
#include "platform/win32/form.h"
#include "platform/win32/handles.h"
#include "platform/win32/media/picture_decoder.h"

namespace orvak::win32 {

inline COLORREF ColorRefOf(Color c) { return RGB(c.r, c.g, c.b); }
inline int Round(double value) { return static_cast<int>(std::lround(value)); }

// The text of a window, as GetWindowTextW gives it.
std::wstring WindowText(HWND window);

class Control;
// The control's box in pixels from its twips.
RECT BoxOf(const ControlSpec& spec, double twips_x, double twips_y);
// Gives the control's native window the form's font of its table font.
void SetControlFont(Win32Form& form, Control& control);

// What every control keeps of its table row, and its native window (nullptr for the controls
// that have none: shapes, file lists, players and timers).
class Control {
public:
    Control(Win32Form& form, forms::Row row, const ControlSpec& spec);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Shown by the program or the table, whatever the form's window is.
    bool StyleVisible() const { return hwnd_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE); }
    void ShowNative(bool visible) {
        if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
    }

    Win32Form& form_;
    const forms::Row row_;
    const ControlKind kind_;
    const std::string name_;
    const int index_;
    const std::optional<Color> fore_;
    const std::optional<Color> back_;
    Font font_;
    const std::wstring face_;
    OwnedBrush back_brush_;
    HWND hwnd_ = nullptr;
};

class LabelControl final : public Control {
public:
    using Control::Control;
    void SetText(std::string_view text);
    std::string Text();
    void SetFontSize(double points);
};

class ButtonControl final : public Control {
public:
    ButtonControl(Win32Form& form, forms::Row row, const ControlSpec& spec);
    const std::wstring caption_;
};

class OptionControl final : public Control {
public:
    using Control::Control;
    // This one alone: the form core keeps the group.
    void SetChosen(bool chosen) {
        if (hwnd_) SendMessageW(hwnd_, BM_SETCHECK, chosen ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    bool Chosen() const { return hwnd_ && SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
};

// Any of the three list kinds: ListBox, DropDownList and ComboBox.
class AnyListControl final : public Control {
public:
    using Control::Control;
    void AddItem(std::string_view text);
    int Count();
    std::string Item(int i);
    int SelectedIndex();
    void SetSelectedIndex(int i);  // -1 .. Count-1
    std::string Text();
    // A list box being filled is drawn once its handler is over, not after each entry
    // (form.h, kDrawAgain): a thousand entries then take a few milliseconds, not dozens.
    void ResumeDrawing();

private:
    bool is_list_box() const { return kind_ == ControlKind::ListBox; }
    UINT Msg(UINT list_message, UINT combo_message) const {
        return is_list_box() ? list_message : combo_message;
    }
    std::wstring ItemText(int i);
    bool drawing_held_ = false;
};

// An image that lies beneath every child window of its form (the show's tiles, the About box's
// frames) is drawn by the form itself, in table order above the shapes: showing, moving or
// hiding one then only marks its box to be drawn again, where a window of its own would be
// moved, shown and painted by calls that each cost a round trip under Wine. One that comes after
// some child window in the table has a window of its own, so that it can lie above it.
class ImageControl final : public Control {
public:
    // `on_form`: drawn by the form, without a window of its own.
    ImageControl(Win32Form& form, forms::Row row, const ControlSpec& spec, bool on_form);
    void Place(double left, double top, double width, double height);
    // An image without a picture shows nothing, so its window is hidden then: a shown but empty
    // image must not cover the images and the form around it.
    void SetVisible(bool visible);
    // Shows the image while it is visible and has a picture, hides it otherwise: its native
    // window, where it has one (a window that was moved while hidden is put in its place as it
    // is shown), or its box on the form. True when this has just shown it, and asked for it to
    // be painted.
    bool SyncNative();
    void SetPixels(int width, int height, std::span<const Color> pixels);
    // Shows a 32-bit DIB section of width x height, stretched over the box.
    void ShowBitmap(OwnedBitmap bitmap, int width, int height);
    void Clear();

    // The box it covers: round(left) to round(left + width), so tiles side by side meet.
    RECT Box() const;
    bool on_form() const { return on_form_; }
    // Its own window's WM_PAINT.
    void Paint(HWND window);
    // Drawn by the form: its picture where it shows one and its box meets `area`.
    void PaintOnForm(HDC dc, const RECT& area) const;

private:
    void Draw(HDC dc, const RECT& box) const;
    void Place(const RECT& was);
    void MoveNative(UINT also = 0);  // `also`: more SetWindowPos flags, in the same call
    void Redraw();

    const bool on_form_;
    bool drawn_ = false;  // on the form: shown there now
    double left_, top_, width_, height_;
    OwnedBitmap bitmap_;
    bool visible_ = false;
    // Native windows are touched only when what they show changes: a hidden one is moved when
    // it is next shown, so that a grid of hidden tiles is resized in no time.
    bool native_placed_ = true;
    int bitmap_width_ = 0;
    int bitmap_height_ = 0;
};

// Drawn by the form itself, beneath its child windows.
class ShapeControl final : public Control {
public:
    ShapeControl(Win32Form& form, forms::Row row, const ControlSpec& spec);
    void SetVisible(bool visible) {
        visible_ = visible;
        form_.InvalidateShapes();
    }
    void Paint(HDC dc) const;

private:
    const RECT box_;
    const int pen_width_;
    bool visible_;
};

class TimerControl final : public Control {
public:
    TimerControl(Win32Form& form, forms::Row row, const ControlSpec& spec, UINT_PTR timer_id)
        : Control(form, row, spec), id_(timer_id) {}
    void Start(int milliseconds);
    void Stop();
    const UINT_PTR id_;
};

// The window class of the images' windows (registered by the toolkit).
inline constexpr wchar_t kImageClass[] = L"Orvak.Image";

// One function per kind of control: each makes the control of the table row `spec` on `form`,
// with its native window where it has one.
std::unique_ptr<LabelControl> BuildLabel(Win32Form& form, forms::Row row, const ControlSpec& spec);
std::unique_ptr<ButtonControl> BuildButton(Win32Form& form, forms::Row row,
                                           const ControlSpec& spec);
std::unique_ptr<OptionControl> BuildOptionButton(Win32Form& form, forms::Row row,
                                                 const ControlSpec& spec);
std::unique_ptr<AnyListControl> BuildDropDownList(Win32Form& form, forms::Row row,
                                                  const ControlSpec& spec);
std::unique_ptr<AnyListControl> BuildComboBox(Win32Form& form, forms::Row row,
                                              const ControlSpec& spec);
std::unique_ptr<AnyListControl> BuildListBox(Win32Form& form, forms::Row row,
                                             const ControlSpec& spec);
std::unique_ptr<ImageControl> BuildImage(Win32Form& form, forms::Row row, const ControlSpec& spec);
std::unique_ptr<ShapeControl> BuildShape(Win32Form& form, forms::Row row, const ControlSpec& spec);
// `id`: the form's number for the timer, unique among its timers.
std::unique_ptr<TimerControl> BuildTimer(Win32Form& form, forms::Row row, const ControlSpec& spec,
                                         UINT_PTR id);
// The file lists and players are the form core's alone: nothing native of them.
std::unique_ptr<Control> BuildUndrawn(Win32Form& form, forms::Row row, const ControlSpec& spec);

// The control of the table's row, built by its kind's builder (`timer_id` for a timer).
std::unique_ptr<Control> BuildControl(Win32Form& form, forms::Row row, const ControlSpec& spec,
                                      UINT_PTR timer_id);

}  // namespace orvak::win32
