#include "platform/win32/toolkit.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <tuple>
#include <vector>

#include "platform/win32/file_list.h"
#include "platform/win32/handles.h"
#include "platform/win32/media/audio_player.h"
#include "platform/win32/media/picture_decoder.h"
#include "platform/win32/text.h"
#include "platform/win32/window_handle.h"

namespace orvak::win32 {

namespace {

constexpr wchar_t kImageClass[] = L"Orvak.Image";

COLORREF Ref(Color c) { return RGB(c.r, c.g, c.b); }

int Round(double value) { return static_cast<int>(std::lround(value)); }

[[noreturn]] void NoSuchControl(std::string_view form, std::string_view name, int index,
                                const char* kind) {
    std::fprintf(stderr, "form %.*s has no %s %.*s(%d)\n", static_cast<int>(form.size()),
                 form.data(), kind, static_cast<int>(name.size()), name.data(), index);
    std::abort();
}

bool FaceExists(const wchar_t* face) {
    ScreenDc screen;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(
        screen.get(), &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found_flag) -> int {
            *reinterpret_cast<bool*>(found_flag) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

std::wstring ChooseDefaultFace() {
    // Its successors on Windows, then sans-serifs of the same proportions found elsewhere.
    for (const wchar_t* face : {L"MS Sans Serif", L"Microsoft Sans Serif", L"Tahoma", L"Arial",
                                L"Liberation Sans", L"DejaVu Sans"})
        if (FaceExists(face)) return face;
    LOGFONTW gui{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    return gui.lfFaceName;
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ImageProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace

// --- controls -----------------------------------------------------------------------------

class ControlBase {
public:
    ControlBase(Win32Form& form, const ControlSpec& spec)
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
        if (back) back_brush.reset(CreateSolidBrush(Ref(*back)));
    }
    virtual ~ControlBase() = default;
    ControlBase(const ControlBase&) = delete;
    ControlBase& operator=(const ControlBase&) = delete;

    bool TakesFocus() const {
        if (tab_index < 0 || !hwnd) return false;
        switch (kind) {
            case ControlKind::Button:
            case ControlKind::OptionButton:
            case ControlKind::DropDownList:
            case ControlKind::ComboBox:
            case ControlKind::ListBox: return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
            default: return false;
        }
    }
    bool StyleVisible() const { return hwnd && (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE); }
    void ShowNative(bool visible) {
        if (hwnd) ShowWindow(hwnd, visible ? SW_SHOWNA : SW_HIDE);
    }

    Win32Form& form_;
    const ControlKind kind;
    const std::string name;
    const int index;
    const int tab_index;
    const bool is_default;
    const bool is_cancel;
    const std::optional<Color> fore;
    const std::optional<Color> back;
    Font font;
    const std::wstring face;
    OwnedBrush back_brush;
    HWND hwnd = nullptr;
};

// --- the form -----------------------------------------------------------------------------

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
    Image& image(std::string_view name, int index) override;
    Shape& shape(std::string_view name) override;
    FileList& file_list(std::string_view name) override;
    AudioPlayer& player(std::string_view name) override;
    Timer& timer(std::string_view name) override;

    void SetCaption(std::string_view caption) override {
        SetWindowTextW(hwnd_, Widen(caption).c_str());
    }
    void Show() override;
    void Activate() override;
    void SetWindowState(WindowState state) override;
    void SetOuterBounds(const PixelRect& bounds) override;
    void MakeTopmost() override;
    void EmbedInto(WindowHandle parent, int width, int height) override;
    double ClientWidth() override { return ClientRect().right; }
    double ClientHeight() override { return ClientRect().bottom; }
    WindowHandle Handle() override { return HandleOf(hwnd_); }
    void Close() override;
    bool IsOpen() override { return state_ == State::Open; }

    // For the controls.
    void Attach(HWND hwnd) { hwnd_ = hwnd; }
    const std::vector<std::unique_ptr<ControlBase>>& controls() const { return controls_; }
    HWND hwnd() const { return hwnd_; }
    Win32Toolkit& toolkit() { return toolkit_; }
    HBRUSH back_brush() const { return back_brush_used_; }
    COLORREF back_color() const { return back_color_; }
    double twips_x() const { return twips_x_; }
    double twips_y() const { return twips_y_; }
    bool closed() const { return state_ == State::Closed; }
    HFONT FontFor(const Font& font, const std::wstring& face);
    void Deliver(EventKind kind, const ControlBase* control, double x = 0, double y = 0);
    void ChooseOption(ControlBase& chosen);
    void InvalidateShapes() {
        if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
    }

    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
    bool TranslateKey(const MSG& msg);
    ControlBase* Find(std::string_view name, int index, ControlKind kind, const char* what);
    ControlBase* ControlOfWindow(HWND child);

private:
    enum class State { Open, Closing, Closed };

    template <typename T>
    T& Add(std::unique_ptr<T> control);
    void Build(const FormSpec& spec);
    void Stack();
    void CreateControl(const ControlSpec& spec);
    RECT ClientRect() const {
        RECT r{};
        if (hwnd_) GetClientRect(hwnd_, &r);
        return r;
    }
    void Teardown();
    void Paint();
    LRESULT CtlColor(HDC dc, HWND child, LRESULT fallback);
    void DrawButton(const DRAWITEMSTRUCT& item);
    std::vector<ControlBase*> FocusOrder();
    void MoveFocus(ControlBase* from, bool forward);
    void MoveAmongOptions(ControlBase& from, bool forward);
    void FocusFirst();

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

    std::vector<std::unique_ptr<ControlBase>> controls_;
    std::map<std::tuple<int, bool, bool, std::wstring>, OwnedFont> fonts_;
    friend class Win32Timer;
    friend class Win32PlayerControl;
    std::vector<class Win32Timer*> timers_;
    std::vector<class Win32Shape*> shapes_;
    std::vector<class Win32Image*> images_;
    std::vector<class Win32Option*> options_;
    std::vector<class Win32PlayerControl*> players_;
};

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

std::wstring WindowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

class Win32Label final : public Label, public ControlBase {
public:
    using ControlBase::ControlBase;
    void SetText(std::string_view text) override {
        if (hwnd) SetWindowTextW(hwnd, Widen(text).c_str());
    }
    std::string Text() override { return hwnd ? Narrow(WindowText(hwnd)) : std::string(); }
    void SetVisible(bool visible) override { ShowNative(visible); }
    bool Visible() override { return StyleVisible(); }
    void SetFontSize(double points) override {
        font.points = points;
        if (hwnd) SetControlFont(form_, *this);
    }
};

class Win32Button final : public Button, public ControlBase {
public:
    Win32Button(Win32Form& form, const ControlSpec& spec)
        : ControlBase(form, spec), caption(Widen(spec.caption)) {}
    void SetEnabled(bool enabled) override {
        if (hwnd) EnableWindow(hwnd, enabled ? TRUE : FALSE);
    }
    bool Enabled() override { return hwnd && IsWindowEnabled(hwnd); }
    const std::wstring caption;
};

class Win32Option final : public OptionButton, public ControlBase {
public:
    using ControlBase::ControlBase;
    void SetChosen(bool chosen) override {
        if (chosen) {
            form_.ChooseOption(*this);
        } else if (hwnd) {
            SendMessageW(hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    bool Chosen() override { return hwnd && SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }
};

class Win32List final : public ListControl, public ControlBase {
public:
    using ControlBase::ControlBase;
    bool is_list_box() const { return kind == ControlKind::ListBox; }
    UINT Msg(UINT list_message, UINT combo_message) const {
        return is_list_box() ? list_message : combo_message;
    }

    void AddItem(std::string_view text) override {
        if (hwnd)
            SendMessageW(hwnd, Msg(LB_ADDSTRING, CB_ADDSTRING), 0,
                         reinterpret_cast<LPARAM>(Widen(text).c_str()));
    }
    int Count() override {
        return hwnd ? static_cast<int>(SendMessageW(hwnd, Msg(LB_GETCOUNT, CB_GETCOUNT), 0, 0)) : 0;
    }
    std::string Item(int i) override { return Narrow(ItemText(i)); }
    int SelectedIndex() override {
        if (!hwnd) return -1;
        const int selected =
            static_cast<int>(SendMessageW(hwnd, Msg(LB_GETCURSEL, CB_GETCURSEL), 0, 0));
        // Text typed into the edit field that is not the chosen item's selects nothing.
        if (kind == ControlKind::ComboBox && selected >= 0 &&
            WindowText(hwnd) != ItemText(selected))
            return -1;
        return selected < 0 ? -1 : selected;
    }
    void SetSelectedIndex(int i) override {
        if (hwnd) SendMessageW(hwnd, Msg(LB_SETCURSEL, CB_SETCURSEL), static_cast<WPARAM>(i), 0);
    }
    std::string Text() override {
        if (!hwnd) return {};
        if (kind == ControlKind::ComboBox) return Narrow(WindowText(hwnd));
        const int selected = SelectedIndex();
        return selected < 0 ? std::string() : Item(selected);
    }

private:
    std::wstring ItemText(int i) {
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
};

class Win32Image final : public Image, public ControlBase {
public:
    Win32Image(Win32Form& form, const ControlSpec& spec)
        : ControlBase(form, spec), visible_(spec.visible) {
        left_ = spec.left / form.twips_x();
        top_ = spec.top / form.twips_y();
        width_ = spec.width / form.twips_x();
        height_ = spec.height / form.twips_y();
    }
    void Move(double left, double top) override {
        left_ = left;
        top_ = top;
        Place();
    }
    void Resize(double width, double height) override {
        width_ = width;
        height_ = height;
        Place();
    }
    // An image without a picture shows nothing, so its window is hidden then: a shown but empty
    // image must not cover the images and the form around it.
    void SetVisible(bool visible) override {
        visible_ = visible;
        ShowNative(visible_ && bitmap_);
    }
    bool Visible() override { return visible_ && hwnd; }
    void SyncNative() { ShowNative(visible_ && bitmap_); }
    bool LoadPicture(std::string_view path) override {
        if (form_.closed()) return false;
        auto picture = DecodePicture(Widen(path), Round(width_), Round(height_));
        return picture && ShowPixels(*picture);
    }
    void SetPixels(int width, int height, std::span<const Color> pixels) override {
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
    // Shows 32-bit blue-green-red pixels, stretched over the box.
    bool ShowPixels(const DecodedPicture& picture) {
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
    void ClearPicture() override {
        bitmap_.reset();
        SyncNative();
        Redraw();
    }
    bool HasPicture() override { return static_cast<bool>(bitmap_); }

    // The box it covers: round(left) to round(left + width), so tiles side by side meet.
    RECT Box() const {
        const int left = Round(left_);
        const int top = Round(top_);
        return {left, top, Round(left_ + width_), Round(top_ + height_)};
    }
    void Paint(HWND window) {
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

private:
    void Place() {
        if (!hwnd) return;
        const RECT box = Box();
        SetWindowPos(hwnd, nullptr, box.left, box.top, std::max(0L, box.right - box.left),
                     std::max(0L, box.bottom - box.top), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void Redraw() {
        if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
    }

    double left_, top_, width_, height_;
    OwnedBitmap bitmap_;
    bool visible_ = false;
    int bitmap_width_ = 0;
    int bitmap_height_ = 0;
};

class Win32Shape final : public Shape, public ControlBase {
public:
    Win32Shape(Win32Form& form, const ControlSpec& spec)
        : ControlBase(form, spec),
          box(BoxOf(spec, form.twips_x(), form.twips_y())),
          pen_width(std::max(1, spec.border_pixels)),
          visible(spec.visible) {}
    void SetVisible(bool v) override {
        visible = v;
        form_.InvalidateShapes();
    }
    void Paint(HDC dc) const {
        if (!visible) return;
        OwnedPen pen(CreatePen(PS_INSIDEFRAME, pen_width, fore ? Ref(*fore) : RGB(0, 0, 0)));
        Selected with_pen(dc, pen.get());
        Selected hollow(dc, GetStockObject(NULL_BRUSH));
        const int corner = std::min(box.right - box.left, box.bottom - box.top) / 5;
        RoundRect(dc, box.left, box.top, box.right, box.bottom, corner, corner);
    }
    const RECT box;
    const int pen_width;
    bool visible;
};

class Win32FileListControl final : public ControlBase {
public:
    using ControlBase::ControlBase;
    Win32FileList list;
};

class Win32PlayerControl final : public ControlBase {
public:
    Win32PlayerControl(Win32Form& form, const ControlSpec& spec) : ControlBase(form, spec) {
        player = CreateDirectShowPlayer();
    }
    AudioPlayer& get() { return player ? *player : silent; }
    std::unique_ptr<AudioPlayer> player;
    SilentPlayer silent;
};

class Win32Timer final : public Timer, public ControlBase {
public:
    Win32Timer(Win32Form& form, const ControlSpec& spec, UINT_PTR timer_id)
        : ControlBase(form, spec), id(timer_id) {}
    void SetInterval(int milliseconds) override {
        interval_ = std::max(0, milliseconds);
        if (form_.closed() || !form_.hwnd()) return;
        if (interval_ > 0) {
            SetTimer(form_.hwnd(), id, static_cast<UINT>(interval_), nullptr);
        } else {
            KillTimer(form_.hwnd(), id);
        }
    }
    int Interval() override { return interval_; }
    const UINT_PTR id;

private:
    int interval_ = 0;
};

// --- the form's work ----------------------------------------------------------------------

Win32Form::Win32Form(Win32Toolkit& toolkit, const FormSpec& spec, FormEvents& events)
    : toolkit_(toolkit),
      events_(events),
      name_(spec.name),
      style_(spec.style),
      placement_(spec.placement),
      pending_state_(spec.style == FormStyle::ShowWindow ? WindowState::Maximized
                                                         : WindowState::Normal),
      twips_x_(TwipsPerPixel(LOGPIXELSX)),
      twips_y_(TwipsPerPixel(LOGPIXELSY)) {
    if (spec.back_system == SystemColor::MenuText) {
        back_color_ = GetSysColor(COLOR_MENUTEXT);
        back_brush_used_ = GetSysColorBrush(COLOR_MENUTEXT);
    } else {
        back_color_ = Ref(spec.back);
        back_brush_.reset(CreateSolidBrush(back_color_));
        back_brush_used_ = back_brush_.get();
    }
    Build(spec);
}

Win32Form::~Win32Form() {
    if (state_ == State::Open) Teardown();  // no Unload: the program has let go of the form
    state_ = State::Closed;
    if (hwnd_) DestroyWindow(hwnd_);
}

void Win32Form::Build(const FormSpec& spec) {
    const std::wstring window_class = L"Orvak." + Widen(spec.name);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExW(toolkit_.instance(), window_class.c_str(), &wc)) {
        wc = WNDCLASSEXW{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = FormProc;
        wc.hInstance = toolkit_.instance();
        wc.hIcon = toolkit_.large_icon();
        wc.hIconSm = toolkit_.small_icon();
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = window_class.c_str();
        RegisterClassExW(&wc);
    }

    DWORD style = WS_CLIPCHILDREN;
    DWORD ex_style = 0;
    switch (spec.style) {
        case FormStyle::FixedDialog: style |= WS_OVERLAPPED | WS_CAPTION; break;
        case FormStyle::Sizable: style |= WS_OVERLAPPEDWINDOW; break;
        case FormStyle::ShowWindow:
            style |= WS_POPUP;
            ex_style |= WS_EX_TOOLWINDOW;
            break;
    }
    RECT outer{0, 0, Round(spec.client_width / twips_x_), Round(spec.client_height / twips_y_)};
    AdjustWindowRectEx(&outer, style, FALSE, ex_style);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    if (spec.style == FormStyle::ShowWindow) {
        x = 0;
        y = 0;
    } else if (spec.placement == FormPlacement::CenterScreen) {
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        x = work.left + (work.right - work.left - width) / 2;
        y = work.top + (work.bottom - work.top - height) / 2;
    }
    CreateWindowExW(ex_style, window_class.c_str(), Widen(spec.caption).c_str(), style, x, y, width,
                    height, nullptr, nullptr, toolkit_.instance(), this);
    if (!hwnd_) {
        std::fprintf(stderr, "cannot create the window of form %s\n", name_.c_str());
        std::abort();
    }
    toolkit_.FormOpened(hwnd_, *this);
    for (const ControlSpec& control : spec.controls) CreateControl(control);
    Stack();
}

void Win32Form::Stack() {
    // Labels and images lie beneath the controls that take input; within each layer a
    // control later in the table lies above the ones before it.
    const auto lightweight = [](ControlKind kind) {
        return kind == ControlKind::Label || kind == ControlKind::Image;
    };
    for (bool upper : {false, true})
        for (auto& control : controls_)
            if (control->hwnd && lightweight(control->kind) != upper)
                SetWindowPos(control->hwnd, HWND_TOP, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

template <typename T>
T& Win32Form::Add(std::unique_ptr<T> control) {
    T& added = *control;
    controls_.push_back(std::move(control));
    return added;
}

void Win32Form::CreateControl(const ControlSpec& spec) {
    const RECT box = BoxOf(spec, twips_x_, twips_y_);
    const std::wstring caption = Widen(spec.caption);
    switch (spec.kind) {
        case ControlKind::Label: {
            auto& label = Add(std::make_unique<Win32Label>(*this, spec));
            // On the show window the labels let the mouse through to the form.
            const DWORD notify = style_ == FormStyle::ShowWindow ? 0 : SS_NOTIFY;
            label.hwnd = CreateChild(*this, 0, L"STATIC", caption, SS_LEFT | SS_NOPREFIX | notify,
                                     box, spec);
            SetControlFont(*this, label);
            break;
        }
        case ControlKind::Button: {
            auto& button = Add(std::make_unique<Win32Button>(*this, spec));
            DWORD kind_style = spec.back         ? BS_OWNERDRAW
                               : spec.is_default ? BS_DEFPUSHBUTTON
                                                 : BS_PUSHBUTTON;
            button.hwnd =
                CreateChild(*this, 0, L"BUTTON", caption, kind_style | WS_TABSTOP, box, spec);
            SetControlFont(*this, button);
            break;
        }
        case ControlKind::OptionButton: {
            auto& option = Add(std::make_unique<Win32Option>(*this, spec));
            option.hwnd =
                CreateChild(*this, 0, L"BUTTON", caption, BS_RADIOBUTTON | WS_TABSTOP, box, spec);
            SetControlFont(*this, option);
            options_.push_back(&option);
            break;
        }
        case ControlKind::DropDownList:
        case ControlKind::ComboBox: {
            auto& list = Add(std::make_unique<Win32List>(*this, spec));
            const DWORD kind_style = spec.kind == ControlKind::DropDownList
                                         ? CBS_DROPDOWNLIST
                                         : CBS_DROPDOWN | CBS_AUTOHSCROLL;
            RECT dropped = box;
            dropped.bottom += Round(2400 / twips_y_);  // the height of the list when it drops
            list.hwnd = CreateChild(*this, 0, L"COMBOBOX", L"",
                                    kind_style | WS_VSCROLL | WS_TABSTOP, dropped, spec);
            SetControlFont(*this, list);
            for (auto item : spec.items) list.AddItem(item);
            break;
        }
        case ControlKind::ListBox: {
            auto& list = Add(std::make_unique<Win32List>(*this, spec));
            list.hwnd =
                CreateChild(*this, WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                            LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, box, spec);
            SetControlFont(*this, list);
            for (auto item : spec.items) list.AddItem(item);
            break;
        }
        case ControlKind::Image: {
            auto& image = Add(std::make_unique<Win32Image>(*this, spec));
            const RECT image_box = image.Box();
            image.hwnd = CreateChild(*this, 0, kImageClass, L"", 0, image_box, spec, &image);
            image.SyncNative();
            images_.push_back(&image);
            break;
        }
        case ControlKind::Shape:
            shapes_.push_back(&Add(std::make_unique<Win32Shape>(*this, spec)));
            break;
        case ControlKind::FileList: Add(std::make_unique<Win32FileListControl>(*this, spec)); break;
        case ControlKind::AudioPlayer:
            players_.push_back(&Add(std::make_unique<Win32PlayerControl>(*this, spec)));
            break;
        case ControlKind::Timer: {
            auto& timer = Add(std::make_unique<Win32Timer>(*this, spec, timers_.size() + 1));
            timers_.push_back(&timer);
            timer.SetInterval(spec.interval_ms);
            break;
        }
    }
}

HFONT Win32Form::FontFor(const Font& font, const std::wstring& face) {
    const std::wstring& chosen = face.empty() ? toolkit_.DefaultFace() : face;
    const int height = -Round(font.points * 1440.0 / twips_y_ / 72.0);
    auto key = std::make_tuple(height, font.bold, font.italic, chosen);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        HFONT created = CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL,
                                    font.italic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    VARIABLE_PITCH | FF_SWISS, chosen.c_str());
        found = fonts_.emplace(key, OwnedFont(created)).first;
    }
    return found->second.get();
}

ControlBase* Win32Form::Find(std::string_view name, int index, ControlKind kind, const char* what) {
    for (auto& control : controls_) {
        if (control->name != name || control->index != index) continue;
        const bool list_kinds = kind == ControlKind::ListBox;
        const bool matches = list_kinds ? (control->kind == ControlKind::ListBox ||
                                           control->kind == ControlKind::DropDownList ||
                                           control->kind == ControlKind::ComboBox)
                                        : control->kind == kind;
        if (matches) return control.get();
    }
    NoSuchControl(name_, name, index, what);
}

Label& Win32Form::label(std::string_view name) {
    return *static_cast<Win32Label*>(Find(name, -1, ControlKind::Label, "label"));
}
Button& Win32Form::button(std::string_view name) {
    return *static_cast<Win32Button*>(Find(name, -1, ControlKind::Button, "button"));
}
OptionButton& Win32Form::option(std::string_view name) {
    return *static_cast<Win32Option*>(Find(name, -1, ControlKind::OptionButton, "option button"));
}
ListControl& Win32Form::list(std::string_view name) {
    return *static_cast<Win32List*>(Find(name, -1, ControlKind::ListBox, "list"));
}
Image& Win32Form::image(std::string_view name, int index) {
    return *static_cast<Win32Image*>(Find(name, index, ControlKind::Image, "image"));
}
Shape& Win32Form::shape(std::string_view name) {
    return *static_cast<Win32Shape*>(Find(name, -1, ControlKind::Shape, "shape"));
}
FileList& Win32Form::file_list(std::string_view name) {
    return static_cast<Win32FileListControl*>(Find(name, -1, ControlKind::FileList, "file list"))
        ->list;
}
AudioPlayer& Win32Form::player(std::string_view name) {
    return static_cast<Win32PlayerControl*>(
               Find(name, -1, ControlKind::AudioPlayer, "audio player"))
        ->get();
}
Timer& Win32Form::timer(std::string_view name) {
    return *static_cast<Win32Timer*>(Find(name, -1, ControlKind::Timer, "timer"));
}

ControlBase* Win32Form::ControlOfWindow(HWND child) {
    // A combo box's edit field belongs to the combo box: climb to the form's own child.
    while (child && GetParent(child) != hwnd_) child = GetParent(child);
    if (!child) return nullptr;
    for (auto& control : controls_)
        if (control->hwnd == child) return control.get();
    return nullptr;
}

void Win32Form::Deliver(EventKind kind, const ControlBase* control, double x, double y) {
    if (state_ == State::Closed) return;
    Event event;
    event.kind = kind;
    if (control) {
        event.control = control->name;
        event.index = control->index;
    }
    event.x = x;
    event.y = y;
    events_.OnEvent(event);
}

void Win32Form::ChooseOption(ControlBase& chosen) {
    for (auto* option : options_)
        if (option->hwnd)
            SendMessageW(option->hwnd, BM_SETCHECK, option == &chosen ? BST_CHECKED : BST_UNCHECKED,
                         0);
}

void Win32Form::Show() {
    if (state_ != State::Open) return;
    if (!shown_once_) {
        shown_once_ = true;
        ShowWindow(hwnd_,
                   pending_state_ == WindowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    } else {
        ShowWindow(hwnd_, SW_SHOW);
    }
    UpdateWindow(hwnd_);
    const HWND focus = GetFocus();
    if (!focus || (focus != hwnd_ && !IsChild(hwnd_, focus))) SetForegroundWindow(hwnd_);
    if (!ControlOfWindow(GetFocus())) FocusFirst();
}

void Win32Form::Activate() {
    if (state_ != State::Open) return;
    if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
}

void Win32Form::SetWindowState(WindowState state) {
    if (state_ != State::Open) return;
    if (!IsWindowVisible(hwnd_)) {
        pending_state_ = state;
        return;
    }
    ShowWindow(hwnd_, state == WindowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

void Win32Form::SetOuterBounds(const PixelRect& bounds) {
    if (state_ != State::Open) return;
    SetWindowPos(hwnd_, nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::MakeTopmost() {
    if (state_ == State::Open)
        SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Win32Form::EmbedInto(WindowHandle parent, int width, int height) {
    if (state_ != State::Open) return;
    const HWND host = HwndOf(parent);
    const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
    SetWindowLongW(hwnd_, GWL_STYLE, style | WS_CHILD);
    SetParent(hwnd_, host);
    SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(host));
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
}

void Win32Form::Close() {
    if (state_ != State::Open) return;
    state_ = State::Closing;
    Deliver(EventKind::Unload, nullptr);
    Teardown();
    if (hwnd_) DestroyWindow(hwnd_);
}

void Win32Form::Teardown() {
    if (state_ == State::Closed) return;
    if (hwnd_)
        for (auto* timer : timers_) KillTimer(hwnd_, timer->id);
    for (auto* player : players_) player->player.reset();  // the music ends with the window
    for (auto* image : images_) image->ClearPicture();
    state_ = State::Closed;
    toolkit_.FormClosed(hwnd_);
}

void Win32Form::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    for (const auto* shape : shapes_) shape->Paint(dc);
    EndPaint(hwnd_, &ps);
}

LRESULT Win32Form::CtlColor(HDC dc, HWND child, LRESULT fallback) {
    ControlBase* control = ControlOfWindow(child);
    if (!control) return fallback;
    switch (control->kind) {
        case ControlKind::Label:
        case ControlKind::OptionButton:
            SetTextColor(dc, control->fore ? Ref(*control->fore) : GetSysColor(COLOR_BTNTEXT));
            SetBkColor(dc, control->back ? Ref(*control->back) : back_color_);
            return reinterpret_cast<LRESULT>(control->back ? control->back_brush.get()
                                                           : back_brush_used_);
        case ControlKind::ListBox:
        case ControlKind::DropDownList:
        case ControlKind::ComboBox:
            if (!control->fore && !control->back) return fallback;
            SetTextColor(dc, control->fore ? Ref(*control->fore) : GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, control->back ? Ref(*control->back) : GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(control->back ? control->back_brush.get()
                                                           : GetSysColorBrush(COLOR_WINDOW));
        default: return fallback;
    }
}

void Win32Form::DrawButton(const DRAWITEMSTRUCT& item) {
    auto* button = dynamic_cast<Win32Button*>(ControlOfWindow(item.hwndItem));
    if (!button) return;
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool pushed = item.itemState & ODS_SELECTED;
    const bool focused = item.itemState & ODS_FOCUS;
    const bool disabled = item.itemState & ODS_DISABLED;
    FillRect(dc, &r,
             button->back_brush ? button->back_brush.get() : GetSysColorBrush(COLOR_BTNFACE));
    if (focused) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&r, -1, -1);
    }
    DrawEdge(dc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT text = r;
    if (pushed) OffsetRect(&text, 1, 1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled       ? GetSysColor(COLOR_GRAYTEXT)
                     : button->fore ? Ref(*button->fore)
                                    : GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, button->caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (focused) {
        RECT focus = r;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

std::vector<ControlBase*> Win32Form::FocusOrder() {
    std::vector<ControlBase*> order;
    const bool any_chosen =
        std::any_of(options_.begin(), options_.end(), [](Win32Option* o) { return o->Chosen(); });
    for (auto& control : controls_) {
        if (!control->TakesFocus()) continue;
        // Tab reaches the group of option buttons at its chosen one.
        if (control->kind == ControlKind::OptionButton && any_chosen &&
            !static_cast<Win32Option*>(control.get())->Chosen())
            continue;
        order.push_back(control.get());
    }
    std::stable_sort(order.begin(), order.end(), [](const ControlBase* a, const ControlBase* b) {
        return a->tab_index < b->tab_index;
    });
    return order;
}

void Win32Form::FocusFirst() {
    const auto order = FocusOrder();
    if (!order.empty()) SetFocus(order.front()->hwnd);
}

void Win32Form::MoveFocus(ControlBase* from, bool forward) {
    const auto order = FocusOrder();
    if (order.empty()) return;
    ControlBase* next = nullptr;
    if (from) {
        // The next place in the order after (or before) the focused control's own.
        for (auto* candidate : order) {
            const bool after = forward ? candidate->tab_index > from->tab_index
                                       : candidate->tab_index < from->tab_index;
            if (!after) continue;
            if (!next || (forward ? candidate->tab_index < next->tab_index
                                  : candidate->tab_index > next->tab_index))
                next = candidate;
        }
    }
    if (!next) next = forward ? order.front() : order.back();
    SetFocus(next->hwnd);
}

void Win32Form::MoveAmongOptions(ControlBase& from, bool forward) {
    std::vector<Win32Option*> group;
    for (auto* option : options_)
        if (option->hwnd && IsWindowVisible(option->hwnd) && IsWindowEnabled(option->hwnd))
            group.push_back(option);
    std::stable_sort(group.begin(), group.end(), [](const Win32Option* a, const Win32Option* b) {
        return a->tab_index < b->tab_index;
    });
    const auto at = std::find(group.begin(), group.end(), &from);
    if (at == group.end() || group.size() < 2) return;
    const std::size_t i = static_cast<std::size_t>(at - group.begin());
    Win32Option* next = group[(i + (forward ? 1 : group.size() - 1)) % group.size()];
    SetFocus(next->hwnd);
    ChooseOption(*next);
    Deliver(EventKind::Click, next);
}

bool Win32Form::TranslateKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || style_ == FormStyle::ShowWindow || state_ != State::Open)
        return false;
    ControlBase* focused = ControlOfWindow(GetFocus());
    const bool dropped =
        focused &&
        (focused->kind == ControlKind::DropDownList || focused->kind == ControlKind::ComboBox) &&
        SendMessageW(focused->hwnd, CB_GETDROPPEDSTATE, 0, 0);
    switch (msg.wParam) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
            MoveFocus(focused, GetKeyState(VK_SHIFT) >= 0);
            return true;
        case VK_ESCAPE: {
            if (dropped) return false;
            // The cancel button answers Esc even while hidden.
            for (auto& control : controls_)
                if (control->is_cancel) {
                    Deliver(EventKind::Click, control.get());
                    return true;
                }
            return false;
        }
        case VK_RETURN: {
            if (dropped) return false;
            if (focused && focused->kind == ControlKind::Button) {
                Deliver(EventKind::Click, focused);
                return true;
            }
            // A hidden or disabled default button is never pressed.
            for (auto& control : controls_)
                if (control->is_default && control->kind == ControlKind::Button && control->hwnd &&
                    IsWindowVisible(control->hwnd) && IsWindowEnabled(control->hwnd)) {
                    Deliver(EventKind::Click, control.get());
                    return true;
                }
            return false;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (!focused || focused->kind != ControlKind::OptionButton) return false;
            MoveAmongOptions(*focused, msg.wParam == VK_RIGHT || msg.wParam == VK_DOWN);
            return true;
        default: return false;
    }
}

LRESULT Win32Form::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    const HWND hwnd = hwnd_;
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wparam), &client, back_brush_used_);
            return 1;
        }
        case WM_PAINT: Paint(); return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLOREDIT:
            return CtlColor(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam),
                            DefWindowProcW(hwnd, message, wparam, lparam));
        case WM_DRAWITEM: DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)); return TRUE;
        case WM_COMMAND: {
            ControlBase* control = ControlOfWindow(reinterpret_cast<HWND>(lparam));
            if (!control) break;
            const UINT code = HIWORD(wparam);
            switch (control->kind) {
                case ControlKind::Button:
                    if (code == BN_CLICKED) Deliver(EventKind::Click, control);
                    break;
                case ControlKind::OptionButton:
                    if (code == BN_CLICKED) {
                        ChooseOption(*control);
                        Deliver(EventKind::Click, control);
                    }
                    break;
                case ControlKind::Label:
                    if (code == STN_CLICKED) Deliver(EventKind::Click, control);
                    if (code == STN_DBLCLK) Deliver(EventKind::DblClick, control);
                    break;
                case ControlKind::ListBox:
                    if (code == LBN_SELCHANGE) Deliver(EventKind::Click, control);
                    if (code == LBN_DBLCLK) Deliver(EventKind::DblClick, control);
                    break;
                case ControlKind::DropDownList:
                case ControlKind::ComboBox:
                    if (code == CBN_SELCHANGE) Deliver(EventKind::Click, control);
                    break;
                default: break;
            }
            return 0;
        }
        case WM_TIMER:
            for (auto* timer : timers_)
                if (timer->id == wparam) {
                    Deliver(EventKind::Timer, timer);
                    return 0;
                }
            break;
        case WM_KEYDOWN: Deliver(EventKind::KeyDown, nullptr); return 0;
        case WM_SYSKEYDOWN:
            Deliver(EventKind::KeyDown, nullptr);
            if (style_ == FormStyle::ShowWindow) return 0;  // no menu keys on the show
            break;
        case WM_CHAR: Deliver(EventKind::KeyPress, nullptr); return 0;
        case WM_SYSCHAR:
            if (style_ == FormStyle::ShowWindow) return 0;
            break;
        case WM_MOUSEMOVE:
            Deliver(EventKind::MouseMove, nullptr, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
            return 0;
        case WM_LBUTTONDOWN:
            left_down_ = true;
            Deliver(EventKind::MouseDown, nullptr);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: Deliver(EventKind::MouseDown, nullptr); return 0;
        case WM_XBUTTONDOWN: Deliver(EventKind::MouseDown, nullptr); return TRUE;
        case WM_LBUTTONUP:
            if (left_down_) {
                left_down_ = false;
                Deliver(EventKind::Click, nullptr);
            }
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wparam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(hwnd, focus)) last_focus_ = focus;
            } else if (!HIWORD(wparam)) {
                if (last_focus_ && IsWindow(last_focus_) && IsChild(hwnd, last_focus_) &&
                    IsWindowVisible(last_focus_) && IsWindowEnabled(last_focus_)) {
                    SetFocus(last_focus_);
                    return 0;
                }
                const auto order = FocusOrder();
                if (!order.empty()) {
                    SetFocus(order.front()->hwnd);
                    return 0;
                }
            }
            break;
        case WM_SYSCOMMAND:
            // A fixed dialog closes only through its own buttons.
            if ((wparam & 0xFFF0) == SC_CLOSE && style_ == FormStyle::FixedDialog) return 0;
            break;
        case WM_CLOSE: Close(); return 0;
        case WM_DESTROY:
            // The host destroying a preview's parent ends up here without Close.
            if (state_ == State::Open) {
                state_ = State::Closing;
                Deliver(EventKind::Unload, nullptr);
                Teardown();
            }
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            for (auto& control : controls_) control->hwnd = nullptr;
            hwnd_ = nullptr;
            break;
        default: break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

namespace {

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* form =
            static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!form) return DefWindowProcW(hwnd, message, wparam, lparam);
    if (message == WM_NCCREATE) form->Attach(hwnd);
    return form->HandleMessage(message, wparam, lparam);
}

LRESULT CALLBACK ImageProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            hwnd, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
    auto* image = reinterpret_cast<Win32Image*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
        case WM_NCHITTEST: return HTTRANSPARENT;  // the mouse over a picture is the form's
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
            if (image) {
                image->Paint(hwnd);
                return 0;
            }
            break;
        case WM_NCDESTROY: SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); break;
        default: break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

// --- the toolkit --------------------------------------------------------------------------

Win32Toolkit::Win32Toolkit(HINSTANCE instance, int icon_resource)
    : instance_(instance), default_face_(ChooseDefaultFace()) {
    if (icon_resource) {
        large_icon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(icon_resource),
                                                    IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                    GetSystemMetrics(SM_CYICON), 0));
        small_icon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(icon_resource),
                                                    IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                    GetSystemMetrics(SM_CYSMICON), 0));
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExW(instance_, kImageClass, &wc)) {
        wc = WNDCLASSEXW{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = ImageProc;
        wc.hInstance = instance_;
        wc.hCursor = nullptr;
        wc.lpszClassName = kImageClass;
        RegisterClassExW(&wc);
    }
}

Win32Toolkit::~Win32Toolkit() {
    if (large_icon_) DestroyIcon(large_icon_);
    if (small_icon_) DestroyIcon(small_icon_);
}

std::unique_ptr<Form> Win32Toolkit::CreateForm(const FormSpec& spec, FormEvents& events) {
    return std::make_unique<Win32Form>(*this, spec, events);
}

void Win32Toolkit::FormOpened(HWND hwnd, Win32Form& form) { forms_[hwnd] = &form; }

void Win32Toolkit::FormClosed(HWND hwnd) {
    if (forms_.erase(hwnd) && forms_.empty() && running_) PostQuitMessage(0);
}

bool Win32Toolkit::TranslateKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    for (HWND h = msg.hwnd; h; h = GetAncestor(h, GA_PARENT)) {
        const auto found = forms_.find(h);
        if (found != forms_.end()) return found->second->TranslateKey(msg);
    }
    return false;
}

void Win32Toolkit::Handle(const MSG& msg) {
    if (TranslateKey(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

int Win32Toolkit::Run() {
    if (forms_.empty()) return 0;
    running_ = true;
    MSG msg;
    int code = 0;
    while (!forms_.empty()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            code = static_cast<int>(msg.wParam);
            break;
        }
        if (got < 0) break;
        Handle(msg);
    }
    running_ = false;
    return code;
}

void Win32Toolkit::ProcessPendingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        Handle(msg);
    }
}

HWND NativeWindow(Form& form) { return HwndOf(form.Handle()); }

HWND NativeControl(Form& form, std::string_view name, int index) {
    for (auto& control : dynamic_cast<Win32Form&>(form).controls())
        if (control->name == name && control->index == index) return control->hwnd;
    return nullptr;
}

}  // namespace orvak::win32
