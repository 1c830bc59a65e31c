// Everything the program needs on Linux, made once in main and alive for the whole run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/clock.h"
#include "platform/qt/desktop.h"
#include "platform/qt/environment.h"
#include "platform/qt/program_facts.h"
#include "platform/qt/registry.h"
#include "platform/qt/settings_store.h"
#include "platform/qt/toolkit.h"

namespace orvak::qt {

class SdlAudio;

// Needs a QApplication. `args` are argv[1..].
class QtPlatform {
public:
    struct Options {
        Environment env = SystemEnvironment();
        bool audio = true;       // open the sound device (tests may do without)
        std::string executable;  // empty: this process's program file
    };
    explicit QtPlatform(std::vector<std::string> args);
    QtPlatform(std::vector<std::string> args, Options options);
    ~QtPlatform();
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    Platform& platform() { return platform_; }
    // False when the sound device could not be opened (or was not asked for): nothing plays.
    bool sound() const;
    QtToolkit& toolkit() { return toolkit_; }

    // The program is asked to end (SIGTERM): every form closes with its Unload, then the event
    // loop ends.
    void Terminate() { toolkit_.Quit(); }

private:
    std::unique_ptr<SdlAudio> audio_;
    QtToolkit toolkit_;
    LocalClock clock_;
    IniSettingsStore settings_;
    FileRegistry registry_;
    LinuxProgramFacts facts_;
    QtDesktop desktop_;
    Platform platform_;
};

}  // namespace orvak::qt
