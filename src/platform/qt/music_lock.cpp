#include "platform/qt/music_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/qt/own_file.h"

namespace orvak::qt {

namespace {

// The text with every '/' written '_', for a file name.
std::string NameSafe(std::string text) {
    for (char& c : text)
        if (c == '/') c = '_';
    return text;
}

}  // namespace

std::string MusicLockPath(const Environment& env) {
    const std::string display = NameSafe(env("DISPLAY").value_or(""));
    if (const auto runtime = AbsolutePathVariable(env, "XDG_RUNTIME_DIR"))
        return *runtime + "/orvak-screensaver-music-" + std::to_string(::getuid()) + "-" + display +
               ".lock";
    const std::string folder = LockFolderWithoutRuntime(env);
    if (folder.empty()) return {};
    return folder + "/music-" + LockHostName() + "-" + display + ".lock";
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
    OwnFd lock = OpenPrivateLock(lock_path_);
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
