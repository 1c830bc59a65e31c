#include "platform/win32/events.h"

#include <windowsx.h>

#include "platform/win32/controls.h"
#include "platform/win32/form.h"
#include "platform/win32/toolkit.h"

namespace orvak::win32 {

// --- focus and dialog keys ----------------------------------------------------------------

void Win32Form::FocusOn(std::optional<std::size_t> index) {
    if (index) SetFocus(controls_[*index]->hwnd_);
}

void Win32Form::FocusFirst() { FocusOn(form_rules::FirstFocus(States())); }

void Win32Form::MoveAmongOptions(std::size_t from, bool forward) {
    const auto next = form_rules::NextOption(States(), from, forward);
    if (!next) return;
    Control& option = *controls_[*next];
    SetFocus(option.hwnd_);
    ChooseOption(option);
    Deliver(EventKind::Click, &option);
}

bool Win32Form::Press(std::optional<std::size_t> button) {
    if (!button) return false;
    Deliver(EventKind::Click, controls_[*button].get());
    return true;
}

bool Win32Form::TranslateKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || style_ == FormStyle::ShowWindow || state_ != State::Open)
        return false;
    Control* focused = ControlOfWindow(GetFocus());
    const std::optional<std::size_t> at = IndexOf(focused);
    const bool dropped =
        focused &&
        (focused->kind_ == ControlKind::DropDownList || focused->kind_ == ControlKind::ComboBox) &&
        SendMessageW(focused->hwnd_, CB_GETDROPPEDSTATE, 0, 0);
    switch (msg.wParam) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
            FocusOn(form_rules::NextFocus(States(), at, GetKeyState(VK_SHIFT) >= 0));
            return true;
        // An open drop-down list takes Esc and Enter itself: they close it.
        case VK_ESCAPE: return !dropped && Press(form_rules::EscButton(States()));
        case VK_RETURN: return !dropped && Press(form_rules::EnterButton(States(), at));
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (!focused || focused->kind_ != ControlKind::OptionButton) return false;
            MoveAmongOptions(*at, msg.wParam == VK_RIGHT || msg.wParam == VK_DOWN);
            return true;
        default: return false;
    }
}

// --- the form's messages ------------------------------------------------------------------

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
            Control* control = ControlOfWindow(reinterpret_cast<HWND>(lparam));
            if (!control) break;
            const UINT code = HIWORD(wparam);
            switch (control->kind_) {
                case ControlKind::Button:
                    // An owner-drawn button tells the second press of a double-click apart;
                    // on a button it is a click like the first.
                    if (code == BN_CLICKED || code == BN_DOUBLECLICKED)
                        Deliver(EventKind::Click, control);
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
            if (toolkit_.modal()) return 0;
            for (auto* timer : timers_)
                if (timer->id_ == wparam) {
                    Deliver(EventKind::Timer, timer);
                    return 0;
                }
            break;
        case kPicturesReady: ShowLoadedPictures(); return 0;
        case kDrawAgain: DrawAgain(); return 0;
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
        case WM_WINDOWPOSCHANGING:
            // Whoever moves the show in the order of windows puts it at the top again.
            if (topmost_) {
                auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
                if (!(pos->flags & SWP_NOZORDER)) pos->hwndInsertAfter = HWND_TOPMOST;
            }
            break;
        case kBackOnTop:
            if (topmost_ && state_ == State::Open)
                SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wparam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(hwnd, focus)) last_focus_ = focus;
                // Another window takes the activation, maybe a top-most one that comes above
                // the show: it goes back on top once that window is there.
                if (topmost_ && state_ == State::Open) PostMessageW(hwnd, kBackOnTop, 0, 0);
            } else if (!HIWORD(wparam)) {
                if (last_focus_ && IsWindow(last_focus_) && IsChild(hwnd, last_focus_) &&
                    IsWindowVisible(last_focus_) && IsWindowEnabled(last_focus_)) {
                    SetFocus(last_focus_);
                    return 0;
                }
                if (const auto first = form_rules::FirstFocus(States())) {
                    FocusOn(first);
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
            for (auto& control : controls_) control->hwnd_ = nullptr;
            hwnd_ = nullptr;
            break;
        default: break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// --- the window procedures ----------------------------------------------------------------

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
    auto* image = reinterpret_cast<ImageControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
        case WM_NCHITTEST: return HTTRANSPARENT;  // the mouse over a picture is the form's
        case WM_ERASEBKGND: return 1;
        case WM_NCPAINT: return 0;  // no frame: nothing to draw around the picture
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

}  // namespace orvak::win32
