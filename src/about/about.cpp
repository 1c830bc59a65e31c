/*
 * Runs the About box and starts the system information tool that the registry names. Show builds
 * the window from AboutLayout and paints the seven frames; after that OnEvent drives it, telling
 * timer ticks and clicks apart by control name. NextFrame is the state carried from one tick to
 * the next.
 */
#include "about/about.h"

#include <cstdio>

#include "about/about_frames.h"
#include "about/about_layout.h"
#include "startup/sub_main.h"

namespace orvak {

namespace {
constexpr std::size_t kKeyValueBuffer = 1024;
}  // namespace

bool GetKeyValue(Registry& registry, RegistryRoot KeyRoot, std::string_view KeyName,
                 std::string_view SubKeyRef, std::string& KeyVal) {
    // The seam opens the key for reading only; a missing key and a missing value look alike.
    const auto value = registry.Query(KeyRoot, KeyName, SubKeyRef);
    // The limit counts the terminating NUL: a text of 1023 characters and its NUL just fits, one
    // character more is refused.
    if (!value || value->data.size() > kKeyValueBuffer) {
        KeyVal.clear();
        return false;
    }
    const auto& data = value->data;
    // Has to come before the look at data[size - 1], which with no bytes would index outside the
    // data.
    if (data.empty()) throw EmptyRegistryValue();
    std::size_t size = data.size();
    // A text value arrives with its terminating NUL: drop that one.
    if (data[size - 1] == 0) --size;

    if (value->type == RegistryType::Sz) {
        KeyVal.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));
    } else if (value->type == RegistryType::Dword) {
        // Bytes 10 00 00 00 have lost their last zero by now and give "&h000010"; 10 00 00 80 keep
        // all four and give "&h80000010".
        std::string text = "&h";
        for (std::size_t i = size; i-- > 0;) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(data[i]));
            text += digits;
        }
        KeyVal = text;
    }
    return true;
}

// The folder value is tried only when the path value could not be read. A path that was read but
// does not start goes straight to the message, as do both caught exceptions.
void StartSysInfo(Platform& platform) {
    try {
        std::string path;
        if (GetKeyValue(platform.registry, RegistryRoot::LocalMachine, kSysInfoPathKey,
                        kSysInfoPathValue, path)) {
            // Used as read: a path that names no program fails to start.
            if (platform.desktop.StartProgram(path)) return;
        } else if (GetKeyValue(platform.registry, RegistryRoot::LocalMachine, kSysInfoFolderKey,
                               kSysInfoFolderValue, path)) {
            const std::string program =
                path + platform.facts.PathSeparator() + std::string(kSysInfoProgram);
            if (platform.desktop.FileExists(program) && platform.desktop.StartProgram(program))
                return;
        }
    } catch (const EmptyRegistryValue&) {
    } catch (const PlatformError&) {}
    platform.desktop.MessageBox(kSysInfoUnavailable, kProgramTitle, MessageIcon::None);
}

About::About(WindowContext& context) : ProgramWindow(context) {}
About::~About() = default;

void About::Show() {
    Build(AboutLayout());
    values_.NextFrame = 1;
    for (int i = 0; i < kAboutFrameCount; ++i) {
        const auto frame = AboutFrameColors(i);
        form_->image("Image1", i).SetPixels(kAboutFrameWidth, kAboutFrameHeight, frame);
    }
    form_->Show();
}

void About::OnEvent(const Event& event) {
    const std::string_view c = event.control;
    switch (event.kind) {
        case EventKind::Timer:
            if (c == "Timer1") NextAnimationFrame();
            break;
        case EventKind::Click:
            if (c == "CmdOK")
                form_->Close();
            else if (c == "Command1")
                windows().ShowReadMe();
            else if (c == "CmdSysInfo")
                StartSysInfo(platform());
            else if (c == "Label1")
                platform().desktop.OpenAddress(WebAddress(), form_->Handle());
            break;
        case EventKind::Unload:
            // The animation ends with the window.
            form_->timer("Timer1").SetInterval(0);
            break;
        default: break;
    }
}

// Hides all seven first, because the layout leaves them all visible in one place. NextFrame counts
// from 1 and the image index from 0: at 7 this shows Image1(6) and goes back to 1, so the index
// stays within 0 to 6.
void About::NextAnimationFrame() {
    for (int i = 0; i < kAboutFrameCount; ++i) form_->image("Image1", i).SetVisible(false);
    std::int16_t& next = values_.NextFrame;
    form_->image("Image1", next - 1).SetVisible(true);
    next = next < kAboutFrameCount ? static_cast<std::int16_t>(next + 1) : 1;
}

}  // namespace orvak
