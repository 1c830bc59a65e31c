#include "platform/win32/controls.h"

#include <algorithm>
#include <cstring>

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
    SendMessageW(control.hwnd, WM_SETFONT,
                 reinterpret_cast<WPARAM>(form.FontFor(control.font, control.face)), TRUE);
}

// A drop-down list or a combo box: a COMBOBOX window of the given style.
std::unique_ptr<Win32List> CreateCombo(Win32Form& form, const ControlSpec& spec, DWORD kind_style) {
    auto list = std::make_unique<Win32List>(form, spec);
    RECT dropped = BoxOf(spec, form.twips_x(), form.twips_y());
    dropped.bottom += Round(2400 / form.twips_y());  // the height of the list when it drops
    list->hwnd =
        CreateChild(form, 0, L"COMBOBOX", L"", kind_style | WS_VSCROLL | WS_TABSTOP, dropped, spec);
    SetControlFont(form, *list);
    for (auto item : spec.items) list->AddItem(item);
    return list;
}

}  // namespace

std::wstring WindowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// --- every control ------------------------------------------------------------------------

ControlBase::ControlBase(Win32Form& form, const ControlSpec& spec)
    : form_(form),
      kind(spec.kind),
      name(spec.name),
      index(spec.index),
      tab_index(spec.tab_index),
      is_default(spec.is_default),
      is_cancel(spec.is_cancel),
      fore(spec.fore),
      back(spec.back),
      font(spec.font),
      face(Widen(spec.font.face)) {
    if (back) back_brush.reset(CreateSolidBrush(ColorRefOf(*back)));
}

form_rules::ControlState ControlBase::State() const {
    return {.kind = kind,
            .tab_index = tab_index,
            .visible = hwnd && IsWindowVisible(hwnd),
            .enabled = hwnd && IsWindowEnabled(hwnd),
            .is_default = is_default,
            .is_cancel = is_cancel,
            .chosen = kind == ControlKind::OptionButton && hwnd &&
                      SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED};
}

// --- labels, buttons, option buttons ------------------------------------------------------

void Win32Label::SetText(std::string_view text) {
    if (hwnd) SetWindowTextW(hwnd, Widen(text).c_str());
}

std::string Win32Label::Text() { return hwnd ? Narrow(WindowText(hwnd)) : std::string(); }

void Win32Label::SetFontSize(double points) {
    font.points = points;
    if (hwnd) SetControlFont(form_, *this);
}

std::unique_ptr<Win32Label> CreateLabel(Win32Form& form, const ControlSpec& spec) {
    auto label = std::make_unique<Win32Label>(form, spec);
    // On the show window the labels let the mouse through to the form.
    const DWORD notify = form.style() == FormStyle::ShowWindow ? 0 : SS_NOTIFY;
    label->hwnd =
        CreateChild(form, 0, L"STATIC", Widen(spec.caption), SS_LEFT | SS_NOPREFIX | notify,
                    BoxOf(spec, form.twips_x(), form.twips_y()), spec);
    SetControlFont(form, *label);
    return label;
}

Win32Button::Win32Button(Win32Form& form, const ControlSpec& spec)
    : ControlBase(form, spec), caption(Widen(spec.caption)) {}

std::unique_ptr<Win32Button> CreateButton(Win32Form& form, const ControlSpec& spec) {
    auto button = std::make_unique<Win32Button>(form, spec);
    // A button with a face colour of its own is drawn by the form (owner-drawn).
    const DWORD kind_style = spec.back         ? BS_OWNERDRAW
                             : spec.is_default ? BS_DEFPUSHBUTTON
                                               : BS_PUSHBUTTON;
    button->hwnd = CreateChild(form, 0, L"BUTTON", button->caption, kind_style | WS_TABSTOP,
                               BoxOf(spec, form.twips_x(), form.twips_y()), spec);
    SetControlFont(form, *button);
    return button;
}

void Win32Option::SetChosen(bool chosen) {
    if (chosen) {
        form_.ChooseOption(*this);
    } else if (hwnd) {
        SendMessageW(hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

std::unique_ptr<Win32Option> CreateOptionButton(Win32Form& form, const ControlSpec& spec) {
    auto option = std::make_unique<Win32Option>(form, spec);
    option->hwnd = CreateChild(form, 0, L"BUTTON", Widen(spec.caption), BS_RADIOBUTTON | WS_TABSTOP,
                               BoxOf(spec, form.twips_x(), form.twips_y()), spec);
    SetControlFont(form, *option);
    return option;
}

// --- lists ----------------------------------------------------------------------------------

void Win32List::AddItem(std::string_view text) {
    if (hwnd)
        SendMessageW(hwnd, Msg(LB_ADDSTRING, CB_ADDSTRING), 0,
                     reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

int Win32List::Count() {
    return hwnd ? static_cast<int>(SendMessageW(hwnd, Msg(LB_GETCOUNT, CB_GETCOUNT), 0, 0)) : 0;
}

std::string Win32List::Item(int i) { return Narrow(ItemText(i)); }

int Win32List::SelectedIndex() {
    if (!hwnd) return -1;
    const int selected =
        static_cast<int>(SendMessageW(hwnd, Msg(LB_GETCURSEL, CB_GETCURSEL), 0, 0));
    // Text typed into the edit field that is not the chosen item's selects nothing.
    if (kind == ControlKind::ComboBox && selected >= 0 && WindowText(hwnd) != ItemText(selected))
        return -1;
    return selected < 0 ? -1 : selected;
}

void Win32List::SetSelectedIndex(int i) {
    if (hwnd) SendMessageW(hwnd, Msg(LB_SETCURSEL, CB_SETCURSEL), static_cast<WPARAM>(i), 0);
}

std::string Win32List::Text() {
    if (!hwnd) return {};
    if (kind == ControlKind::ComboBox) return Narrow(WindowText(hwnd));
    const int selected = SelectedIndex();
    return selected < 0 ? std::string() : Item(selected);
}

std::wstring Win32List::ItemText(int i) {
    if (!hwnd || i < 0 || i >= Count()) return {};
    const auto length =
        SendMessageW(hwnd, Msg(LB_GETTEXTLEN, CB_GETLBTEXTLEN), static_cast<WPARAM>(i), 0);
    if (length < 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto got = SendMessageW(hwnd, Msg(LB_GETTEXT, CB_GETLBTEXT), static_cast<WPARAM>(i),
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
    list->hwnd = CreateChild(form, WS_EX_CLIENTEDGE, L"LISTBOX", L"",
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
    ShowNative(visible_ && bitmap_);
}

bool Win32Image::LoadPicture(std::string_view path) {
    if (form_.closed()) return false;
    auto picture = DecodePicture(Widen(path), Round(width_), Round(height_));
    return picture && ShowPixels(*picture);
}

void Win32Image::SetPixels(int width, int height, std::span<const Color> pixels) {
    if (form_.closed() || width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.reserve(pixels.size());
    for (const Color c : pixels)
        picture.pixels.push_back(std::uint32_t{c.b} | std::uint32_t{c.g} << 8 |
                                 std::uint32_t{c.r} << 16);
    ShowPixels(picture);
}

bool Win32Image::ShowPixels(const DecodedPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    OwnedBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return false;
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
    bitmap_ = std::move(bitmap);
    bitmap_width_ = picture.width;
    bitmap_height_ = picture.height;
    SyncNative();
    Redraw();
    return true;
}

void Win32Image::ClearPicture() {
    bitmap_.reset();
    SyncNative();
    Redraw();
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
    if (!hwnd) return;
    const RECT box = Box();
    SetWindowPos(hwnd, nullptr, box.left, box.top, std::max(0L, box.right - box.left),
                 std::max(0L, box.bottom - box.top), SWP_NOZORDER | SWP_NOACTIVATE);
}

std::unique_ptr<Win32Image> CreateImage(Win32Form& form, const ControlSpec& spec) {
    auto image = std::make_unique<Win32Image>(form, spec);
    image->hwnd = CreateChild(form, 0, kImageClass, L"", 0, image->Box(), spec, image.get());
    image->SyncNative();
    return image;
}

// --- shapes -------------------------------------------------------------------------------

Win32Shape::Win32Shape(Win32Form& form, const ControlSpec& spec)
    : ControlBase(form, spec),
      box(BoxOf(spec, form.twips_x(), form.twips_y())),
      pen_width(std::max(1, spec.border_pixels)),
      visible(spec.visible) {}

void Win32Shape::Paint(HDC dc) const {
    if (!visible) return;
    OwnedPen pen(CreatePen(PS_INSIDEFRAME, pen_width, fore ? ColorRefOf(*fore) : RGB(0, 0, 0)));
    Selected with_pen(dc, pen.get());
    Selected hollow(dc, GetStockObject(NULL_BRUSH));
    const int corner = std::min(box.right - box.left, box.bottom - box.top) / 5;
    RoundRect(dc, box.left, box.top, box.right, box.bottom, corner, corner);
}

std::unique_ptr<Win32Shape> CreateShape(Win32Form& form, const ControlSpec& spec) {
    return std::make_unique<Win32Shape>(form, spec);
}

// --- file lists, players, timers ----------------------------------------------------------

std::unique_ptr<Win32FileListControl> CreateFileList(Win32Form& form, const ControlSpec& spec) {
    return std::make_unique<Win32FileListControl>(form, spec);
}

Win32PlayerControl::Win32PlayerControl(Win32Form& form, const ControlSpec& spec)
    : ControlBase(form, spec), player(CreateDirectShowPlayer()) {}

std::unique_ptr<Win32PlayerControl> CreateAudioPlayer(Win32Form& form, const ControlSpec& spec) {
    return std::make_unique<Win32PlayerControl>(form, spec);
}

void Win32Timer::SetInterval(int milliseconds) {
    interval_ = std::max(0, milliseconds);
    if (form_.closed() || !form_.hwnd()) return;
    if (interval_ > 0) {
        SetTimer(form_.hwnd(), id, static_cast<UINT>(interval_), nullptr);
    } else {
        KillTimer(form_.hwnd(), id);
    }
}

std::unique_ptr<Win32Timer> CreateTimer(Win32Form& form, const ControlSpec& spec, UINT_PTR id) {
    auto timer = std::make_unique<Win32Timer>(form, spec, id);
    timer->SetInterval(spec.interval_ms);
    return timer;
}

}  // namespace orvak::win32
