// The program: the shared state, the generator and the windows, for one run.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "startup/random.h"
#include "startup/sub_main.h"
#include "startup/window_context.h"

namespace orvak {

class FormDisplay;
class FormConfig;
class About;
class ReadMe;

class Program final : private Windows {
public:
    // `random` defaults to the clock-seeded generator; tests hand in a scripted one.
    explicit Program(Platform& platform, std::unique_ptr<RandomSource> random = nullptr);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Reads the command line, chooses the run mode and sets it up, then returns.
    void Main();
    // Main, then the event loop until the last window has closed. The process exit code.
    int Run();

    // The windows. Each opens once at a time; asking again while open brings it to the front.
    void ShowConfig() override;
    void ShowAbout() override;
    void ShowReadMe() override;

    Platform& platform() { return platform_; }
    SubMain& state() { return state_; }
    RandomSource& random() { return *random_; }

    FormDisplay* display() { return display_.get(); }
    FormConfig* config() { return config_.get(); }
    About* about() { return about_.get(); }
    ReadMe* readme() { return readme_.get(); }

private:
    void RunSettings();
    void RunFullScreen();
    void RunPreview(const std::string& normalised);
    void RunChangePassword(const std::string& normalised);
    void RunUnrecognised(const std::string& delivered);
    void RunHosted(WindowHandle window);
    // true when a full-screen start may go on; otherwise the process has been ended.
    bool CheckPreviousInstance();

    Platform& platform_;
    SubMain state_;
    std::unique_ptr<RandomSource> random_;
    WindowContext context_;
    std::unique_ptr<FormDisplay> display_;
    std::unique_ptr<FormConfig> config_;
    std::unique_ptr<About> about_;
    std::unique_ptr<ReadMe> readme_;
};

}  // namespace orvak
