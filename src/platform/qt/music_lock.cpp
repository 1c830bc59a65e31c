#include "platform/qt/music_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvak::qt {

std::string MusicLockPath(const Environment& env) {
    std::string folder = "/tmp";
    if (const auto runtime = env("XDG_RUNTIME_DIR");
        runtime && !runtime->empty() && runtime->front() == '/')
        folder = *runtime;
    std::string display = env("DISPLAY").value_or("");
    for (char& c : display)
        if (c == '/') c = '_';
    return folder + "/orvak-screensaver-music-" + std::to_string(::getuid()) + "-" + display +
           ".lock";
}

OneTuneAtATime::OneTuneAtATime(std::unique_ptr<AudioPlayer> player, std::string lock_path)
    : player_(std::move(player)), lock_path_(std::move(lock_path)) {}

OneTuneAtATime::~OneTuneAtATime() {
    player_.reset();
    LetGo();
}

bool OneTuneAtATime::TakeLock() {
    if (fd_ >= 0) return true;
    const int fd =
        ::open(lock_path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) return true;  // no place for a lock: play as a lone process would
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void OneTuneAtATime::LetGo() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the file lets go of its lock
    fd_ = -1;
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
