// The builders of a Win32 form's controls (declared in controls.h): each makes its
// control and the control's native window on the form, as the layout table says.
#include "platform/win32/controls.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>

#include "platform/win32/text.h"
#include "platform/win32/toolkit.h"

namespace orvak::win32 {

namespace {

HWND CreateChild(Win32Form& form, DWORD ex_style, const wchar_t* window_class,
                 const std::wstring& text, DWORD style, const RECT& box, const ControlSpec& spec,
                 void* param = nullptr) {
    if (spec.visible) style |= WS_VISIBLE;
    if (!spec.enabled) style |= WS_DISABLED;
    return CreateWindowExW(ex_style, window_class, text.c_str(), style | WS_CHILD | WS_CLIPSIBLINGS,
                           box.left, box.top, box.right - box.left, box.bottom - box.top,
                           form.hwnd(), nullptr, form.toolkit().instance(), param);
}

// A label of a dialog reports its click when the left button, pressed over it, is released over
// it, and the double-click on the second release, as a button does (form.h): the static control
// alone would report them on the press. Its own procedure is kept as a property of its window.
constexpr wchar_t kLabelProc[] = L"Orvak.LabelProc";
constexpr wchar_t kLabelPress[] = L"Orvak.LabelPress";  // 1 after a press, 2 after the second

LRESULT CALLBACK LabelProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    const auto own = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kLabelProc));
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetPropW(hwnd, kLabelPress, reinterpret_cast<HANDLE>(msg == WM_LBUTTONDOWN ? 1 : 2));
            SetCapture(hwnd);
            return 0;
        case WM_LBUTTONUP: {
            const auto press = reinterpret_cast<std::uintptr_t>(GetPropW(hwnd, kLabelPress));
            RemovePropW(hwnd, kLabelPress);
            if (GetCapture() == hwnd) ReleaseCapture();
            RECT box{};
            GetClientRect(hwnd, &box);
            const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            if (press != 0 && PtInRect(&box, at))
                SendMessageW(GetParent(hwnd), WM_COMMAND,
                             MAKEWPARAM(GetDlgCtrlID(hwnd), press == 2 ? STN_DBLCLK : STN_CLICKED),
                             reinterpret_cast<LPARAM>(hwnd));
            return 0;
        }
        case WM_NCDESTROY:
            RemovePropW(hwnd, kLabelPress);
            RemovePropW(hwnd, kLabelProc);
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
            break;
        default: break;
    }
    return CallWindowProcW(own, hwnd, msg, wparam, lparam);
}

// A drop-down list or a combo box: a COMBOBOX window of the given style.
std::unique_ptr<AnyListControl> BuildCombo(Win32Form& form, forms::Row row, const ControlSpec& spec,
                                           DWORD kind_style) {
    auto list = std::make_unique<AnyListControl>(form, row, spec);
    RECT dropped = BoxOf(spec, form.twips_x(), form.twips_y());
    dropped.bottom += Round(2400 / form.twips_y());  // the height of the list when it drops
    list->hwnd_ =
        CreateChild(form, 0, L"COMBOBOX", L"", kind_style | WS_VSCROLL | WS_TABSTOP, dropped, spec);
    SetControlFont(form, *list);
    for (auto item : spec.items) list->AddItem(item);
    return list;
}

}  // namespace

std::unique_ptr<LabelControl> BuildLabel(Win32Form& form, forms::Row row, const ControlSpec& spec) {
    auto label = std::make_unique<LabelControl>(form, row, spec);
    // On the show window the labels let the mouse through to the form.
    const DWORD notify = form.style() == FormStyle::ShowWindow ? 0 : SS_NOTIFY;
    label->hwnd_ =
        CreateChild(form, 0, L"STATIC", Widen(spec.caption), SS_LEFT | SS_NOPREFIX | notify,
                    BoxOf(spec, form.twips_x(), form.twips_y()), spec);
    if (notify && label->hwnd_) {
        SetPropW(label->hwnd_, kLabelProc,
                 reinterpret_cast<HANDLE>(GetWindowLongPtrW(label->hwnd_, GWLP_WNDPROC)));
        SetWindowLongPtrW(label->hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LabelProc));
    }
    SetControlFont(form, *label);
    return label;
}

std::unique_ptr<ButtonControl> BuildButton(Win32Form& form, forms::Row row,
                                           const ControlSpec& spec) {
    auto button = std::make_unique<ButtonControl>(form, row, spec);
    // A button with a face colour of its own is drawn by the form (owner-drawn).
    const DWORD kind_style = spec.back         ? BS_OWNERDRAW
                             : spec.is_default ? BS_DEFPUSHBUTTON
                                               : BS_PUSHBUTTON;
    button->hwnd_ = CreateChild(form, 0, L"BUTTON", button->caption_, kind_style | WS_TABSTOP,
                                BoxOf(spec, form.twips_x(), form.twips_y()), spec);
    SetControlFont(form, *button);
    return button;
}

std::unique_ptr<OptionControl> BuildOptionButton(Win32Form& form, forms::Row row,
                                                 const ControlSpec& spec) {
    auto option = std::make_unique<OptionControl>(form, row, spec);
    option->hwnd_ =
        CreateChild(form, 0, L"BUTTON", Widen(spec.caption), BS_RADIOBUTTON | WS_TABSTOP,
                    BoxOf(spec, form.twips_x(), form.twips_y()), spec);
    SetControlFont(form, *option);
    return option;
}

std::unique_ptr<AnyListControl> BuildDropDownList(Win32Form& form, forms::Row row,
                                                  const ControlSpec& spec) {
    return BuildCombo(form, row, spec, CBS_DROPDOWNLIST);
}

std::unique_ptr<AnyListControl> BuildComboBox(Win32Form& form, forms::Row row,
                                              const ControlSpec& spec) {
    return BuildCombo(form, row, spec, CBS_DROPDOWN | CBS_AUTOHSCROLL);
}

std::unique_ptr<AnyListControl> BuildListBox(Win32Form& form, forms::Row row,
                                             const ControlSpec& spec) {
    auto list = std::make_unique<AnyListControl>(form, row, spec);
    list->hwnd_ = CreateChild(form, WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                              LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                              BoxOf(spec, form.twips_x(), form.twips_y()), spec);
    SetControlFont(form, *list);
    for (auto item : spec.items) list->AddItem(item);
    return list;
}

std::unique_ptr<ImageControl> BuildImage(Win32Form& form, forms::Row row, const ControlSpec& spec) {
    const bool beneath_every_window =
        std::none_of(form.controls().begin(), form.controls().end(),
                     [](const std::unique_ptr<Control>& c) { return c->hwnd_ != nullptr; });
    auto image = std::make_unique<ImageControl>(form, row, spec, beneath_every_window);
    if (!image->on_form())
        image->hwnd_ = CreateChild(form, 0, kImageClass, L"", 0, image->Box(), spec, image.get());
    image->SyncNative();
    return image;
}

std::unique_ptr<ShapeControl> BuildShape(Win32Form& form, forms::Row row, const ControlSpec& spec) {
    return std::make_unique<ShapeControl>(form, row, spec);
}

std::unique_ptr<TimerControl> BuildTimer(Win32Form& form, forms::Row row, const ControlSpec& spec,
                                         UINT_PTR id) {
    return std::make_unique<TimerControl>(form, row, spec, id);
}

std::unique_ptr<Control> BuildUndrawn(Win32Form& form, forms::Row row, const ControlSpec& spec) {
    return std::make_unique<Control>(form, row, spec);
}

std::unique_ptr<Control> BuildControl(Win32Form& form, forms::Row row, const ControlSpec& spec,
                                      UINT_PTR timer_id) {
    switch (spec.kind) {
        case ControlKind::Label: return BuildLabel(form, row, spec);
        case ControlKind::Button: return BuildButton(form, row, spec);
        case ControlKind::OptionButton: return BuildOptionButton(form, row, spec);
        case ControlKind::DropDownList: return BuildDropDownList(form, row, spec);
        case ControlKind::ComboBox: return BuildComboBox(form, row, spec);
        case ControlKind::ListBox: return BuildListBox(form, row, spec);
        case ControlKind::Image: return BuildImage(form, row, spec);
        case ControlKind::Shape: return BuildShape(form, row, spec);
        case ControlKind::FileList:
        case ControlKind::AudioPlayer: return BuildUndrawn(form, row, spec);
        case ControlKind::Timer: return BuildTimer(form, row, spec, timer_id);
    }
    return BuildUndrawn(form, row, spec);
}

}  // namespace orvak::win32
