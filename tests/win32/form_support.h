// What the Windows backend's own form tests share (the contract suite is tests/contract): the
// small layout tables of a dialog and of a show window, and their fixtures, which build the
// forms on the Wine display.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/controls.h"
#include "platform/win32/text.h"
#include "platform/win32/toolkit.h"
#include "platform/win32/window_handle.h"
#include "test_support.h"

namespace orvak::win32::testing {

constexpr Color kYellow{255, 255, 0};
constexpr Color kBlack{0, 0, 0};
constexpr Color kBlue{0, 0, 255};
constexpr Color kWhite{255, 255, 255};
constexpr Color kFace{255, 192, 128};
constexpr Color kPeach{255, 224, 192};

constexpr std::string_view kItems[] = {"one", "two", "three"};

// clang-format off
constexpr ControlSpec kDialogControls[] = {
    {.kind = ControlKind::Label, .name = "Label2", .caption = "Text", .left = 1200, .top = 6120, .width = 13095,
     .height = 855},
    {.kind = ControlKind::Button, .name = "Command2", .caption = "OK", .left = 4920, .top = 7440, .width = 1095,
     .height = 375, .back = kFace, .tab_index = 3},
    {.kind = ControlKind::Button, .name = "Command5", .caption = "Cancel", .left = 6240, .top = 7440,
     .width = 1095, .height = 375, .tab_index = 9},
    {.kind = ControlKind::OptionButton, .name = "Option1", .caption = "On", .left = 600, .top = 4920,
     .width = 975, .height = 495, .tab_index = 4},
    {.kind = ControlKind::OptionButton, .name = "Option2", .caption = "Off", .left = 600, .top = 5520,
     .width = 1095, .height = 495, .tab_index = 5},
    {.kind = ControlKind::DropDownList, .name = "Combo1", .left = 600, .top = 2280, .width = 2655, .height = 315,
     .tab_index = 8, .items = kItems},
    {.kind = ControlKind::ComboBox, .name = "Combo2", .left = 2160, .top = 2880, .width = 1095, .height = 315,
     .tab_index = 11, .items = kItems},
    {.kind = ControlKind::ListBox, .name = "List1", .left = 4080, .top = 960, .width = 3495, .height = 2205,
     .fore = kYellow, .back = kBlack, .tab_index = 1, .items = kItems},
    {.kind = ControlKind::Image, .name = "Image1", .left = 8880, .top = 1320, .width = 1695, .height = 1335},
    {.kind = ControlKind::Shape, .name = "Shape2", .left = 120, .top = 600, .width = 3000, .height = 1200,
     .fore = kFace, .border_pixels = 6},
    {.kind = ControlKind::Button, .name = "CmdOK", .caption = "OK", .left = 6240, .top = 2640, .width = 1095,
     .height = 375, .visible = false, .is_default = true},
    {.kind = ControlKind::Button, .name = "CmdCancel", .caption = "Cancel", .left = 6240, .top = 3000,
     .width = 1095, .height = 375, .visible = false, .is_cancel = true},
    {.kind = ControlKind::Timer, .name = "Timer1", .interval_ms = 0},
    {.kind = ControlKind::Label, .name = "Label3", .caption = "Bold", .left = 8880, .top = 3600, .width = 3000,
     .height = 900, .fore = kBlue, .back = kWhite, .font = {.points = 18, .bold = true, .italic = true}},
};
// clang-format on

constexpr FormSpec kDialog{.name = "TestDialog",
                           .caption = "Test Dialog",
                           .client_width = 12465,
                           .client_height = 7965,
                           .back = kPeach,
                           .style = FormStyle::FixedDialog,
                           .controls = kDialogControls};

class DialogForm : public ::testing::Test {
protected:
    void SetUp() override {
        events_.record_moves = false;
        form_ = toolkit_.CreateForm(kDialog, events_);
        form_->Show();
        Settle(toolkit_);
    }
    HWND Native(std::string_view name) { return NativeControl(*form_, name); }
    // A key as the keyboard gives it to the focused window.
    void Press(WPARAM key) {
        PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
        PostMessageW(GetFocus(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
        Settle(toolkit_);
    }
    // The control that has the focus (a combo box's edit field counts as the combo box).
    HWND Focused() {
        HWND focus = GetFocus();
        while (focus && GetParent(focus) != NativeWindow(*form_)) focus = GetParent(focus);
        return focus;
    }
    // The name in the table of a child window of the form.
    std::string NameOf(HWND child) {
        for (const ControlSpec& spec : kDialogControls)
            if (NativeControl(*form_, spec.name, spec.index) == child)
                return std::string(spec.name);
        return "?";
    }
    void RedrawAll() {
        RedrawWindow(NativeWindow(*form_), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Settle(toolkit_);
    }

    Win32Toolkit toolkit_{GetModuleHandleW(nullptr)};
    Recorder events_;
    std::unique_ptr<Form> form_;
};

// --- the show window ----------------------------------------------------------------------

// clang-format off
constexpr ControlSpec kShowControls[] = {
    {.kind = ControlKind::Image, .name = "Image1", .index = 0},
    {.kind = ControlKind::Image, .name = "Image1", .index = 1},
    {.kind = ControlKind::Label, .name = "Label2", .caption = "No pictures", .left = 1200, .top = 6120,
     .width = 13095, .height = 855, .fore = kYellow, .font = {.points = 13.5}},
};
// clang-format on

constexpr FormSpec kShow{.name = "TestShow",
                         .caption = "",
                         .client_width = 15360,
                         .client_height = 11520,
                         .back = kBlack,
                         .style = FormStyle::ShowWindow,
                         .controls = kShowControls};

class ShowForm : public ::testing::Test {
protected:
    Win32Toolkit toolkit_{GetModuleHandleW(nullptr)};
    Recorder events_;
};

// Two tiles side by side on the shown window.
class ShowFormTiles : public ShowForm {
protected:
    void SetUp() override {
        form_ = toolkit_.CreateForm(kShow, events_);
        for (int i : {0, 1}) {
            Image& tile = form_->image("Image1", i);
            tile.Move(100.0 * i, 0);
            tile.Resize(100, 100);
            tile.SetVisible(true);
        }
        form_->Show();
        Settle(toolkit_);
    }
    Image& Tile(int i) { return form_->image("Image1", i); }

    std::unique_ptr<Form> form_;
};

}  // namespace orvak::win32::testing
