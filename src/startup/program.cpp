/*
 * Takes one run from its start to the event loop: a hosting window, or else the command line,
 * decides the mode, and the mode builds the window it needs. The windows are all given the same
 * context, which ties together the platform, the shared state, the generator and this object, so
 * that one window can ask for another. A mode that needs a window handle and finds no usable one
 * leaves without creating a window.
 */
#include "startup/program.h"

#include <string>

#include "about/about.h"
#include "about/readme.h"
#include "config/form_config.h"
#include "show/form_display.h"
#include "startup/command_line.h"

namespace orvak {

namespace {

std::unique_ptr<RandomSource> OrClockSeeded(std::unique_ptr<RandomSource> random) {
    if (random) return random;
    return std::make_unique<ClockSeededRandom>();
}

}  // namespace

// The context binds to *random_, so random_ must be set first and never be null; the order of
// declaration in the class ensures the former, OrClockSeeded the latter.
Program::Program(Platform& platform, std::unique_ptr<RandomSource> random)
    : platform_(platform),
      random_(OrClockSeeded(std::move(random))),
      context_{platform_, state_, *random_, *this} {}

// Defined here because destroying the window pointers needs the complete classes, which the header
// only forward-declares.
Program::~Program() = default;

void Program::Main() {
    // A hosting window takes precedence, and the command line is then not read at all.
    if (auto hosted = platform_.facts.Hosted()) {
        RunHosted(hosted->window);
        return;
    }
    const std::string delivered = platform_.facts.CommandLine();
    const std::string normalised = NormaliseCommandLine(delivered);
    switch (ModeOf(normalised)) {
        case RunMode::Settings: RunSettings(); break;
        case RunMode::FullScreen: RunFullScreen(); break;
        case RunMode::Preview: RunPreview(normalised); break;
        case RunMode::ChangePassword: RunChangePassword(normalised); break;
        case RunMode::Unrecognised: RunUnrecognised(delivered); break;
    }
}

int Program::Run() {
    Main();
    return platform_.toolkit.Run();
}

void Program::RunSettings() { ShowConfig(); }

void Program::RunFullScreen() {
    state_.PreviewMode = false;
    // Must come before the display window exists, since that window carries the very title the
    // check searches for.
    if (!CheckPreviousInstance()) return;
    display_ = std::make_unique<FormDisplay>(context_);
    display_->Load();
    Form& form = display_->form();
    form.SetCaption(kRunningTitle);
    form.Show();
    if (platform_.desktop.MonitorCount() != 0) {
        form.SetWindowState(WindowState::Normal);
        form.SetOuterBounds(platform_.desktop.VirtualScreen());
    }
    form.MakeTopmost();
}

void Program::RunPreview(const std::string& normalised) {
    state_.PreviewMode = true;
    const auto parent = ParseWindowHandle(normalised);
    // Without a host window nothing would ever close the preview: end at once instead.
    if (!parent) return;
    // A number that parses may still give no client area, and without its size the form cannot be
    // embedded.
    const auto client = platform_.desktop.ClientRectOf(*parent);
    if (!client) return;
    display_ = std::make_unique<FormDisplay>(context_);
    display_->Load();
    Form& form = display_->form();
    form.SetCaption(kPreviewTitle);
    form.EmbedInto(*parent, client->width, client->height);
}

void Program::RunHosted(WindowHandle window) {
    // The host (the X screen saver daemon) runs one program per screen and owns input and
    // locking, so there is no check for an earlier instance and no input watch.
    state_.PreviewMode = false;
    state_.HostOwnsInput = true;
    const auto client = platform_.desktop.ClientRectOf(window);
    if (!client) return;
    display_ = std::make_unique<FormDisplay>(context_);
    display_->Load();
    Form& form = display_->form();
    form.SetCaption(kRunningTitle);
    form.EmbedInto(window, client->width, client->height);
}

void Program::RunChangePassword(const std::string& normalised) {
    const auto owner = ParseWindowHandle(normalised);
    if (!owner) return;
    platform_.desktop.ChangeScreenSaverPassword(*owner);
}

void Program::RunUnrecognised(const std::string& delivered) {
    platform_.desktop.MessageBox(UnrecognisedMessage(delivered), kProgramTitle,
                                 MessageIcon::Critical);
}

bool Program::CheckPreviousInstance() {
    if (!platform_.facts.AnotherInstanceRunning()) return true;
    // Another instance blocks the start only if a top-level window has the full-screen title.
    if (!platform_.desktop.TopLevelWindowExists(kRunningTitle)) return true;
    platform_.desktop.EndProcessNow();
    // Should the call above return, false stops RunFullScreen before it builds a display.
    return false;
}

namespace {

// Each of these windows is open once at a time: asking again brings the open one to the front.
template <class Window>
void ShowOnce(WindowContext& context, std::unique_ptr<Window>& window) {
    if (window && window->IsOpen()) {
        window->Activate();
        return;
    }
    // The object of a closed window stays until this point; the new window is constructed before
    // the old object is destroyed.
    window = std::make_unique<Window>(context);
    window->Show();
}

}  // namespace

void Program::ShowConfig() { ShowOnce(context_, config_); }
void Program::ShowAbout() { ShowOnce(context_, about_); }
void Program::ShowReadMe() { ShowOnce(context_, readme_); }

}  // namespace orvak
