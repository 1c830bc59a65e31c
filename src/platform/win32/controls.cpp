#include "platform/win32/controls.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/win32/text.h"
#include "platform/win32/toolkit.h"

namespace orvak::win32 {

RECT BoxOf(const ControlSpec& spec, double twips_x, double twips_y) {
    const int left = Round(spec.left / twips_x);
    const int top = Round(spec.top / twips_y);
    return {left, top, left + Round(spec.width / twips_x), top + Round(spec.height / twips_y)};
}

void SetControlFont(Win32Form& form, Control& control) {
    SendMessageW(control.hwnd_, WM_SETFONT,
                 reinterpret_cast<WPARAM>(form.FontFor(control.font_, control.face_)), TRUE);
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// --- every control ------------------------------------------------------------------------

Control::Control(Win32Form& form, forms::Row row, const ControlSpec& spec)
    : form_(form),
      row_(row),
      kind_(spec.kind),
      name_(spec.name),
      index_(spec.index),
      fore_(spec.fore),
      back_(spec.back),
      font_(spec.font),
      face_(Widen(spec.font.face)) {
    if (back_) back_brush_.reset(CreateSolidBrush(ColorRefOf(*back_)));
}

// --- labels, buttons, option buttons ------------------------------------------------------

void LabelControl::SetText(std::string_view text) {
    if (hwnd_) SetWindowTextW(hwnd_, Widen(text).c_str());
}

std::string LabelControl::Text() { return hwnd_ ? Narrow(WindowText(hwnd_)) : std::string(); }

void LabelControl::SetFontSize(double points) {
    font_.points = points;
    if (hwnd_) SetControlFont(form_, *this);
}

ButtonControl::ButtonControl(Win32Form& form, forms::Row row, const ControlSpec& spec)
    : Control(form, row, spec), caption_(Widen(spec.caption)) {}

// --- lists ----------------------------------------------------------------------------------

void AnyListControl::AddItem(std::string_view text) {
    if (!hwnd_) return;
    if (is_list_box() && !drawing_held_ && form_.hwnd()) {
        SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
        drawing_held_ = true;
        PostMessageW(form_.hwnd(), kDrawAgain, 0, 0);
    }
    SendMessageW(hwnd_, Msg(LB_ADDSTRING, CB_ADDSTRING), 0,
                 reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

void AnyListControl::ResumeDrawing() {
    if (!drawing_held_ || !hwnd_) return;
    drawing_held_ = false;
    const bool shown = StyleVisible();
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    // Where the message would also show the window, as the default handling of it does.
    if (!shown && StyleVisible()) ShowWindow(hwnd_, SW_HIDE);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

int AnyListControl::Count() {
    return hwnd_ ? static_cast<int>(SendMessageW(hwnd_, Msg(LB_GETCOUNT, CB_GETCOUNT), 0, 0)) : 0;
}

std::string AnyListControl::Item(int i) { return Narrow(ItemText(i)); }

int AnyListControl::SelectedIndex() {
    if (!hwnd_) return -1;
    const int selected =
        static_cast<int>(SendMessageW(hwnd_, Msg(LB_GETCURSEL, CB_GETCURSEL), 0, 0));
    // Text typed into the edit field that is not the chosen item's selects nothing.
    if (kind_ == ControlKind::ComboBox && selected >= 0 && WindowText(hwnd_) != ItemText(selected))
        return -1;
    return selected < 0 ? -1 : selected;
}

void AnyListControl::SetSelectedIndex(int i) {
    if (!hwnd_) return;
    SendMessageW(hwnd_, Msg(LB_SETCURSEL, CB_SETCURSEL), static_cast<WPARAM>(i), 0);
}

std::string AnyListControl::Text() {
    if (!hwnd_) return {};
    if (kind_ == ControlKind::ComboBox) return Narrow(WindowText(hwnd_));
    const int selected = SelectedIndex();
    return selected < 0 ? std::string() : Item(selected);
}

std::wstring AnyListControl::ItemText(int i) {
    if (!hwnd_ || i < 0 || i >= Count()) return {};
    const auto length =
        SendMessageW(hwnd_, Msg(LB_GETTEXTLEN, CB_GETLBTEXTLEN), static_cast<WPARAM>(i), 0);
    if (length < 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto got = SendMessageW(hwnd_, Msg(LB_GETTEXT, CB_GETLBTEXT), static_cast<WPARAM>(i),
                                  reinterpret_cast<LPARAM>(text.data()));
    text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return text;
}

// --- images -------------------------------------------------------------------------------

ImageControl::ImageControl(Win32Form& form, forms::Row row, const ControlSpec& spec, bool on_form)
    : Control(form, row, spec),
      on_form_(on_form),
      left_(spec.left / form.twips_x()),
      top_(spec.top / form.twips_y()),
      width_(spec.width / form.twips_x()),
      height_(spec.height / form.twips_y()),
      visible_(spec.visible) {}

void ImageControl::Place(double left, double top, double width, double height) {
    const RECT was = Box();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Place(was);
}

void ImageControl::SetVisible(bool visible) {
    visible_ = visible;
    SyncNative();
}

void ImageControl::SetPixels(int width, int height, std::span<const Color> pixels) {
    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.reserve(pixels.size());
    for (const Color c : pixels)
        picture.pixels.push_back(std::uint32_t{c.b} | std::uint32_t{c.g} << 8 |
                                 std::uint32_t{c.r} << 16);
    if (OwnedBitmap bitmap = BitmapOf(picture)) ShowBitmap(std::move(bitmap), width, height);
}

void ImageControl::ShowBitmap(OwnedBitmap bitmap, int width, int height) {
    bitmap_ = std::move(bitmap);
    bitmap_width_ = width;
    bitmap_height_ = height;
    if (!SyncNative()) Redraw();
}

void ImageControl::Clear() {
    bitmap_.reset();
    SyncNative();
    if (StyleVisible()) Redraw();  // a hidden window has nothing to draw
}

RECT ImageControl::Box() const {
    const int left = Round(left_);
    const int top = Round(top_);
    return {left, top, Round(left_ + width_), Round(top_ + height_)};
}

void ImageControl::Paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    if (bitmap_)
        Draw(dc, client);
    else
        FillRect(dc, &client, form_.back_brush());
    EndPaint(window, &ps);
}

void ImageControl::PaintOnForm(HDC dc, const RECT& area) const {
    const RECT box = Box();
    RECT meet{};
    if (drawn_ && IntersectRect(&meet, &box, &area)) Draw(dc, box);
}

void ImageControl::Draw(HDC dc, const RECT& box) const {
    OwnedMemoryDc memory(CreateCompatibleDC(dc));
    Selected picture(memory.get(), bitmap_.get());
    const int width = box.right - box.left, height = box.bottom - box.top;
    // A picture is decoded at the size of its box: copied as it is, unless the box has changed
    // since.
    if (width == bitmap_width_ && height == bitmap_height_) {
        BitBlt(dc, box.left, box.top, width, height, memory.get(), 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, box.left, box.top, width, height, memory.get(), 0, 0, bitmap_width_,
                   bitmap_height_, SRCCOPY);
    }
}

void ImageControl::Redraw() {
    if (on_form_) {
        if (drawn_) form_.DrawNow(Box());
    } else if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void ImageControl::Place(const RECT& was) {
    if (on_form_) {
        // Where it was shows the form and what lies beneath (the erase), where it is now its
        // picture above them.
        const RECT now = Box();
        if (drawn_ && !EqualRect(&was, &now)) {
            form_.Redraw(was, true);
            form_.Redraw(now, true);
        }
        return;
    }
    if (!hwnd_) return;
    if (!StyleVisible()) {
        native_placed_ = false;
        return;
    }
    MoveNative();
}

void ImageControl::MoveNative(UINT also) {
    const RECT box = Box();
    SetWindowPos(hwnd_, nullptr, box.left, box.top, std::max(0L, box.right - box.left),
                 std::max(0L, box.bottom - box.top), SWP_NOZORDER | SWP_NOACTIVATE | also);
    native_placed_ = true;
}

bool ImageControl::SyncNative() {
    const bool show = visible_ && bitmap_;
    if (on_form_) {
        if (show == drawn_) return false;
        drawn_ = show;
        // Hidden, its box is erased and what lies beneath it drawn again.
        if (show)
            form_.DrawNow(Box());
        else
            form_.Redraw(Box(), true);
        return show;
    }
    if (!hwnd_) return false;
    if (show == StyleVisible()) return false;
    if (!show) {
        form_.HoldDrawing();
        ShowNative(false);
        return false;
    }
    // Shown without the system's own drawing (under Wine, an erase at once through a device
    // context of its own), moved in the same call where it has moved while hidden, and then
    // painted once, by its WM_PAINT.
    constexpr UINT kShow = SWP_SHOWWINDOW | SWP_NOREDRAW;
    if (native_placed_)
        SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | kShow);
    else
        MoveNative(kShow);
    Redraw();
    return true;
}

// --- shapes -------------------------------------------------------------------------------

ShapeControl::ShapeControl(Win32Form& form, forms::Row row, const ControlSpec& spec)
    : Control(form, row, spec),
      box_(BoxOf(spec, form.twips_x(), form.twips_y())),
      // The outline's width is given in pixels of a 96-dpi screen (15 twips each): on a finer
      // screen it grows with the twips of the box, or the labels that reach into it would cut
      // a deeper share out of it.
      pen_width_(std::max(1, Round(spec.border_pixels * 15.0 / form.twips_y()))),
      visible_(spec.visible) {}

void ShapeControl::Paint(HDC dc) const {
    if (!visible_) return;
    OwnedPen pen(CreatePen(PS_INSIDEFRAME, pen_width_, fore_ ? ColorRefOf(*fore_) : RGB(0, 0, 0)));
    Selected with_pen(dc, pen.get());
    Selected hollow(dc, GetStockObject(NULL_BRUSH));
    const int corner = std::min(box_.right - box_.left, box_.bottom - box_.top) / 5;
    RoundRect(dc, box_.left, box_.top, box_.right, box_.bottom, corner, corner);
}

// --- timers -------------------------------------------------------------------------------

void TimerControl::Start(int milliseconds) {
    if (form_.hwnd()) SetTimer(form_.hwnd(), id_, static_cast<UINT>(milliseconds), nullptr);
}

void TimerControl::Stop() {
    if (form_.hwnd()) KillTimer(form_.hwnd(), id_);
}

}  // namespace orvak::win32
