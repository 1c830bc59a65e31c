#include "platform/qt/music_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/qt/own_file.h"

namespace orvak::qt {

namespace {

std::optional<std::string> AbsolutePath(const Environment& env, const std::string& name) {
    auto value = env(name);
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return value;
}

// The text with every '/' written '_', for a file name.
std::string NameSafe(std::string text) {
    for (char& c : text)
        if (c == '/') c = '_';
    return text;
}

}  // namespace

std::string MusicLockPath(const Environment& env) {
    const std::string display = NameSafe(env("DISPLAY").value_or(""));
    if (const auto runtime = AbsolutePath(env, "XDG_RUNTIME_DIR"))
        return *runtime + "/orvak-screensaver-music-" + std::to_string(::getuid()) + "-" + display +
               ".lock";
    std::string cache;
    if (const auto home = AbsolutePath(env, "XDG_CACHE_HOME"))
        cache = *home;
    else if (const auto user_home = AbsolutePath(env, "HOME"))
        cache = *user_home + "/.cache";
    else
        return {};
    // A home may be shared by several machines, each with displays of the same names.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return cache + "/orvak-screensaver/music-" + NameSafe(host) + "-" + display + ".lock";
}

OneTuneAtATime::OneTuneAtATime(std::unique_ptr<AudioPlayer> player, std::string lock_path)
    : player_(std::move(player)), lock_path_(std::move(lock_path)) {}

OneTuneAtATime::~OneTuneAtATime() {
    player_.reset();
    LetGo();
}

bool OneTuneAtATime::TakeLock() {
    if (fd_) return true;
    // No place for a lock (none named, a folder that is not this user's alone): play as a lone
    // process would, rather than let what another user made keep the music silent.
    const std::size_t slash = lock_path_.rfind('/');
    if (slash == std::string::npos || slash == 0) return true;
    const std::string folder = lock_path_.substr(0, slash);
    const std::size_t above = folder.rfind('/');
    if (above != std::string::npos && above > 0 && !MakeFolders(folder.substr(0, above), 0700))
        return true;
    const OwnFd dir = OpenPrivateFolder(AT_FDCWD, folder);
    if (!dir) return true;
    OwnFd lock = OpenLockFile(dir.get(), lock_path_.substr(slash + 1));
    if (!lock) return true;
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return false;
    fd_ = std::move(lock);
    return true;
}

void OneTuneAtATime::LetGo() {
    fd_.Reset();  // closing the file lets go of its lock
}

bool OneTuneAtATime::Open(std::string_view path) {
    if (!TakeLock()) {
        player_->Stop();
        return false;
    }
    if (player_->Open(path)) return true;
    LetGo();
    return false;
}

void OneTuneAtATime::Stop() {
    player_->Stop();
    LetGo();
}

std::optional<int> OneTuneAtATime::PlayState() {
    const auto state = player_->PlayState();
    if (state != play_state::kPlaying && state != play_state::kWaiting) LetGo();
    return state;
}

}  // namespace orvak::qt
