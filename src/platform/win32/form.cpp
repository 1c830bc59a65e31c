#include "platform/win32/form.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win32/controls.h"
#include "platform/win32/events.h"
#include "platform/win32/text.h"
#include "platform/win32/toolkit.h"
#include "platform/win32/window_handle.h"

namespace orvak::win32 {

// --- building -----------------------------------------------------------------------------

Win32Form::Win32Form(Win32Toolkit& toolkit, const FormSpec& spec, FormEvents& events)
    : toolkit_(toolkit),
      events_(events),
      name_(spec.name),
      style_(spec.style),
      placement_(spec.placement),
      pending_state_(spec.style == FormStyle::ShowWindow ? WindowState::Maximized
                                                         : WindowState::Normal),
      twips_x_(TwipsPerPixel(LOGPIXELSX)),
      twips_y_(TwipsPerPixel(LOGPIXELSY)),
      lookup_(spec.name) {
    if (spec.back_system == SystemColor::MenuText) {
        back_color_ = GetSysColor(COLOR_MENUTEXT);
        back_brush_used_ = GetSysColorBrush(COLOR_MENUTEXT);
    } else {
        back_color_ = ColorRefOf(spec.back);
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
    for (const ControlSpec& control : spec.controls) BuildControl(control);
    Stack();
}

void Win32Form::Stack() {
    // Each window to the top in turn, layer by layer in table order, leaves the later ones of
    // a layer above the earlier ones and the upper layer above the lower.
    using form_rules::Layer;
    for (const Layer layer : {Layer::Beneath, Layer::Above})
        for (auto& control : controls_)
            if (control->hwnd_ && form_rules::LayerOf(control->kind_) == layer)
                SetWindowPos(control->hwnd_, HWND_TOP, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

template <typename T>
T& Win32Form::Add(std::unique_ptr<T> control) {
    T& added = *control;
    lookup_.Add(added.name_, added.index_, added.kind_, &added);
    controls_.push_back(std::move(control));
    return added;
}

void Win32Form::BuildControl(const ControlSpec& spec) {
    switch (spec.kind) {
        case ControlKind::Label: Add(BuildLabel(*this, spec)); break;
        case ControlKind::Button: Add(BuildButton(*this, spec)); break;
        case ControlKind::OptionButton:
            options_.push_back(&Add(BuildOptionButton(*this, spec)));
            break;
        case ControlKind::DropDownList: Add(BuildDropDownList(*this, spec)); break;
        case ControlKind::ComboBox: Add(BuildComboBox(*this, spec)); break;
        case ControlKind::ListBox: Add(BuildListBox(*this, spec)); break;
        case ControlKind::Image: images_.push_back(&Add(BuildImage(*this, spec))); break;
        case ControlKind::Shape: shapes_.push_back(&Add(BuildShape(*this, spec))); break;
        case ControlKind::FileList: Add(BuildFileList(*this, spec)); break;
        case ControlKind::AudioPlayer:
            players_.push_back(&Add(BuildAudioPlayer(*this, spec)));
            break;
        case ControlKind::Timer:
            timers_.push_back(&Add(BuildTimer(*this, spec, timers_.size() + 1)));
            break;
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

// --- the controls by name -----------------------------------------------------------------

std::vector<form_rules::ControlState> Win32Form::States() const {
    std::vector<form_rules::ControlState> states;
    states.reserve(controls_.size());
    for (const auto& control : controls_) states.push_back(control->State());
    return states;
}

std::optional<std::size_t> Win32Form::IndexOf(const Control* control) const {
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].get() == control) return i;
    return std::nullopt;
}

Label& Win32Form::label(std::string_view name) {
    return lookup_.Find<LabelControl>(name, -1, ControlKind::Label);
}
Button& Win32Form::button(std::string_view name) {
    return lookup_.Find<ButtonControl>(name, -1, ControlKind::Button);
}
OptionButton& Win32Form::option(std::string_view name) {
    return lookup_.Find<OptionControl>(name, -1, ControlKind::OptionButton);
}
ListControl& Win32Form::list(std::string_view name) {
    return lookup_.Find<AnyListControl>(name, -1, ControlKind::ListBox);
}
Image& Win32Form::image(std::string_view name, int index) {
    return lookup_.Find<ImageControl>(name, index, ControlKind::Image);
}
Shape& Win32Form::shape(std::string_view name) {
    return lookup_.Find<ShapeControl>(name, -1, ControlKind::Shape);
}
FileList& Win32Form::file_list(std::string_view name) {
    return lookup_.Find<FileListControl>(name, -1, ControlKind::FileList).list_;
}
AudioPlayer& Win32Form::player(std::string_view name) {
    return lookup_.Find<PlayerControl>(name, -1, ControlKind::AudioPlayer).get();
}
Timer& Win32Form::timer(std::string_view name) {
    return lookup_.Find<TimerControl>(name, -1, ControlKind::Timer);
}

Control* Win32Form::ControlOfWindow(HWND child) {
    // A combo box's edit field belongs to the combo box: climb to the form's own child.
    while (child && GetParent(child) != hwnd_) child = GetParent(child);
    if (!child) return nullptr;
    for (auto& control : controls_)
        if (control->hwnd_ == child) return control.get();
    return nullptr;
}

void Win32Form::Deliver(EventKind kind, const Control* control, double x, double y) {
    if (state_ == State::Closed) return;
    Event event;
    event.kind = kind;
    if (control) {
        event.control = control->name_;
        event.index = control->index_;
    }
    event.x = x;
    event.y = y;
    events_.OnEvent(event);
}

void Win32Form::ChooseOption(Control& chosen) {
    for (auto* option : options_)
        if (option->hwnd_)
            SendMessageW(option->hwnd_, BM_SETCHECK,
                         option == &chosen ? BST_CHECKED : BST_UNCHECKED, 0);
}

// --- pictures -----------------------------------------------------------------------------

std::uint64_t Win32Form::LoadLater(PictureRequest request, PictureLoader::Done done) {
    if (state_ != State::Open || !hwnd_) return 0;
    if (!loader_)
        loader_ = std::make_unique<PictureLoader>(toolkit_.pictures(), hwnd_, kPicturesReady);
    return loader_->Submit(std::move(request), std::move(done));
}

void Win32Form::DropLoad(std::uint64_t ticket) {
    if (loader_) loader_->Cancel(ticket);
}

void Win32Form::ShowLoadedPictures() {
    // A result's handler may close the form, and so end the loader: the lane stays whole
    // through its own Deliver.
    if (loader_) loader_->Deliver();
}

// --- drawing ------------------------------------------------------------------------------

void Win32Form::HoldDrawing() {
    if (drawing_held_ || state_ != State::Open || !hwnd_ || !IsWindowVisible(hwnd_)) return;
    if (!hid_in_handler_) {
        hid_in_handler_ = true;
        PostMessageW(hwnd_, kDrawAgain, 0, 0);  // the handler's end, for a second one to wait
        return;
    }
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    drawing_held_ = true;
}

void Win32Form::DrawAgain() {
    hid_in_handler_ = false;
    for (auto& control : controls_)
        if (control->kind_ == ControlKind::ListBox)
            static_cast<AnyListControl*>(control.get())->ResumeDrawing();
    if (!drawing_held_) return;
    drawing_held_ = false;
    if (!hwnd_ || state_ != State::Open) return;
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// --- painting -----------------------------------------------------------------------------

void Win32Form::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    DrawOwn(dc, ps.rcPaint);
    EndPaint(hwnd_, &ps);
}

void Win32Form::DrawOwn(HDC dc, const RECT& area) const {
    for (const auto* shape : shapes_) shape->Paint(dc);
    for (const auto* image : images_)
        if (image->on_form()) image->PaintOnForm(dc, area);
}

void Win32Form::DrawNow(const RECT& box) {
    if (!hwnd_ || state_ != State::Open || drawing_held_ || !IsWindowVisible(hwnd_)) {
        Redraw(box, false);
        return;
    }
    HDC dc = GetDC(hwnd_);
    if (!dc) {
        Redraw(box, false);
        return;
    }
    IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
    DrawOwn(dc, box);
    ReleaseDC(hwnd_, dc);
}

LRESULT Win32Form::CtlColor(HDC dc, HWND child, LRESULT fallback) {
    Control* control = ControlOfWindow(child);
    if (!control) return fallback;
    switch (control->kind_) {
        case ControlKind::Label:
        case ControlKind::OptionButton:
            SetTextColor(dc,
                         control->fore_ ? ColorRefOf(*control->fore_) : GetSysColor(COLOR_BTNTEXT));
            SetBkColor(dc, control->back_ ? ColorRefOf(*control->back_) : back_color_);
            return reinterpret_cast<LRESULT>(control->back_ ? control->back_brush_.get()
                                                            : back_brush_used_);
        case ControlKind::ListBox:
        case ControlKind::DropDownList:
        case ControlKind::ComboBox:
            if (!control->fore_ && !control->back_) return fallback;
            SetTextColor(
                dc, control->fore_ ? ColorRefOf(*control->fore_) : GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc,
                       control->back_ ? ColorRefOf(*control->back_) : GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(control->back_ ? control->back_brush_.get()
                                                            : GetSysColorBrush(COLOR_WINDOW));
        default: return fallback;
    }
}

void Win32Form::DrawButton(const DRAWITEMSTRUCT& item) {
    auto* button = dynamic_cast<ButtonControl*>(ControlOfWindow(item.hwndItem));
    if (!button) return;
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool pushed = item.itemState & ODS_SELECTED;
    const bool focused = item.itemState & ODS_FOCUS;
    const bool disabled = item.itemState & ODS_DISABLED;
    FillRect(dc, &r,
             button->back_brush_ ? button->back_brush_.get() : GetSysColorBrush(COLOR_BTNFACE));
    if (focused) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&r, -1, -1);
    }
    DrawEdge(dc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT text = r;
    if (pushed) OffsetRect(&text, 1, 1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled        ? GetSysColor(COLOR_GRAYTEXT)
                     : button->fore_ ? ColorRefOf(*button->fore_)
                                     : GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, button->caption_.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (focused) {
        RECT focus = r;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

// --- the window ---------------------------------------------------------------------------

void Win32Form::SetCaption(std::string_view caption) {
    SetWindowTextW(hwnd_, Widen(caption).c_str());
}

WindowHandle Win32Form::Handle() { return HandleOf(hwnd_); }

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
    if (state_ != State::Open) return;
    topmost_ = true;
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

// --- closing ------------------------------------------------------------------------------

void Win32Form::Close() {
    if (state_ != State::Open) return;
    state_ = State::Closing;
    // Off the screen before anything else: the unload handling and the teardown come after.
    // (Drawing held in this handler gives the window back its visible style first, or it
    // would take it back later.)
    if (drawing_held_ && hwnd_) SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    drawing_held_ = false;
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
    Deliver(EventKind::Unload, nullptr);
    Teardown();
    // The last form of a program whose loop now ends goes with the process, which ends at
    // once (main): destroying a window that covers the screen, with its hundred tiles, would
    // only keep it waiting.
    if (hwnd_ && !toolkit_.ending()) DestroyWindow(hwnd_);
}

void Win32Form::Teardown() {
    if (state_ == State::Closed) return;
    if (hwnd_)
        for (auto* timer : timers_) KillTimer(hwnd_, timer->id_);
    for (auto* player : players_) player->player_.reset();  // the music ends with the window
    loader_.reset();                                        // what it decodes now is for nobody
    for (auto* image : images_) image->ClearPicture();
    state_ = State::Closed;
    lookup_.Close();
    toolkit_.FormClosed(hwnd_);
}

HWND NativeWindow(Form& form) { return HwndOf(form.Handle()); }

HWND NativeControl(Form& form, std::string_view name, int index) {
    for (auto& control : dynamic_cast<Win32Form&>(form).controls())
        if (control->name_ == name && control->index_ == index) return control->hwnd_;
    return nullptr;
}

std::optional<RECT> ControlBox(Form& form, std::string_view name, int index) {
    auto& win32_form = dynamic_cast<Win32Form&>(form);
    for (auto& control : win32_form.controls()) {
        if (control->name_ != name || control->index_ != index) continue;
        if (control->hwnd_) {
            RECT r{};
            GetWindowRect(control->hwnd_, &r);
            MapWindowPoints(nullptr, win32_form.hwnd(), reinterpret_cast<POINT*>(&r), 2);
            return r;
        }
        if (auto* image = dynamic_cast<ImageControl*>(control.get()); image && image->on_form())
            return image->Box();
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace orvak::win32
