#include "platform/win32/controls.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/win32/media/audio_player.h"
#include "platform/win32/text.h"
#include "platform/win32/toolkit.h"

namespace orvak::win32 {

namespace {

// The control's box in pixels from its twips.
RECT BoxOf(const ControlSpec& spec, double twips_x, double twips_y) {
    const int left = Round(spec.left / twips_x);
    const int top = Round(spec.top / twips_y);
    return {left, top, left + Round(spec.width / twips_x), top + Round(spec.height / twips_y)};
}

HWND CreateChild(Win32Form& form, DWORD ex_style, const wchar_t* window_class,
                 const std::wstring& text, DWORD style, const RECT& box, const ControlSpec& spec,
                 void* param = nullptr) {
    if (spec.visible) style |= WS_VISIBLE;
    if (!spec.enabled) style |= WS_DISABLED;
    return CreateWindowExW(ex_style, window_class, text.c_str(), style | WS_CHILD | WS_CLIPSIBLINGS,
                           box.left, box.top, box.right - box.left, box.bottom - box.top,
                           form.hwnd(), nullptr, form.toolkit().instance(), param);
}

void SetControlFont(Win32Form& form, ControlBase& control) {
    SendMessageW(control.hwnd_, WM_SETFONT,
                 reinterpret_cast<WPARAM>(form.FontFor(control.font_, control.face_)), TRUE);
}

// A drop-down list or a combo box: a COMBOBOX window of the given style.
std::unique_ptr<Win32List> CreateCombo(Win32Form& form, const ControlSpec& spec, DWORD kind_style) {
    auto list = std::make_unique<Win32List>(form, spec);
    RECT dropped = BoxOf(spec, form.twips_x(), form.twips_y());
    dropped.bottom += Round(2400 / form.twips_y());  // the height of the list when it drops
    list->hwnd_ =
        CreateChild(form, 0, L"COMBOBOX", L"", kind_style | WS_VSCROLL | WS_TABSTOP, dropped, spec);
    SetControlFont(form, *list);
    for (auto item : spec.items) list->AddItem(item);
    return list;
}

}  // namespace

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// --- every control ------------------------------------------------------------------------

ControlBase::ControlBase(Win32Form& form, const ControlSpec& spec)
    : form_(form),
      kind_(spec.kind),
      name_(spec.name),
      index_(spec.index),
      tab_index_(spec.tab_index),
      is_default_(spec.is_default),
      is_cancel_(spec.is_cancel),
      fore_(spec.fore),
      back_(spec.back),
      font_(spec.font),
      face_(Widen(spec.font.face)) {
    if (back_) back_brush_.reset(CreateSolidBrush(ColorRefOf(*back_)));
}

form_rules::ControlState ControlBase::State() const {
    return {.kind = kind_,
            .tab_index = tab_index_,
            .visible = hwnd_ && IsWindowVisible(hwnd_),
            .enabled = hwnd_ && IsWindowEnabled(hwnd_),
            .is_default = is_default_,
            .is_cancel = is_cancel_,
            .chosen = kind_ == ControlKind::OptionButton && hwnd_ &&
                      SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED};
}

// --- labels, buttons, option buttons ------------------------------------------------------

void Win32Label::SetText(std::string_view text) {
    if (hwnd_) SetWindowTextW(hwnd_, Widen(text).c_str());
}

std::string Win32Label::Text() { return hwnd_ ? Narrow(WindowText(hwnd_)) : std::string(); }

void Win32Label::SetFontSize(double points) {
    font_.points = points;
    if (hwnd_) SetControlFont(form_, *this);
}

std::unique_ptr<Win32Label> CreateLabel(Win32Form& form, const ControlSpec& spec) {
    auto label = std::make_unique<Win32Label>(form, spec);
    // On the show window the labels let the mouse through to the form.
    const DWORD notify = form.style() == FormStyle::ShowWindow ? 0 : SS_NOTIFY;
    label->hwnd_ =
        CreateChild(form, 0, L"STATIC", Widen(spec.caption), SS_LEFT | SS_NOPREFIX | notify,
                    BoxOf(spec, form.twips_x(), form.twips_y()), spec);
    SetControlFont(form, *label);
    return label;
}

Win32Button::Win32Button(Win32Form& form, const ControlSpec& spec)
    : ControlBase(form, spec), caption_(Widen(spec.caption)) {}

std::unique_ptr<Win32Button> CreateButton(Win32Form& form, const ControlSpec& spec) {
    auto button = std::make_unique<Win32Button>(form, spec);
    // A button with a face colour of its own is drawn by the form (owner-drawn).
    const DWORD kind_style = spec.back         ? BS_OWNERDRAW
                             : spec.is_default ? BS_DEFPUSHBUTTON
                                               : BS_PUSHBUTTON;
    button->hwnd_ = CreateChild(form, 0, L"BUTTON", button->caption_, kind_style | WS_TABSTOP,
                                BoxOf(spec, form.twips_x(), form.twips_y()), spec);
    SetControlFont(form, *button);
    return button;
}

void Win32Option::SetChosen(bool chosen) {
    if (chosen) {
        form_.ChooseOption(*this);
    } else if (hwnd_) {
        SendMessageW(hwnd_, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

std::unique_ptr<Win32Option> CreateOptionButton(Win32Form& form, const ControlSpec& spec) {
    auto option = std::make_unique<Win32Option>(form, spec);
    option->hwnd_ =
        CreateChild(form, 0, L"BUTTON", Widen(spec.caption), BS_RADIOBUTTON | WS_TABSTOP,
                    BoxOf(spec, form.twips_x(), form.twips_y()), spec);
    SetControlFont(form, *option);
    return option;
}

// --- lists ----------------------------------------------------------------------------------

void Win32List::AddItem(std::string_view text) {
    if (!hwnd_) return;
    if (is_list_box() && !drawing_held_ && form_.hwnd()) {
        SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
        drawing_held_ = true;
        PostMessageW(form_.hwnd(), kDrawAgain, 0, 0);
    }
    SendMessageW(hwnd_, Msg(LB_ADDSTRING, CB_ADDSTRING), 0,
                 reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

void Win32List::ResumeDrawing() {
    if (!drawing_held_ || !hwnd_) return;
    drawing_held_ = false;
    const bool shown = StyleVisible();
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    // Where the message would also show the window, as the default handling of it does.
    if (!shown && StyleVisible()) ShowWindow(hwnd_, SW_HIDE);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

int Win32List::Count() {
    return hwnd_ ? static_cast<int>(SendMessageW(hwnd_, Msg(LB_GETCOUNT, CB_GETCOUNT), 0, 0)) : 0;
}

std::string Win32List::Item(int i) { return Narrow(ItemText(i)); }

int Win32List::SelectedIndex() {
    if (!hwnd_) return -1;
    const int selected =
        static_cast<int>(SendMessageW(hwnd_, Msg(LB_GETCURSEL, CB_GETCURSEL), 0, 0));
    // Text typed into the edit field that is not the chosen item's selects nothing.
    if (kind_ == ControlKind::ComboBox && selected >= 0 && WindowText(hwnd_) != ItemText(selected))
        return -1;
    return selected < 0 ? -1 : selected;
}

void Win32List::SetSelectedIndex(int i) {
    if (hwnd_) SendMessageW(hwnd_, Msg(LB_SETCURSEL, CB_SETCURSEL), static_cast<WPARAM>(i), 0);
}

std::string Win32List::Text() {
    if (!hwnd_) return {};
    if (kind_ == ControlKind::ComboBox) return Narrow(WindowText(hwnd_));
    const int selected = SelectedIndex();
    return selected < 0 ? std::string() : Item(selected);
}

std::wstring Win32List::ItemText(int i) {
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

std::unique_ptr<Win32List> CreateDropDownList(Win32Form& form, const ControlSpec& spec) {
    return CreateCombo(form, spec, CBS_DROPDOWNLIST);
}

std::unique_ptr<Win32List> CreateComboBox(Win32Form& form, const ControlSpec& spec) {
    return CreateCombo(form, spec, CBS_DROPDOWN | CBS_AUTOHSCROLL);
}

std::unique_ptr<Win32List> CreateListBox(Win32Form& form, const ControlSpec& spec) {
    auto list = std::make_unique<Win32List>(form, spec);
    list->hwnd_ = CreateChild(form, WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                              LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                              BoxOf(spec, form.twips_x(), form.twips_y()), spec);
    SetControlFont(form, *list);
    for (auto item : spec.items) list->AddItem(item);
    return list;
}

// --- images -------------------------------------------------------------------------------

Win32Image::Win32Image(Win32Form& form, const ControlSpec& spec)
    : ControlBase(form, spec),
      left_(spec.left / form.twips_x()),
      top_(spec.top / form.twips_y()),
      width_(spec.width / form.twips_x()),
      height_(spec.height / form.twips_y()),
      visible_(spec.visible) {}

void Win32Image::Move(double left, double top) {
    left_ = left;
    top_ = top;
    Place();
}

void Win32Image::Resize(double width, double height) {
    width_ = width;
    height_ = height;
    Place();
}

void Win32Image::SetVisible(bool visible) {
    visible_ = visible;
    SyncNative();
}

bool Win32Image::LoadPicture(std::string_view path) {
    if (form_.closed()) return false;
    std::wstring file = Widen(path);
    const int width = Round(width_), height = Round(height_);
    if (width <= 0 || height <= 0) return false;
    const std::optional<std::uint64_t> bytes = PictureCost(file, width, height);
    if (!bytes) return false;
    DropPending();
    pending_ = form_.LoadLater(
        {.path = std::move(file), .width = width, .height = height, .bytes = *bytes},
        [this](PictureResult result) {
            pending_ = 0;
            // A picture that did not decode leaves what was shown.
            if (result.bitmap) ShowBitmap(std::move(result.bitmap), result.width, result.height);
            form_.Deliver(EventKind::PictureDone, this);
        });
    return pending_ != 0;
}

void Win32Image::DropPending() {
    if (pending_) form_.DropLoad(std::exchange(pending_, 0));
}

void Win32Image::SetPixels(int width, int height, std::span<const Color> pixels) {
    if (form_.closed() || width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    DropPending();
    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.reserve(pixels.size());
    for (const Color c : pixels)
        picture.pixels.push_back(std::uint32_t{c.b} | std::uint32_t{c.g} << 8 |
                                 std::uint32_t{c.r} << 16);
    if (OwnedBitmap bitmap = BitmapOf(picture)) ShowBitmap(std::move(bitmap), width, height);
}

void Win32Image::ShowBitmap(OwnedBitmap bitmap, int width, int height) {
    bitmap_ = std::move(bitmap);
    bitmap_width_ = width;
    bitmap_height_ = height;
    SyncNative();
    Redraw();
}

void Win32Image::ClearPicture() {
    DropPending();
    bitmap_.reset();
    SyncNative();
    if (StyleVisible()) Redraw();  // a hidden window has nothing to draw
}

RECT Win32Image::Box() const {
    const int left = Round(left_);
    const int top = Round(top_);
    return {left, top, Round(left_ + width_), Round(top_ + height_)};
}

void Win32Image::Paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    if (bitmap_) {
        OwnedMemoryDc memory(CreateCompatibleDC(dc));
        Selected picture(memory.get(), bitmap_.get());
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, 0, 0, client.right, client.bottom, memory.get(), 0, 0, bitmap_width_,
                   bitmap_height_, SRCCOPY);
    } else {
        FillRect(dc, &client, form_.back_brush());
    }
    EndPaint(window, &ps);
}

void Win32Image::Place() {
    if (!hwnd_) return;
    if (!StyleVisible()) {
        native_placed_ = false;
        return;
    }
    MoveNative();
}

void Win32Image::MoveNative() {
    const RECT box = Box();
    SetWindowPos(hwnd_, nullptr, box.left, box.top, std::max(0L, box.right - box.left),
                 std::max(0L, box.bottom - box.top), SWP_NOZORDER | SWP_NOACTIVATE);
    native_placed_ = true;
}

void Win32Image::SyncNative() {
    if (!hwnd_) return;
    const bool show = visible_ && bitmap_;
    if (show == StyleVisible()) return;
    if (show && !native_placed_) MoveNative();
    if (!show) form_.HoldDrawing();
    ShowNative(show);
}

std::unique_ptr<Win32Image> CreateImage(Win32Form& form, const ControlSpec& spec) {
    auto image = std::make_unique<Win32Image>(form, spec);
    image->hwnd_ = CreateChild(form, 0, kImageClass, L"", 0, image->Box(), spec, image.get());
    image->SyncNative();
    return image;
}

// --- shapes -------------------------------------------------------------------------------

Win32Shape::Win32Shape(Win32Form& form, const ControlSpec& spec)
    : ControlBase(form, spec),
      box_(BoxOf(spec, form.twips_x(), form.twips_y())),
      pen_width_(std::max(1, spec.border_pixels)),
      visible_(spec.visible) {}

void Win32Shape::Paint(HDC dc) const {
    if (!visible_) return;
    OwnedPen pen(CreatePen(PS_INSIDEFRAME, pen_width_, fore_ ? ColorRefOf(*fore_) : RGB(0, 0, 0)));
    Selected with_pen(dc, pen.get());
    Selected hollow(dc, GetStockObject(NULL_BRUSH));
    const int corner = std::min(box_.right - box_.left, box_.bottom - box_.top) / 5;
    RoundRect(dc, box_.left, box_.top, box_.right, box_.bottom, corner, corner);
}

std::unique_ptr<Win32Shape> CreateShape(Win32Form& form, const ControlSpec& spec) {
    return std::make_unique<Win32Shape>(form, spec);
}

// --- file lists, players, timers ----------------------------------------------------------

std::unique_ptr<Win32FileListControl> CreateFileList(Win32Form& form, const ControlSpec& spec) {
    return std::make_unique<Win32FileListControl>(form, spec);
}

Win32PlayerControl::Win32PlayerControl(Win32Form& form, const ControlSpec& spec)
    : ControlBase(form, spec), player_(CreateDirectShowPlayer()) {}

std::unique_ptr<Win32PlayerControl> CreateAudioPlayer(Win32Form& form, const ControlSpec& spec) {
    return std::make_unique<Win32PlayerControl>(form, spec);
}

void Win32Timer::SetInterval(int milliseconds) {
    interval_ = std::max(0, milliseconds);
    if (form_.closed() || !form_.hwnd()) return;
    if (interval_ > 0) {
        SetTimer(form_.hwnd(), id_, static_cast<UINT>(interval_), nullptr);
    } else {
        KillTimer(form_.hwnd(), id_);
    }
}

std::unique_ptr<Win32Timer> CreateTimer(Win32Form& form, const ControlSpec& spec, UINT_PTR id) {
    auto timer = std::make_unique<Win32Timer>(form, spec, id);
    timer->SetInterval(spec.interval_ms);
    return timer;
}

}  // namespace orvak::win32
