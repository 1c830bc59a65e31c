/*
 * Answers questions about the running program from its arguments, its environment, its program
 * file's path and /proc. The constructor only stores what it is given, and each answer is worked
 * out when it is asked for. The path of the program file carries most of it: the program's folder,
 * its stem, the media folders and the search for another instance all start from it. Only the
 * media folders are remembered, since finding them may also create them and copy samples in.
 * Window ids from the command line and from the environment go through the same parser.
 */
#include "platform/qt/program_facts.h"

#include <dirent.h>
#include <unistd.h>

#include <QStandardPaths>

#include <filesystem>
#include <memory>
#include <system_error>
#include "platform/qt/media/unique_fd.h"

namespace orvak::qt {

namespace {

// Gives nullopt instead of throwing, which the scan of /proc needs: a process may end between
// being listed and being read, and the links of other users' processes may be closed to this one.
std::optional<std::string> ReadLink(const std::string& path) {
    std::error_code error;
    auto target = std::filesystem::read_symlink(path, error);
    if (error) return std::nullopt;
    return target.string();
}

bool IsWindowIdSwitch(std::string_view arg) { return arg == "-window-id" || arg == "--window-id"; }
bool IsRootSwitch(std::string_view arg) { return arg == "-root" || arg == "--root"; }

// The samples' folder relative to the installed program's folder (set by the build, from the
// install layout).
#ifndef ORVAK_SAMPLES_FROM_PROGRAM
#define ORVAK_SAMPLES_FROM_PROGRAM "../../share/orvak-screensaver"
#endif

// A lone "/" stays, and an empty path stays empty, which is how Media notices that there is no
// user folder.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Makes `folder` with the files of `samples` in it, unless `folder` is there already. Whatever
// cannot be made or copied is passed over: the scan then finds less.
void MakeOnFirstStart(const std::string& folder, const std::string& samples) {
    namespace fs = std::filesystem;
    std::error_code error;
    // An existing folder ends the call, so samples that the user has deleted do not come back.
    // When it cannot be told whether the folder is there, nothing is touched either.
    if (fs::exists(folder, error) || error) return;
    if (!fs::create_directories(folder, error)) return;
    // Only plain files directly in `samples` are copied. If `samples` cannot be opened, `error` is
    // set, the loop never starts and the new folder stays empty.
    for (fs::directory_iterator it(samples, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        std::error_code copy_error;
        fs::copy_file(it->path(), fs::path(folder) / it->path().filename(), copy_error);
    }
}

}  // namespace

// Takes digits only: a sign, a blank or any other character gives nullopt. "0x2a" drops its prefix
// and counts 2, then 2 * 16 + 10 = 42.
std::optional<std::uint32_t> ParseWindowId(std::string_view text) {
    int base = 10;
    // A bare "0x" is too short for the prefix, is read as decimal and fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Checked after each digit, so `value` is below 2^32 before the next multiplication and
        // the 64-bit sum cannot overflow, however long the text.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::string OwnExecutablePath() { return ReadLink("/proc/self/exe").value_or(""); }

UserMediaPlaces StandardUserPlaces(const std::string& program_folder, const Environment& env) {
    // The desktop's own variable where the session sets it (an absolute path), else the user's
    // user-dirs.dirs, which QStandardPaths reads, and its default.
    const auto place = [&env](const char* variable, QStandardPaths::StandardLocation location) {
        if (const auto set = AbsolutePathVariable(env, variable)) return WithoutTrailingSlash(*set);
        return WithoutTrailingSlash(QStandardPaths::writableLocation(location).toStdString());
    };
    // The ".." parts are resolved in the text alone, without asking the disk: with the default
    // above, "/usr/lib/orvak" leads to "/usr/share/orvak-screensaver".
    return {place("XDG_PICTURES_DIR", QStandardPaths::PicturesLocation),
            place("XDG_MUSIC_DIR", QStandardPaths::MusicLocation),
            WithoutTrailingSlash(
                std::filesystem::path(program_folder + "/" + ORVAK_SAMPLES_FROM_PROGRAM)
                    .lexically_normal()
                    .string())};
}

LinuxProgramFacts::LinuxProgramFacts(std::vector<std::string> args, Environment env,
                                     RootWindow root_window, std::string executable,
                                     UserPlaces user_places)
    : args_(std::move(args)),
      env_(std::move(env)),
      root_window_(std::move(root_window)),
      executable_(std::move(executable)),
      user_places_(std::move(user_places)) {}

std::string LinuxProgramFacts::CommandLine() {
    // `i + 1 < size` keeps the id within the list and also holds for an empty one. {"-window-id",
    // "0x2a"} gives "/p 42" and drops the other arguments; an id that does not parse leaves the
    // switch to be joined like the rest.
    for (std::size_t i = 0; i + 1 < args_.size(); ++i)
        if (IsWindowIdSwitch(args_[i]))
            if (const auto id = ParseWindowId(args_[i + 1])) return "/p " + std::to_string(*id);
    std::string line;
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (i > 0) line += ' ';
        line += args_[i];
    }
    return line;
}

std::string LinuxProgramFacts::ProgramFolder() {
    const std::size_t slash = executable_.rfind('/');
    // A path without a slash, the empty one included, means the current folder. A program directly
    // in "/" gives "", so that appending "/orvak" still makes a right path.
    if (slash == std::string::npos) return ".";
    return executable_.substr(0, slash);
}

MediaFolders LinuxProgramFacts::Media() {
    // Later calls get the first answer, even if folders have come or gone since.
    if (media_) return *media_;
    const std::string beside = ProgramFolder() + "/orvak";
    std::error_code error;
    if (std::filesystem::is_directory(beside, error)) {
        media_ = MediaFolders{beside + "/Pictures", beside + "/Music"};
        return *media_;
    }
    const UserMediaPlaces places =
        user_places_ ? user_places_() : StandardUserPlaces(ProgramFolder(), env_);
    // Without a home there are no user folders: the folders beside the program are named, and
    // found empty.
    if (places.pictures.empty() || places.music.empty()) {
        media_ = MediaFolders{beside + "/Pictures", beside + "/Music"};
        return *media_;
    }
    // The two folders are made independently: if Pictures/Orvak exists and Music/Orvak does not,
    // only the music samples are copied.
    media_ = MediaFolders{places.pictures + "/Orvak", places.music + "/Orvak"};
    MakeOnFirstStart(media_->Pictures, places.samples + "/Pictures");
    MakeOnFirstStart(media_->Music, places.samples + "/Music");
    return *media_;
}

std::string LinuxProgramFacts::ProgramFileStem() {
    return std::filesystem::path(executable_).stem().string();
}

bool LinuxProgramFacts::AnotherInstanceRunning() {
    // Without a known path of its own the program has nothing to compare, and counts as the only
    // instance.
    if (executable_.empty()) return false;
    const UniqueDir proc(::opendir("/proc"));
    if (!proc) return false;
    const std::string own_pid = std::to_string(::getpid());
    while (const dirent* entry = ::readdir(proc.get())) {
        const std::string pid = entry->d_name;
        // Folders of processes have names of digits only; the rest of /proc is passed over. This
        // process must be left out, or it would find itself.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos ||
            pid == own_pid)
            continue;
        // A link that could not be read is nullopt, which equals no path, so that process does not
        // count.
        if (ReadLink("/proc/" + pid + "/exe") == executable_) return true;
    }
    return false;
}

std::optional<HostedShow> LinuxProgramFacts::Hosted() {
    // A preview switch rules out a hosted show, even when its id is missing or malformed.
    for (const std::string& arg : args_)
        if (IsWindowIdSwitch(arg)) return std::nullopt;
    const auto from_env = [&]() -> std::optional<WindowHandle> {
        const auto text = env_("XSCREENSAVER_WINDOW");
        if (!text) return std::nullopt;
        const auto id = ParseWindowId(*text);
        // Zero is no window in X. A malformed id counts like an unset variable, so "-root" then
        // goes on to the root window.
        if (!id || *id == 0) return std::nullopt;
        return static_cast<WindowHandle>(*id);
    };
    if (args_.empty()) {
        if (const auto window = from_env()) return HostedShow{*window};
        return std::nullopt;
    }
    // "-root" may stand anywhere among the arguments, but without it any argument at all means
    // that the show is not hosted.
    for (const std::string& arg : args_)
        if (IsRootSwitch(arg)) {
            if (const auto window = from_env()) return HostedShow{*window};
            if (const auto root = root_window_ ? root_window_() : std::nullopt)
                return HostedShow{*root};
            return std::nullopt;
        }
    return std::nullopt;
}

}  // namespace orvak::qt
