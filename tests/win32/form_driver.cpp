// The form contract suite (tests/contract) on the Windows backend: forms on the Wine display,
// driven with the messages the keyboard and the mouse give.
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <memory>
#include <thread>
#include <vector>

#include "contract/form_driver.h"
#include "contract/planned_runner.h"
#include "platform/win32/controls.h"
#include "platform/win32/desktop.h"
#include "platform/win32/form.h"
#include "platform/win32/media/picture_loader.h"
#include "platform/win32/text.h"
#include "platform/win32/toolkit.h"
#include "test_support.h"

namespace orvak::test {
namespace {

using win32::NativeControl;
using win32::NativeWindow;

class Win32FormDriver final : public FormDriver {
public:
    ~Win32FormDriver() override {
        forms_.clear();
        std::error_code ignored;
        for (const auto& path : made_) std::filesystem::remove(path, ignored);
    }
    std::optional<std::string> Lacks(Need) override { return std::nullopt; }
    Form& Make(const FormSpec& spec, FormEvents& events) override {
        forms_.push_back(toolkit_.CreateForm(spec, events));
        specs_[forms_.back().get()] = &spec;
        return *forms_.back();
    }
    void Show(Form& form) override {
        form.Show();
        win32::testing::Settle(toolkit_);
    }
    int OpenForms() override { return toolkit_.open_forms(); }
    void Pass(int ms) override {
        win32::testing::PumpUntil(
            toolkit_, [] { return false; }, ms);
    }
    bool WaitFor(const std::function<bool()>& done) override {
        return win32::testing::PumpUntil(toolkit_, done);
    }

    int Run() override { return toolkit_.Run(); }
    void ShowAMessage() override {
        // Answered from another thread once it has been up for a while, as by the user.
        std::thread user([] {
            HWND box = nullptr;
            for (int i = 0; i < 250 && !box; ++i) {
                Sleep(20);
                box = FindWindowW(L"#32770", L"Test Message");
            }
            Sleep(200);
            if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        win32::Win32Desktop(toolkit_).MessageBox("Wait", "Test Message", MessageIcon::Information);
        user.join();
    }
    void Press(Form&, Key key) override {
        WPARAM code = VK_TAB;
        switch (key) {
            case Key::Tab:
            case Key::BackTab: code = VK_TAB; break;
            case Key::Escape: code = VK_ESCAPE; break;
            case Key::Enter: code = VK_RETURN; break;
            case Key::Up: code = VK_UP; break;
            case Key::Down: code = VK_DOWN; break;
            case Key::Right: code = VK_RIGHT; break;
        }
        // Shift held, as the thread's keyboard state tells it.
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        const BYTE shift = keys[VK_SHIFT];
        if (key == Key::BackTab) {
            keys[VK_SHIFT] = 0x80;
            SetKeyboardState(keys);
        }
        PostMessageW(GetFocus(), WM_KEYDOWN, code, 1);
        PostMessageW(GetFocus(), WM_KEYUP, code, static_cast<LPARAM>(0xC0000001u));
        win32::testing::Settle(toolkit_);
        if (key == Key::BackTab) {
            keys[VK_SHIFT] = shift;
            SetKeyboardState(keys);
        }
    }
    void Click(Form& form, std::string_view control) override {
        const HWND w = NativeControl(form, control);
        const ControlKind kind = KindOf(form, control);
        if (kind == ControlKind::Button || kind == ControlKind::OptionButton) {
            SendMessageW(w, BM_CLICK, 0, 0);
        } else {
            PostMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        }
        win32::testing::Settle(toolkit_);
    }
    void RightClick(Form& form, std::string_view control) override {
        const HWND w = NativeControl(form, control);
        PostMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        PostMessageW(w, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        win32::testing::Settle(toolkit_);
    }
    void PressAndLeave(Form& form, std::string_view control) override {
        const HWND w = NativeControl(form, control);
        RECT box{};
        GetClientRect(w, &box);
        PostMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(box.right + 20, 5));
        win32::testing::Settle(toolkit_);
    }
    void DoubleClick(Form& form, std::string_view control) override {
        const HWND w = NativeControl(form, control);
        const LPARAM at = MAKELPARAM(5, 5);
        PostMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(w, WM_LBUTTONUP, 0, at);
        PostMessageW(w, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageW(w, WM_LBUTTONUP, 0, at);
        win32::testing::Settle(toolkit_);
    }
    void Type(Form& form, std::string_view combo, std::string_view text) override {
        const HWND w = NativeControl(form, combo);
        SetWindowTextW(w, (win32::WindowText(w) + win32::Widen(text)).c_str());
        win32::testing::Settle(toolkit_);
    }
    void CloseFromWindowManager(Form& form) override {
        SendMessageW(NativeWindow(form), WM_SYSCOMMAND, SC_CLOSE, 0);
        win32::testing::Settle(toolkit_);
    }
    std::string Focused(Form& form) override {
        const HWND top = NativeWindow(form);
        HWND focus = GetFocus();
        while (focus && GetParent(focus) != top) focus = GetParent(focus);
        if (!focus) return {};
        for (const ControlSpec& c : specs_.at(&form)->controls)
            if (NativeControl(form, c.name, c.index) == focus) return std::string(c.name);
        return "?";
    }
    void Focus(Form& form, std::string_view control) override {
        SetFocus(NativeControl(form, control));
    }
    double TwipsPerPixel() override { return win32::Win32Desktop(toolkit_).TwipsPerPixelX(); }
    PixelRect Place(Form& form, std::string_view control, int index) override {
        const RECT r = win32::ControlBox(form, control, index).value_or(RECT{});
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    PixelRect Screen() override {
        return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    PixelRect Bounds(Form& form) override {
        RECT r{};
        GetWindowRect(NativeWindow(form), &r);
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    void Reveal(Form& form, std::string_view control, bool shown) override {
        ShowWindow(NativeControl(form, control), shown ? SW_SHOW : SW_HIDE);
    }
    std::string MakePicture(std::string_view name, Color colour, int decode_ms,
                            bool fails) override {
        const std::filesystem::path path = PicturePath(name);
        win32::testing::WriteBitmap(path,
                                    std::vector<COLORREF>(8, RGB(colour.r, colour.g, colour.b)));
        const std::lock_guard guard(*plans_lock_);
        (*plans_)[win32::PictureKey(path.wstring())] = {decode_ms, fails};
        return win32::Narrow(path.wstring());
    }
    std::string MakeRefusedPicture(std::string_view name) override {
        // A bitmap header of 60000 x 60000 pixels and nothing behind it: 14 GB if it were
        // decoded.
        const std::filesystem::path path = PicturePath(name);
        win32::testing::WriteBitmap(path, std::vector<COLORREF>(4));
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        const char size[8] = {'\x60', '\xea', 0, 0, '\x60', '\xea', 0, 0};  // at offset 18
        file.seekp(18);
        file.write(size, sizeof size);
        return win32::Narrow(path.wstring());
    }
    // Read off the screen, as the form draws it: the form's own black where nothing shows.
    std::optional<Color> Shows(Form& form, std::string_view image, int index) override {
        const std::optional<RECT> box = win32::ControlBox(form, image, index);
        if (!box || box->right <= box->left || box->bottom <= box->top) return std::nullopt;
        RedrawWindow(NativeWindow(form), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        win32::testing::Settle(toolkit_);
        const COLORREF pixel = win32::testing::PixelOf(
            NativeWindow(form), {(box->left + box->right) / 2, (box->top + box->bottom) / 2});
        if (pixel == RGB(0, 0, 0)) return std::nullopt;
        return Color{GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
    }
    int PictureDeadlineMs() override {
        return static_cast<int>(ContractPictureSettings().deadline.count());
    }

private:
    ControlKind KindOf(Form& form, std::string_view control) const {
        for (const ControlSpec& c : specs_.at(&form)->controls)
            if (c.name == control) return c.kind;
        return ControlKind::Label;
    }
    std::filesystem::path PicturePath(std::string_view name) {
        std::wstring file = L"contract-" + win32::Widen(name);
        made_.push_back(win32::testing::TempPath(file.c_str()));
        return made_.back();
    }

    std::shared_ptr<PlannedRunner::Plans> plans_ = std::make_shared<PlannedRunner::Plans>();
    std::shared_ptr<std::mutex> plans_lock_ = std::make_shared<std::mutex>();
    win32::Win32Toolkit toolkit_{
        GetModuleHandleW(nullptr), 0, ContractPictureSettings(),
        std::make_unique<PlannedRunner>(win32::WicPictureRunner(ContractPictureSettings()), plans_,
                                        plans_lock_)};
    std::vector<std::filesystem::path> made_;  // the picture files, removed with the driver
    std::vector<std::unique_ptr<Form>> forms_;
    std::map<const Form*, const FormSpec*> specs_;
};

}  // namespace

std::unique_ptr<FormDriver> MakeFormDriver() { return std::make_unique<Win32FormDriver>(); }

}  // namespace orvak::test
