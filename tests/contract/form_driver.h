// The form contract suite (form_contract_test.cpp): one set of cases over platform/form.h,
// layout.h and form_rules.h, compiled against every backend (the tests' fake in virtual time,
// Qt on its offscreen platform, Win32 under Wine). Each backend's test build supplies
// MakeFormDriver, which makes its forms and acts as the user and the window system do; a case
// that a backend cannot run is skipped with the reason its driver gives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/form.h"

namespace orvak::test {

// "Click Command2", "Click Image1(5)", "MouseMove 105,57", "Unload"...
inline std::string Describe(const Event& e) {
    static const char* const kNames[] = {"Click",    "DblClick",  "KeyDown",
                                         "KeyPress", "MouseDown", "MouseMove",
                                         "Timer",    "Unload",    "PictureDone"};
    std::string s = kNames[static_cast<int>(e.kind)];
    if (!e.control.empty()) s += " " + std::string(e.control);
    if (e.index >= 0) s += "(" + std::to_string(e.index) + ")";
    if (e.kind == EventKind::MouseMove)
        s += " " + std::to_string(static_cast<int>(e.x)) + "," +
             std::to_string(static_cast<int>(e.y));
    return s;
}

using Log = std::vector<std::string>;

// Every event of a form, and a handler's own action after it; the pointer's moves only when
// `moves` is set (a window that appears under a resting pointer gives one on some window
// systems).
struct Recorder final : FormEvents {
    void OnEvent(const Event& e) override {
        if (e.kind != EventKind::MouseMove || moves) log.push_back(Describe(e));
        if (then) then(e);
    }
    Log log;
    bool moves = false;
    std::function<void(const Event&)> then;
};

// A key as the keyboard gives it to the control that has the focus.
enum class Key { Tab, BackTab, Escape, Enter, Up, Down, Right };

// What a case needs beyond the seam, which a backend's driver may lack.
enum class Need {
    ArrowKeys,      // the option buttons' arrow keys
    WindowManager,  // a window manager's close of a window
    Pixels,         // windows placed on a screen
    Modal,          // a message box that is up for a while
    EventLoop,      // Toolkit::Run, the event loop that ends with the last form
};

class FormDriver {
public:
    virtual ~FormDriver() = default;
    // Why this backend cannot run a case that needs `need`; nothing when it can.
    virtual std::optional<std::string> Lacks(Need need) = 0;

    // A form of the driver's toolkit, alive until the driver goes.
    virtual Form& Make(const FormSpec& spec, FormEvents& events) = 0;
    // Shows the form and waits until it is the active window (its first control has the focus).
    virtual void Show(Form& form) = 0;
    // The forms of the toolkit still open.
    virtual int OpenForms() = 0;
    // Lets `ms` milliseconds pass, the event loop running (virtual time on the fake).
    virtual void Pass(int ms) = 0;
    // Lets time pass until `done` holds, at most five seconds; `done` at the end.
    virtual bool WaitFor(const std::function<bool()>& done) = 0;
    // The toolkit's event loop (Toolkit::Run): its exit code.
    virtual int Run() = 0;
    // A message box of the program's, up for a fifth of a second before the user answers it.
    virtual void ShowAMessage() = 0;

    // The user's actions.
    virtual void Press(Form& form, Key key) = 0;
    virtual void Click(Form& form, std::string_view control) = 0;
    // A click of the right button; a press of the left one released away from the control.
    virtual void RightClick(Form& form, std::string_view control) = 0;
    virtual void PressAndLeave(Form& form, std::string_view control) = 0;
    // Press, release, a second press that is the double-click, release.
    virtual void DoubleClick(Form& form, std::string_view control) = 0;
    // Typed at the end of a combo box's edit field.
    virtual void Type(Form& form, std::string_view combo, std::string_view text) = 0;
    // The window manager's close (its close button, Alt+F4, its menu).
    virtual void CloseFromWindowManager(Form& form) = 0;

    // The keyboard focus: the name of the control that has it (empty for none), and giving it.
    virtual std::string Focused(Form& form) = 0;
    virtual void Focus(Form& form, std::string_view control) = 0;
    // The screen's twips per pixel, and where a control's window sits in its form's client
    // area, in pixels.
    virtual double TwipsPerPixel() = 0;
    virtual PixelRect Place(Form& form, std::string_view control, int index) = 0;
    // The primary screen, and where a form's window sits on the screens (its outer bounds).
    virtual PixelRect Screen() = 0;
    virtual PixelRect Bounds(Form& form) = 0;
    // Shows or hides a control's window as the toolkit itself would, past the program.
    virtual void Reveal(Form& form, std::string_view control, bool shown) = 0;

    // Pictures. A picture file made for the case, of one colour, whose decodes on this backend
    // take `decode_ms` (at the least) and fail when `fails`; its path.
    virtual std::string MakePicture(std::string_view name, Color colour, int decode_ms = 0,
                                    bool fails = false) = 0;
    // A picture file whose header the budget refuses (a frame far too large to decode).
    virtual std::string MakeRefusedPicture(std::string_view name) = 0;
    // The colour in the middle of the image's box as it shows there now (the one colour of its
    // picture); nothing where it shows no picture.
    virtual std::optional<Color> Shows(Form& form, std::string_view image, int index) = 0;
    // How long a decode may take before its load counts as failed: form.h's 10 s, or what the
    // driver's toolkit is made with to keep the cases short.
    virtual int PictureDeadlineMs() = 0;
};

// Made by each backend's test build.
std::unique_ptr<FormDriver> MakeFormDriver();

// Each backend's test build names the suite after itself (ORVAK_CONTRACT_BACKEND: Fake, Qt,
// Win32), so that a failure says which backend fails: FakeFormContract.*, QtFormContract.*...
#ifndef ORVAK_CONTRACT_BACKEND
#error "the backend's test build names itself in ORVAK_CONTRACT_BACKEND"
#endif
#define ORVAK_CONTRACT_JOIN(backend, name) backend##name
#define ORVAK_CONTRACT_JOINED(backend, name) ORVAK_CONTRACT_JOIN(backend, name)
#define ORVAK_CONTRACT_SUITE(name) ORVAK_CONTRACT_JOINED(ORVAK_CONTRACT_BACKEND, name)
#define FormContract ORVAK_CONTRACT_SUITE(FormContract)

class FormContract : public ::testing::Test {
protected:
    void SetUp() override { driver = MakeFormDriver(); }
    void TearDown() override { driver.reset(); }
    // Skips the case, with the driver's reason, when its backend lacks `need`.
    bool Lacks(Need need) {
        if (auto why = driver->Lacks(need)) {
            reason = *why;
            return true;
        }
        return false;
    }
    std::unique_ptr<FormDriver> driver;
    std::string reason;
};

#define ORVAK_NEEDS(need)                        \
    do {                                         \
        if (Lacks(need)) GTEST_SKIP() << reason; \
    } while (false)

}  // namespace orvak::test
