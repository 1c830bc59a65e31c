// What only the Win32 backend shows of its forms (the contract of platform/form.h, layout.h and
// form_rules.h is the contract suite's, tests/contract): colours, fonts and stacking on the
// screen, window styles, lists and pictures driven by their messages, the show window's input
// and its embedding in a host window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "media/media_test_support.h"
#include "platform/win32/controls.h"
#include "platform/win32/desktop.h"
#include "platform/win32/text.h"
#include "platform/win32/toolkit.h"
#include "platform/win32/window_handle.h"
#include "form_support.h"
#include "test_support.h"

namespace orvak::win32 {
namespace {

using testing::DialogForm;
using testing::kPeach;
using testing::kShow;
using testing::PixelOf;
using testing::PumpUntil;
using testing::Recorder;
using testing::RectIn;
using testing::Settle;
using testing::ShowForm;

TEST_F(DialogForm, ADialogHasACaptionAndNoSystemMenuOrSizingBorder) {
    Win32Desktop desktop(toolkit_);
    ASSERT_DOUBLE_EQ(desktop.TwipsPerPixelY(), 15.0);
    EXPECT_EQ(form_->ClientWidth(), 831);
    EXPECT_EQ(form_->ClientHeight(), 531);
    const LONG style = GetWindowLongW(NativeWindow(*form_), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
}

TEST_F(DialogForm, ColoursAndFacesAreTheTables) {
    HWND window = NativeWindow(*form_);
    RedrawAll();
    struct Case {
        const char* where;
        HWND hwnd;
        POINT at;
        COLORREF expected;
    };
    const RECT list = RectIn(Native("List1"), Native("List1"));
    // clang-format off
    const Case cases[] = {
        {"form", window, {5, 5}, RGB(255, 224, 192)},
        {"owner-drawn face", Native("Command2"), {6, 4}, RGB(255, 192, 128)},
        {"list below its items", Native("List1"), {10, list.bottom - 10}, RGB(0, 0, 0)},
        {"shape outline", window, {8 + 20, 40 + 2}, RGB(255, 192, 128)},
        {"label beside its text", Native("Label3"), {190, 5}, RGB(255, 255, 255)},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(PixelOf(c.hwnd, c.at), c.expected);
    }
    // The texts in their own colours: some pixels of their strokes are solid.
    const auto pixels_of = [](HWND hwnd, RECT box, COLORREF colour) {
        int count = 0;
        HDC dc = GetDC(hwnd);
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) count += GetPixel(dc, x, y) == colour;
        ReleaseDC(hwnd, dc);
        return count;
    };
    EXPECT_GT(pixels_of(Native("Label3"), {0, 0, 80, 40}, RGB(0, 0, 255)), 0) << "label text";
    RECT item{};
    SendMessageW(Native("List1"), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_GT(pixels_of(Native("List1"), item, RGB(255, 255, 0)), 0) << "list item text";
}

TEST_F(DialogForm, TextsUseTheDefaultFaceAtTheirPointSizes) {
    // "MS Sans Serif" on Windows; the test Wine has none of its own fonts, only the system's.
    const std::wstring face = toolkit_.DefaultFace();
    EXPECT_TRUE(face == L"MS Sans Serif" || face == L"Liberation Sans") << Narrow(face);
    const auto font_of = [&](std::string_view control) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Native(control), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        return font;
    };
    const LOGFONTW label = font_of("Label2");
    EXPECT_EQ(label.lfFaceName, face);
    EXPECT_EQ(label.lfHeight, -11);  // 8.25 points at 96 dots per inch
    EXPECT_EQ(label.lfWeight, FW_NORMAL);
    EXPECT_FALSE(label.lfItalic);
    EXPECT_EQ(font_of("Command2").lfHeight, -11);
    const LOGFONTW bold = font_of("Label3");
    EXPECT_EQ(bold.lfFaceName, face);
    EXPECT_EQ(bold.lfHeight, -24);
    EXPECT_EQ(bold.lfWeight, FW_BOLD);
    EXPECT_TRUE(bold.lfItalic);
    form_->label("Label2").SetFontSize(18);
    EXPECT_EQ(font_of("Label2").lfHeight, -24);
}

TEST_F(DialogForm, ControlsDrawnOnTheFormLieBeneathTheOthers) {
    // The form's child windows from the top: the buttons and lists above the labels and the
    // image, each layer with the later ones of the table above the earlier ones.
    std::vector<std::string> from_the_top;
    for (HWND child = GetWindow(NativeWindow(*form_), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT))
        from_the_top.push_back(NameOf(child));
    EXPECT_EQ(from_the_top, (std::vector<std::string>{"CmdCancel", "CmdOK", "List1", "Combo2",
                                                      "Combo1", "Option2", "Option1", "Command5",
                                                      "Command2", "Label3", "Image1", "Label2"}));
}

TEST_F(DialogForm, AListReportsOnlyTheUsersChangesOfItsSelection) {
    ListControl& list = form_->list("List1");
    list.SetSelectedIndex(0);
    form_->list("Combo1").SetSelectedIndex(1);
    Settle(toolkit_);
    EXPECT_TRUE(events_.events.empty());

    SetFocus(Native("List1"));
    Press(VK_DOWN);
    EXPECT_EQ(list.SelectedIndex(), 1);
    EXPECT_EQ(events_.Count(EventKind::Click, "List1"), 1);

    // A click on the third entry, then a double click on it.
    RECT item{};
    SendMessageW(Native("List1"), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM(item.left + 5, item.top + 2);
    PostMessageW(Native("List1"), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(Native("List1"), WM_LBUTTONUP, 0, at);
    Settle(toolkit_);
    EXPECT_EQ(list.SelectedIndex(), 2);
    EXPECT_EQ(list.Text(), "three");
    EXPECT_EQ(events_.Count(EventKind::Click, "List1"), 2);
    PostMessageW(Native("List1"), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageW(Native("List1"), WM_LBUTTONUP, 0, at);
    Settle(toolkit_);
    EXPECT_EQ(events_.Count(EventKind::DblClick, "List1"), 1);

    SetFocus(Native("Combo1"));
    Press(VK_DOWN);
    EXPECT_EQ(form_->list("Combo1").SelectedIndex(), 2);
    EXPECT_EQ(events_.Count(EventKind::Click, "Combo1"), 1);
}

TEST_F(DialogForm, AnImageShowsItsPictureStretchedOverItsBoxUntilCleared) {
    test::ComApartment com;  // for the picture decoder
    Image& image = form_->image("Image1");
    EXPECT_FALSE(image.HasPicture());
    // A picture file: blue left, red right.
    const std::filesystem::path file = testing::TempPath(L"two-pixels.bmp");
    testing::WriteBitmap(file, {RGB(0, 0, 255), RGB(255, 0, 0)});
    const std::string path = Narrow(file.wstring());
    ASSERT_TRUE(image.LoadPicture(path));
    EXPECT_TRUE(image.HasPicture());
    EXPECT_FALSE(image.LoadPicture(path + ".missing")) << "shows what it showed before";
    EXPECT_TRUE(PumpUntil(toolkit_, [&] {
        return events_.Count(EventKind::PictureDone, "Image1") == 1;
    })) << "its load ends in one PictureDone";
    EXPECT_TRUE(image.HasPicture());
    RedrawAll();
    EXPECT_EQ(PixelOf(Native("Image1"), {10, 40}), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(Native("Image1"), {100, 40}), RGB(255, 0, 0));
    std::filesystem::remove(file);

    const Color pixels[] = {{255, 0, 0}, {0, 0, 255}};  // red left, blue right
    image.SetPixels(2, 1, pixels);
    EXPECT_TRUE(image.HasPicture());
    image.SetPixels(3, 1, pixels);  // too few pixels: nothing changes
    RedrawAll();
    EXPECT_EQ(PixelOf(Native("Image1"), {10, 40}), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(Native("Image1"), {100, 40}), RGB(0, 0, 255));
    image.ClearPicture();
    EXPECT_FALSE(image.HasPicture());
    RedrawAll();
    EXPECT_EQ(PixelOf(NativeWindow(*form_), {592 + 10, 88 + 40}), RGB(255, 224, 192))
        << "the form shows through";
}

// The keyboard of the dialog, the option group, a double-click, combo boxes, timers and
// closing are the form contract's (tests/contract/form_contract_test.cpp); what follows is
// what only the Win32 backend shows.

TEST_F(DialogForm, AStoppedTimerLeavesNoTimerMessageQueued) {
    Timer& timer = form_->timer("Timer1");
    timer.SetInterval(20);
    EXPECT_TRUE(
        PumpUntil(toolkit_, [&] { return events_.Count(EventKind::Timer, "Timer1") >= 2; }));
    timer.SetInterval(0);
    toolkit_.ProcessPendingMessages();
    events_.Clear();
    // A stopped timer posts nothing more: the queue holds no WM_TIMER for the form.
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, NativeWindow(*form_), WM_TIMER, WM_TIMER, PM_NOREMOVE));
}

TEST_F(DialogForm, AClosedFormsWindowIsGone) {
    HWND window = NativeWindow(*form_);
    events_.on_event = [&](const Event& event) {
        if (event.kind == EventKind::Click && event.control == "Command5") form_->Close();
    };
    SendMessageW(Native("Command5"), BM_CLICK, 0, 0);
    Settle(toolkit_);
    EXPECT_FALSE(form_->IsOpen());
    EXPECT_FALSE(IsWindow(window));
}

// --- the show window ---------------------------------------------------------------------

// Covering the screen and taking its bounds:
// FormContract.TheShowWindowCoversTheScreenAndTakesTheBoundsItIsGiven.
TEST_F(ShowForm, TheShowWindowIsBorderlessWithoutATaskbarButtonAndCoversTheScreen) {
    auto form = toolkit_.CreateForm(kShow, events_);
    HWND window = NativeWindow(*form);
    EXPECT_EQ(form->ClientWidth(), 1024);  // as designed until shown
    EXPECT_EQ(form->ClientHeight(), 768);
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_POPUP);
    EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & WS_CAPTION);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

    form->Show();
    Settle(toolkit_);
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_EQ(form->ClientWidth(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(form->ClientHeight(), GetSystemMetrics(SM_CYSCREEN));

    form->SetWindowState(WindowState::Normal);
    form->SetOuterBounds({-100, -20, 1380, 1044});
    form->MakeTopmost();
    Settle(toolkit_);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// Whether `upper` lies above `lower` in the order of top-level windows.
bool Above(HWND upper, HWND lower) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == upper) return true;
        if (w == lower) return false;
    }
    return false;
}

// Made top-most, the show goes back on top of a top-most window that takes the activation
// from it, and of anything that moves it down the order.
TEST_F(ShowForm, ATopmostShowGoesBackAboveWhatIsPutOverIt) {
    auto form = toolkit_.CreateForm(kShow, events_);
    form->Show();
    form->MakeTopmost();
    Settle(toolkit_);
    HWND show = NativeWindow(*form);
    HWND other =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"over", WS_POPUP | WS_VISIBLE,
                        0, 0, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    SetActiveWindow(other);
    Settle(toolkit_);
    EXPECT_TRUE(Above(show, other)) << "a top-most window that took the activation";

    SetWindowPos(show, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Settle(toolkit_);
    EXPECT_TRUE(Above(show, other)) << "moved to the bottom";
    EXPECT_TRUE(GetWindowLongW(show, GWL_EXSTYLE) & WS_EX_TOPMOST);
    DestroyWindow(other);
}

TEST_F(ShowForm, EveryKeyAndMouseActionOverTheWindowOrItsControlsIsTheForms) {
    auto form = toolkit_.CreateForm(kShow, events_);
    Image& tile = form->image("Image1", 0);
    tile.Move(0, 0);
    tile.Resize(200, 200);
    tile.SetVisible(true);
    form->Show();
    Settle(toolkit_);
    HWND window = NativeWindow(*form);

    // The real pointer, over a tile and over the label.
    for (POINT at : {POINT{50, 60}, POINT{100, 420}}) {
        POINT screen = at;
        ClientToScreen(window, &screen);
        events_.Clear();
        SetCursorPos(screen.x, screen.y);
        ASSERT_TRUE(PumpUntil(toolkit_, [&] { return events_.Count(EventKind::MouseMove) > 0; }))
            << at.x << "," << at.y;
        const auto& move = events_.events.back();
        EXPECT_EQ(move.x, at.x);
        EXPECT_EQ(move.y, at.y);
        INPUT clicks[2] = {};
        clicks[0].type = clicks[1].type = INPUT_MOUSE;
        clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, clicks, sizeof(INPUT));
        ASSERT_TRUE(PumpUntil(toolkit_, [&] { return events_.Count(EventKind::Click) > 0; }));
        EXPECT_EQ(events_.Count(EventKind::MouseDown), 1);
    }

    events_.Clear();
    PostMessageW(window, WM_KEYDOWN, VK_SHIFT, 1);
    PostMessageW(window, WM_SYSKEYDOWN, VK_MENU, 1);
    PostMessageW(window, WM_CHAR, 'a', 1);
    Settle(toolkit_);
    EXPECT_EQ(events_.Count(EventKind::KeyDown), 2);
    EXPECT_EQ(events_.Count(EventKind::KeyPress), 1);
}

TEST_F(ShowForm, EmbeddedInAHostWindowItFollowsTheHostAndUnloadsWhenItGoes) {
    HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                300, 250, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(host);
    auto form = toolkit_.CreateForm(kShow, events_);
    form->SetCaption("Preview Screen Saver");
    form->EmbedInto(HandleOf(host), 152, 112);
    Settle(toolkit_);
    HWND window = NativeWindow(*form);
    EXPECT_EQ(GetAncestor(window, GA_PARENT), host);
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(form->ClientWidth(), 152);
    EXPECT_EQ(form->ClientHeight(), 112);
    EXPECT_EQ(toolkit_.open_forms(), 1);

    // Moved with its host, it stays at the top left of the host's client area.
    SetWindowPos(host, nullptr, 60, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle(toolkit_);
    const RECT inside = RectIn(window, host);
    EXPECT_EQ(inside.left, 0);
    EXPECT_EQ(inside.top, 0);

    DestroyWindow(host);
    Settle(toolkit_);
    EXPECT_FALSE(form->IsOpen());
    EXPECT_EQ(events_.Count(EventKind::Unload), 1);
    EXPECT_EQ(toolkit_.open_forms(), 0);
}

// The loop and its end:
// FormContract.TheLoopEndsWhenTheLastFormClosesAndRunReturnsAtOnceWithoutForms.
TEST_F(ShowForm, TheLoopEndsWhenTheWindowManagerClosesEveryForm) {
    EXPECT_EQ(toolkit_.Run(), 0);

    constexpr FormSpec kSizable{.name = "TestSizable",
                                .caption = "Read Me",
                                .client_width = 3000,
                                .client_height = 2000,
                                .back = kPeach,
                                .style = FormStyle::Sizable,
                                .placement = FormPlacement::PlatformDefault};
    auto first = toolkit_.CreateForm(kSizable, events_);
    auto second = toolkit_.CreateForm(kSizable, events_);
    first->Show();
    second->Show();
    EXPECT_TRUE(GetWindowLongW(NativeWindow(*first), GWL_STYLE) & WS_MAXIMIZEBOX);
    // The close boxes of both, handled once the loop runs.
    PostMessageW(NativeWindow(*first), WM_CLOSE, 0, 0);
    PostMessageW(NativeWindow(*second), WM_CLOSE, 0, 0);
    EXPECT_EQ(toolkit_.Run(), 0);
    EXPECT_FALSE(first->IsOpen());
    EXPECT_FALSE(second->IsOpen());
    EXPECT_EQ(events_.Count(EventKind::Unload), 2);
}

}  // namespace
}  // namespace orvak::win32
