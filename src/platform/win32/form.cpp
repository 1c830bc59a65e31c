/*
 * Keeps one top-level Win32 window for a form and carries the form core's row-numbered requests to
 * the controls in it. The constructor creates the window, MakeControl then fills controls_ in row
 * order, and Built stacks the child windows. Later calls look the control up by row; user actions
 * travel back from a child window through ControlOfWindow and Report to the core. Shapes and
 * windowless images are painted by the form itself beneath its children. Held drawing, hiding and
 * release share hwnd_, drawing_held_ and released_, and once released_ is set, reports and redraw
 * requests are dropped.
 */
#include "platform/win32/form.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win32/controls.h"
#include "platform/win32/file_list.h"
#include "platform/win32/media/audio_player.h"
#include "platform/win32/events.h"
#include "platform/win32/text.h"
#include "platform/win32/toolkit.h"
#include "platform/win32/window_handle.h"

namespace orvak::win32 {

// --- building -----------------------------------------------------------------------------

Win32Form::Win32Form(Win32Toolkit& toolkit, const FormSpec& spec, forms::FormCore& core)
    : toolkit_(toolkit),
      core_(core),
      name_(spec.name),
      style_(spec.style),
      placement_(spec.placement),
      pending_state_(spec.style == FormStyle::ShowWindow ? WindowState::Maximized
                                                         : WindowState::Normal),
      twips_x_(TwipsPerPixel(LOGPIXELSX)),
      twips_y_(TwipsPerPixel(LOGPIXELSY)) {
    // A system colour brush belongs to Windows and must not be deleted, so back_brush_ stays empty
    // in this branch. A brush created for the form's own colour is owned by back_brush_. Painting
    // reads back_brush_used_, which is set either way.
    if (spec.back_system == SystemColor::MenuText) {
        back_color_ = GetSysColor(COLOR_MENUTEXT);
        back_brush_used_ = GetSysColorBrush(COLOR_MENUTEXT);
    } else {
        back_color_ = ColorRefOf(spec.back);
        back_brush_.reset(CreateSolidBrush(back_color_));
        back_brush_used_ = back_brush_.get();
    }
    // Comes last because creating the window already sends it messages, and their handling may ask
    // for the colours and the twip scale.
    Build(spec);
}

// Release returns at once if it has already run. The check after it takes down a window that
// Release left standing because the toolkit was ending.
Win32Form::~Win32Form() {
    Release();
    if (hwnd_) DestroyWindow(hwnd_);
}

// The cast is unchecked: the form's native side must be a Win32Form.
Win32Form& Win32Form::Of(Form& form) {
    return static_cast<Win32Form&>(forms::CoreOf(form).native());
}

void Win32Form::Build(const FormSpec& spec) {
    // One window class for each form name. A second form of the same name finds the class
    // registered and reuses it.
    const std::wstring window_class = L"Orvak." + Widen(spec.name);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExW(toolkit_.instance(), window_class.c_str(), &wc)) {
        // Starts again from zeroes after the failed lookup. The background brush stays null, so
        // the class itself erases nothing.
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

    // Keeps the form's own painting out of its child windows, which DrawOwn relies on. WS_VISIBLE
    // is absent from the styles, so the window stays hidden until it is shown.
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
    // The layout gives the client area in twips: at 15 twips to the pixel, 9600 twips become 640
    // pixels. AdjustWindowRectEx then grows the box by frame and caption, moving left and top
    // below zero, so the outer size has to be taken as a difference.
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
        // Centres the outer size in the work area, which leaves out the taskbar. With a work area
        // from 0 to 1920 and a window 646 wide, x is (1920 - 646) / 2 = 637.
        x = work.left + (work.right - work.left - width) / 2;
        y = work.top + (work.bottom - work.top - height) / 2;
    }
    // The handle is not taken from the return value: `this` travels with the creation messages,
    // and hwnd_ has to be set while the call runs. The check below depends on that.
    CreateWindowExW(ex_style, window_class.c_str(), Widen(spec.caption).c_str(), style, x, y, width,
                    height, nullptr, nullptr, toolkit_.instance(), this);
    if (!hwnd_) {
        std::fprintf(stderr, "cannot create the window of form %s\n", name_.c_str());
        std::abort();
    }
    // Paired with FormClosed in Release. The waker posts to this window, so it can't be made
    // before the handle exists.
    toolkit_.FormOpened(hwnd_, *this);
    waker_ = std::make_unique<PostingWaker>(hwnd_, kPicturesReady);
}

// Controls without a window are skipped. For a table with A beneath, B above, C beneath and D
// above, the order from bottom to top becomes A, C, B, D.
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

// The control lands at the end of controls_, and the other hooks find it there by row, so rows
// must be made in order from 0 without gaps.
void Win32Form::MakeControl(forms::Row row, const ControlSpec& spec) {
    // The last argument is the number the next timer would have, counted from 1. It is passed for
    // every kind, but timers_ grows only in the Timer case.
    std::unique_ptr<Control> control = BuildControl(*this, row, spec, timers_.size() + 1);
    // What the form draws and counts itself.
    switch (spec.kind) {
        case ControlKind::Image:
            // The typed lists hold plain pointers into objects owned by controls_. They stay valid
            // when that vector grows, because growth moves the unique_ptrs and not the controls.
            images_.push_back(static_cast<ImageControl*>(control.get()));
            break;
        case ControlKind::Shape:
            shapes_.push_back(static_cast<ShapeControl*>(control.get()));
            break;
        case ControlKind::Timer:
            timers_.push_back(static_cast<TimerControl*>(control.get()));
            break;
        default: break;
    }
    controls_.push_back(std::move(control));
}

std::unique_ptr<AudioPlayer> Win32Form::MakePlayer(forms::Row) { return CreateDirectShowPlayer(); }

std::unique_ptr<FileList> Win32Form::MakeFileList(forms::Row) {
    return std::make_unique<FolderListing>();
}

// Fonts are cached by pixel height, weight, slant and face. The form owns the returned handle, so
// callers must not delete it, and it is good for as long as the form lives.
HFONT Win32Form::FontFor(const Font& font, const std::wstring& face) {
    // The face is settled before the key is built, so an empty face and the default face given by
    // name share one font.
    const std::wstring& chosen = face.empty() ? toolkit_.DefaultFace() : face;
    // 1440 / twips_y_ is the pixels per inch: 12 points at 15 twips per pixel give 12 * 96 / 72 =
    // 16, passed as -16. The minus sign asks for the height of the characters rather than of the
    // whole cell.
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

// --- the controls ---------------------------------------------------------------------------

Control* Win32Form::ControlOfWindow(HWND child) {
    // A combo box's edit field belongs to the combo box: climb to the form's own child.
    while (child && GetParent(child) != hwnd_) child = GetParent(child);
    // The climb runs out at null for a window outside the form, and also for the form's own
    // window, since hwnd_ is not among its own parents.
    if (!child) return nullptr;
    for (auto& control : controls_)
        if (control->hwnd_ == child) return control.get();
    return nullptr;
}

// A null control is accepted, so the result of ControlOfWindow can be passed straight in. After
// Release the core hears nothing more.
void Win32Form::Report(void (forms::FormCore::*report)(forms::Row), const Control* control) {
    if (control && !released_) (core_.*report)(control->row_);
}

// A control without a window is passed over quietly; a row out of range throws from at().
void Win32Form::Focus(forms::Row row) {
    if (HWND window = controls_.at(row)->hwnd_) SetFocus(window);
}

// GetFocus sees the calling thread's focus, so the answer is empty when the focus is in another
// program, in another form or on the form window itself.
std::optional<forms::Row> Win32Form::Focused() {
    const Control* control = ControlOfWindow(GetFocus());
    if (!control) return std::nullopt;
    return control->row_;
}

// A shape has no child window whose style could be switched, so it keeps its visibility itself.
void Win32Form::SetVisible(forms::Row row, bool visible) {
    Control& control = *controls_.at(row);
    if (control.kind_ == ControlKind::Shape)
        As<ShapeControl>(row).SetVisible(visible);
    else
        control.ShowNative(visible);
}
bool Win32Form::Visible(forms::Row row) { return controls_.at(row)->StyleVisible(); }
void Win32Form::SetEnabled(forms::Row row, bool enabled) {
    if (HWND window = controls_.at(row)->hwnd_) EnableWindow(window, enabled ? TRUE : FALSE);
}
// A control without a window counts as disabled.
bool Win32Form::Enabled(forms::Row row) {
    const HWND window = controls_.at(row)->hwnd_;
    return window && IsWindowEnabled(window);
}
// As checks that the row exists but not what kind of control it holds. Here and in the hooks
// below, the caller must pass a row of the fitting kind.
void Win32Form::SetFontSize(forms::Row row, double points) {
    As<LabelControl>(row).SetFontSize(points);
}
void Win32Form::SetText(forms::Row row, std::string_view text) {
    As<LabelControl>(row).SetText(text);
}
std::string Win32Form::Text(forms::Row row) {
    // Any row that isn't a label is taken for one of the list controls.
    if (controls_.at(row)->kind_ == ControlKind::Label) return As<LabelControl>(row).Text();
    return As<AnyListControl>(row).Text();
}
void Win32Form::SetChosen(forms::Row row, bool chosen) { As<OptionControl>(row).SetChosen(chosen); }
bool Win32Form::Chosen(forms::Row row) { return As<OptionControl>(row).Chosen(); }
void Win32Form::AddItem(forms::Row row, std::string_view text) {
    As<AnyListControl>(row).AddItem(text);
}
int Win32Form::Count(forms::Row row) { return As<AnyListControl>(row).Count(); }
std::string Win32Form::Item(forms::Row row, int index) {
    return As<AnyListControl>(row).Item(index);
}
int Win32Form::SelectedIndex(forms::Row row) { return As<AnyListControl>(row).SelectedIndex(); }
void Win32Form::SetSelectedIndex(forms::Row row, int index) {
    As<AnyListControl>(row).SetSelectedIndex(index);
}

// --- images and timers --------------------------------------------------------------------

void Win32Form::PlaceImage(forms::Row row, double left, double top, double width, double height) {
    As<ImageControl>(row).Place(left, top, width, height);
}
void Win32Form::ShowImage(forms::Row row, bool visible) {
    As<ImageControl>(row).SetVisible(visible);
}
std::pair<int, int> Win32Form::PictureBox(forms::Row row) {
    const RECT box = As<ImageControl>(row).Box();
    return {box.right - box.left, box.bottom - box.top};
}

std::optional<forms::PictureJob> Win32Form::AdmitPicture(forms::Row row, std::string_view path,
                                                         int width, int height) {
    // A file that is not there, or a folder, is refused at once; its header is read by the job,
    // away from the window's thread.
    std::wstring file = Widen(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    // The callback holds the form and the row number rather than the control, so it must not run
    // once the form is gone. The bitmap is moved on to the image along with the size the job
    // reports.
    return MakePictureJob({.path = std::move(file), .width = width, .height = height},
                          [this, row](PictureResult result) {
                              As<ImageControl>(row).ShowBitmap(std::move(result.bitmap),
                                                               result.width, result.height);
                          });
}

void Win32Form::SetPixels(forms::Row row, int width, int height, std::span<const Color> pixels) {
    As<ImageControl>(row).SetPixels(width, height, pixels);
}
void Win32Form::ClearPicture(forms::Row row) { As<ImageControl>(row).Clear(); }
void Win32Form::StartTimer(forms::Row row, int milliseconds) {
    As<TimerControl>(row).Start(milliseconds);
}
void Win32Form::StopTimer(forms::Row row) { As<TimerControl>(row).Stop(); }

// --- drawing ------------------------------------------------------------------------------

void Win32Form::HoldDrawing() {
    // A hidden form is left alone: switching redraw back on would give it the visible style and so
    // bring it up.
    if (drawing_held_ || released_ || !hwnd_ || !IsWindowVisible(hwnd_)) return;
    // With three tiles hidden in one handler, the first sets the flag and posts kDrawAgain, the
    // second switches drawing off, and the third returns at the test above. The posted message
    // waits in the queue until the handler has returned to the message loop.
    if (!hid_in_handler_) {
        hid_in_handler_ = true;
        PostMessageW(hwnd_, kDrawAgain, 0, 0);  // the handler's end, for a second one to wait
        return;
    }
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    drawing_held_ = true;
}

void Win32Form::DrawAgain() {
    // Cleared before the early returns below, so the next handler starts its count afresh even if
    // drawing was not held in this one.
    hid_in_handler_ = false;
    // List boxes hold their drawing separately from the form, so they are resumed whether or not
    // the form was held.
    for (auto& control : controls_)
        if (control->kind_ == ControlKind::ListBox)
            static_cast<AnyListControl*>(control.get())->ResumeDrawing();
    if (!drawing_held_) return;
    drawing_held_ = false;
    // Switching redraw on sets the visible style again, which must not happen to a form already
    // released.
    if (!hwnd_ || released_) return;
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    // Changes made during the hold were not drawn, so the whole form and its children are marked.
    // The painting itself follows with the next paint messages.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// --- painting -----------------------------------------------------------------------------

void Win32Form::Paint() {
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it Windows would keep sending paint
    // messages.
    HDC dc = BeginPaint(hwnd_, &ps);
    DrawOwn(dc, ps.rcPaint);
    EndPaint(hwnd_, &ps);
}

void Win32Form::DrawOwn(HDC dc, const RECT& area) const {
    // What is drawn later covers what came before, so images lie over shapes whatever their rows.
    for (const auto* shape : shapes_) shape->Paint(dc);
    for (const auto* image : images_)
        if (image->on_form()) image->PaintOnForm(dc, area);
}

void Win32Form::DrawNow(const RECT& box) {
    // Nothing can be drawn directly in these states. Redraw marks the box if there is still a
    // window to mark, and does nothing after release.
    if (!hwnd_ || released_ || drawing_held_ || !IsWindowVisible(hwnd_)) {
        Redraw(box, false);
        return;
    }
    HDC dc = GetDC(hwnd_);
    if (!dc) {
        Redraw(box, false);
        return;
    }
    // DrawOwn paints each shape without regard to the box, so the clip keeps everything outside it
    // untouched.
    IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
    DrawOwn(dc, box);
    ReleaseDC(hwnd_, dc);
}

// Sets the text colours in the child's DC and returns the brush for its background. Windows does
// not delete that brush: it remains with the control, the form or the system.
LRESULT Win32Form::CtlColor(HDC dc, HWND child, LRESULT fallback) {
    Control* control = ControlOfWindow(child);
    if (!control) return fallback;
    switch (control->kind_) {
        case ControlKind::Label:
        case ControlKind::OptionButton:
            SetTextColor(dc,
                         control->fore_ ? ColorRefOf(*control->fore_) : GetSysColor(COLOR_BTNTEXT));
            // The colour behind the letters and the returned brush must match, or the text would
            // stand in a differently coloured strip. A control without a back colour takes the
            // form's and so blends into it.
            SetBkColor(dc, control->back_ ? ColorRefOf(*control->back_) : back_color_);
            return reinterpret_cast<LRESULT>(control->back_ ? control->back_brush_.get()
                                                            : back_brush_used_);
        case ControlKind::ListBox:
        case ControlKind::DropDownList:
        case ControlKind::ComboBox:
            // With neither colour set, the caller's default answer stands. With just one set, the
            // other has to be filled in from the system colours, because this answer replaces the
            // default one entirely.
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
    // The cast gives null both for a window that is not one of the form's controls and for a
    // control that is not a button.
    auto* button = dynamic_cast<ButtonControl*>(ControlOfWindow(item.hwndItem));
    if (!button) return;
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool pushed = item.itemState & ODS_SELECTED;
    const bool focused = item.itemState & ODS_FOCUS;
    const bool disabled = item.itemState & ODS_DISABLED;
    FillRect(dc, &r,
             button->back_brush_ ? button->back_brush_.get() : GetSysColorBrush(COLOR_BTNFACE));
    // The black frame takes the outermost pixel, and the rest moves inside it. A focused button of
    // 80 by 25 gets its edge in (1,1)-(79,24) and its focus rectangle in (4,4)-(76,21).
    if (focused) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&r, -1, -1);
    }
    DrawEdge(dc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT text = r;
    // The caption moves one pixel right and down with the sunken edge, so the button seems to go
    // in.
    if (pushed) OffsetRect(&text, 1, 1);
    SetBkMode(dc, TRANSPARENT);
    // The disabled grey takes precedence over the button's own text colour.
    SetTextColor(dc, disabled        ? GetSysColor(COLOR_GRAYTEXT)
                     : button->fore_ ? ColorRefOf(*button->fore_)
                                     : GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, button->caption_.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (focused) {
        RECT focus = r;
        InflateRect(&focus, -3, -3);
        // DrawFocusRect inverts pixels, so a second call on the same spot would remove the
        // rectangle. The fill at the start gives it a fresh face each time.
        DrawFocusRect(dc, &focus);
    }
}

// --- the window ---------------------------------------------------------------------------

void Win32Form::SetCaption(std::string_view caption) {
    SetWindowTextW(hwnd_, Widen(caption).c_str());
}

WindowHandle Win32Form::Handle() { return HandleOf(hwnd_); }

void Win32Form::Show(bool first) {
    // The pending state counts for the first showing. Later ones use SW_SHOW, which keeps the
    // window's current size and state.
    if (first)
        ShowWindow(hwnd_,
                   pending_state_ == WindowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    else
        ShowWindow(hwnd_, SW_SHOW);
    // Paints now instead of waiting for the message loop to get round to it.
    UpdateWindow(hwnd_);
    const HWND focus = GetFocus();
    // Comes to the front unless the focus is already in this form, so a focus set on one of its
    // controls is left where it is.
    if (!focus || (focus != hwnd_ && !IsChild(hwnd_, focus))) SetForegroundWindow(hwnd_);
}

void Win32Form::Activate() {
    // SW_SHOW alone would leave a minimised window minimised.
    if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
}

void Win32Form::SetWindowState(WindowState state) {
    // ShowWindow would bring up a form that isn't on the screen yet, so the state is kept for the
    // first Show.
    if (!IsWindowVisible(hwnd_)) {
        pending_state_ = state;
        return;
    }
    ShowWindow(hwnd_, state == WindowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

void Win32Form::SetOuterBounds(const PixelRect& bounds) {
    SetWindowPos(hwnd_, nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::MakeTopmost() {
    // Set before the call, because SetWindowPos sends messages to the window while it runs and
    // their handlers should find the flag in place.
    topmost_ = true;
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Win32Form::EmbedInto(WindowHandle parent, int width, int height) {
    const HWND host = HwndOf(parent);
    const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
    // The child style goes on first, since SetParent does not change the window's style.
    SetWindowLongW(hwnd_, GWL_STYLE, style | WS_CHILD);
    SetParent(hwnd_, host);
    SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(host));
    // Places the form at the top left of the host's client area and shows it in the same call, so
    // no separate Show is needed. Width and height are in pixels.
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
}

// --- closing ------------------------------------------------------------------------------

void Win32Form::Hide() {
    // Off the screen before anything else: the unload handling and the teardown come after.
    // (Drawing held in this handler gives the window back its visible style first, or it
    // would take it back later.)
    if (drawing_held_ && hwnd_) SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    // With this cleared, a kDrawAgain still in the queue leaves the form's redraw state alone and
    // can't make the hidden window visible again.
    drawing_held_ = false;
    if (hwnd_ && !destroying_) ShowWindow(hwnd_, SW_HIDE);
}

void Win32Form::Release() {
    if (released_) return;
    // Set before the teardown, so that messages arriving while the window is destroyed report
    // nothing to the core and a nested Release returns at once.
    released_ = true;
    // The timers are registered with the window, so they are stopped while its handle is still at
    // hand.
    if (hwnd_)
        for (auto* timer : timers_) KillTimer(hwnd_, timer->id_);
    for (auto* image : images_) image->Clear();
    // Comes before the question about ending() below, so that the answer already takes this form's
    // closing into account.
    toolkit_.FormClosed(hwnd_);
    // The last form of a program whose loop now ends goes with the process, which ends at
    // once (main): destroying a window that covers the screen, with its hundred tiles, would
    // only keep it waiting.
    if (hwnd_ && !destroying_ && !toolkit_.ending()) DestroyWindow(hwnd_);
}

HWND NativeWindow(Form& form) { return HwndOf(form.Handle()); }

// Name and index must both match. A null result can mean that there is no such control or that it
// has no window.
HWND NativeControl(Form& form, std::string_view name, int index) {
    for (auto& control : Win32Form::Of(form).controls())
        if (control->name_ == name && control->index_ == index) return control->hwnd_;
    return nullptr;
}

std::optional<RECT> ControlBox(Form& form, std::string_view name, int index) {
    auto& win32_form = Win32Form::Of(form);
    for (auto& control : win32_form.controls()) {
        if (control->name_ != name || control->index_ != index) continue;
        if (control->hwnd_) {
            RECT r{};
            GetWindowRect(control->hwnd_, &r);
            // GetWindowRect answers in screen coordinates; the RECT is converted as two points,
            // its corners. With the client area's origin at (100,120) on the screen, a corner at
            // (130,150) becomes (30,30).
            MapWindowPoints(nullptr, win32_form.hwnd(), reinterpret_cast<POINT*>(&r), 2);
            return r;
        }
        // An image drawn by the form has no window to ask, so its own box is used, already in
        // client coordinates. Shapes and timers fall through to nullopt.
        if (auto* image = dynamic_cast<ImageControl*>(control.get()); image && image->on_form())
            return image->Box();
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace orvak::win32
