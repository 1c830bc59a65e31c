#include "platform/win32/events.h"

#include <windowsx.h>

#include "platform/win32/controls.h"
#include "platform/win32/form.h"
#include "platform/win32/toolkit.h"

namespace orvak::win32 {

// --- dialog keys ----------------------------------------------------------------------------

bool Win32Form::TranslateKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || style_ == FormStyle::ShowWindow || released_) return false;
    const Control* focused = ControlOfWindow(GetFocus());
    const bool dropped =
        focused &&
        (focused->kind_ == ControlKind::DropDownList || focused->kind_ == ControlKind::ComboBox) &&
        SendMessageW(focused->hwnd_, CB_GETDROPPEDSTATE, 0, 0);
    switch (msg.wParam) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
            // Taken by the form, with a stop to move to or not.
            core_.DialogKeyPressed(GetKeyState(VK_SHIFT) >= 0 ? forms::DialogKey::Tab
                                                              : forms::DialogKey::BackTab);
            return true;
        // An open drop-down list takes Esc and Enter itself: they close it.
        case VK_ESCAPE: return !dropped && core_.DialogKeyPressed(forms::DialogKey::Escape);
        case VK_RETURN: return !dropped && core_.DialogKeyPressed(forms::DialogKey::Enter);
        case VK_LEFT: return core_.DialogKeyPressed(forms::DialogKey::Left);
        case VK_UP: return core_.DialogKeyPressed(forms::DialogKey::Up);
        case VK_RIGHT: return core_.DialogKeyPressed(forms::DialogKey::Right);
        case VK_DOWN: return core_.DialogKeyPressed(forms::DialogKey::Down);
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
            const Control* control = ControlOfWindow(reinterpret_cast<HWND>(lparam));
            if (!control) break;
            const UINT code = HIWORD(wparam);
            switch (control->kind_) {
                case ControlKind::Button:
                case ControlKind::OptionButton:
                    // The second press of a double-click comes as its own notification on an
                    // owner-drawn button and an option button; a plain button gives a click.
                    if (code == BN_CLICKED) Report(&forms::FormCore::UserClicked, control);
                    if (code == BN_DOUBLECLICKED)
                        Report(&forms::FormCore::UserDoubleClicked, control);
                    break;
                case ControlKind::Label:
                    if (code == STN_CLICKED) Report(&forms::FormCore::UserClicked, control);
                    if (code == STN_DBLCLK) Report(&forms::FormCore::UserDoubleClicked, control);
                    break;
                case ControlKind::ListBox:
                    if (code == LBN_SELCHANGE) Report(&forms::FormCore::UserClicked, control);
                    if (code == LBN_DBLCLK) Report(&forms::FormCore::UserDoubleClicked, control);
                    break;
                case ControlKind::DropDownList:
                case ControlKind::ComboBox:
                    if (code == CBN_SELCHANGE) Report(&forms::FormCore::UserClicked, control);
                    break;
                default: break;
            }
            return 0;
        }
        case WM_TIMER:
            if (toolkit_.modal()) return 0;
            for (auto* timer : timers_)
                if (timer->id_ == wparam) {
                    Report(&forms::FormCore::TimerFired, timer);
                    return 0;
                }
            break;
        case kPicturesReady:
            // A result's handler may close the form: the core's lane stays whole through its
            // own delivery.
            if (!released_) core_.DeliverPictures();
            return 0;
        case kDrawAgain: DrawAgain(); return 0;
        case WM_KEYDOWN: core_.Deliver(EventKind::KeyDown); return 0;
        case WM_SYSKEYDOWN:
            core_.Deliver(EventKind::KeyDown);
            if (style_ == FormStyle::ShowWindow) return 0;  // no menu keys on the show
            break;
        case WM_CHAR: core_.Deliver(EventKind::KeyPress); return 0;
        case WM_SYSCHAR:
            if (style_ == FormStyle::ShowWindow) return 0;
            break;
        case WM_MOUSEMOVE:
            core_.Deliver(EventKind::MouseMove, std::nullopt, GET_X_LPARAM(lparam),
                          GET_Y_LPARAM(lparam));
            return 0;
        case WM_LBUTTONDOWN:
            left_down_ = true;
            core_.Deliver(EventKind::MouseDown);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: core_.Deliver(EventKind::MouseDown); return 0;
        case WM_XBUTTONDOWN: core_.Deliver(EventKind::MouseDown); return TRUE;
        case WM_LBUTTONUP:
            if (left_down_) {
                left_down_ = false;
                core_.Deliver(EventKind::Click);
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
            if (topmost_ && !released_)
                SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wparam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(hwnd, focus)) last_focus_ = focus;
                // Another window takes the activation, maybe a top-most one that comes above
                // the show: it goes back on top once that window is there.
                if (topmost_ && !released_) PostMessageW(hwnd, kBackOnTop, 0, 0);
            } else if (!HIWORD(wparam) && !released_) {
                if (last_focus_ && IsWindow(last_focus_) && IsChild(hwnd, last_focus_) &&
                    IsWindowVisible(last_focus_) && IsWindowEnabled(last_focus_)) {
                    SetFocus(last_focus_);
                    return 0;
                }
                if (const auto first = core_.FirstFocus()) {
                    Focus(*first);
                    return 0;
                }
            }
            break;
        case WM_SYSCOMMAND:
            // The window manager's close (the close button, Alt+F4, the window menu): the form
            // core answers it by its rule (a fixed dialog stays open).
            if ((wparam & 0xFFF0) == SC_CLOSE) {
                if (!released_) core_.CloseAsked();
                return 0;
            }
            break;
        case WM_CLOSE:
            // Another program's close of the window.
            if (!released_) core_.Close();
            return 0;
        case WM_DESTROY:
            // The host destroying a preview's parent ends up here without a close: the form
            // closes with its window.
            if (!released_) {
                destroying_ = true;
                core_.Close();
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
