// Facts about the running program on Linux, and the X screen saver host's conventions.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_facts.h"
#include "platform/qt/environment.h"

namespace orvak::qt {

// An X window id written in hexadecimal ("0x2a00007") or in decimal; nullopt when the text is
// not one of these or does not fit 32 bits.
std::optional<std::uint32_t> ParseWindowId(std::string_view text);

// The path of this process's program file (/proc/self/exe).
std::string OwnExecutablePath();

class LinuxProgramFacts final : public ProgramFacts {
public:
    using RootWindow = std::function<std::optional<WindowHandle>()>;

    // `args`: argv[1..]. `root_window`: the X root window, nullopt without an X display.
    LinuxProgramFacts(std::vector<std::string> args, Environment env, RootWindow root_window,
                      std::string executable = OwnExecutablePath());

    // argv[1..] joined by single blanks; the X screen saver daemon's preview switch
    // "-window-id ID" (or "--window-id ID") is given as "/p <decimal ID>".
    std::string CommandLine() override;
    std::string ProgramFolder() override;
    std::string ProgramFileStem() override;
    char PathSeparator() override { return '/'; }
    // Another process whose program file is this one.
    bool AnotherInstanceRunning() override;
    // No argument and XSCREENSAVER_WINDOW set: that window. "-root": XSCREENSAVER_WINDOW, or the
    // root window when it is unset.
    std::optional<HostedShow> Hosted() override;

private:
    std::vector<std::string> args_;
    Environment env_;
    RootWindow root_window_;
    std::string executable_;
};

}  // namespace orvak::qt
