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

// Where an installed program (one without an orvak folder beside it) finds its media: the
// user's own Pictures and Music folders, and the folder of the bundled samples (with Pictures
// and Music in it), each without a trailing '/'.
struct UserMediaPlaces {
    std::string pictures;
    std::string music;
    std::string samples;
};
using UserPlaces = std::function<UserMediaPlaces()>;

// The user's Pictures and Music folders as the desktop names them: XDG_PICTURES_DIR and
// XDG_MUSIC_DIR of `env` where they hold an absolute path, else the XDG user folders of
// user-dirs.dirs (through QStandardPaths); and the samples the package installs, found from the
// program's folder.
UserMediaPlaces StandardUserPlaces(const std::string& program_folder, const Environment& env);

class LinuxProgramFacts final : public ProgramFacts {
public:
    using RootWindow = std::function<std::optional<WindowHandle>()>;

    // `args`: argv[1..]. `root_window`: the X root window, nullopt without an X display.
    // `user_places`: asked only when no orvak folder lies beside the program; empty: the
    // standard ones (StandardUserPlaces).
    LinuxProgramFacts(std::vector<std::string> args, Environment env, RootWindow root_window,
                      std::string executable = OwnExecutablePath(), UserPlaces user_places = {});

    // argv[1..] joined by single blanks; the X screen saver daemon's preview switch
    // "-window-id ID" (or "--window-id ID") is given as "/p <decimal ID>".
    std::string CommandLine() override;
    std::string ProgramFolder() override;
    std::string ProgramFileStem() override;
    char PathSeparator() override { return '/'; }
    // <program folder>/orvak/Pictures and Music where <program folder>/orvak is a folder.
    // Otherwise "Orvak" in the user's Pictures and in the user's Music folder: the first time
    // one of them is missing it is made and the bundled samples are copied in; an existing one
    // is left as it is, emptied or not. Without a home (no user folders) the folders beside
    // the program. Decided once per run.
    MediaFolders Media() override;
    bool CaseSensitiveNames() override { return true; }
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
    UserPlaces user_places_;
    std::optional<MediaFolders> media_;
};

}  // namespace orvak::qt
