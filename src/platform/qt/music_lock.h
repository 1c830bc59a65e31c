// One tune at a time among the program's processes on one display.
//
// The X screen saver daemon starts one process of the program per monitor, and each show plays
// music: without a word between them, as many tunes would play at once. A lock file (flock)
// per user and display is held by the player that sounds; the others find it taken and stay
// silent, and the show's next look at its idle player tries again, so another process takes
// over once the one that played stops or ends (the lock goes with its process).
#pragma once

#include <memory>
#include <string>

#include "platform/audio_player.h"
#include "platform/qt/environment.h"
#include "platform/qt/own_file.h"

namespace orvak::qt {

// $XDG_RUNTIME_DIR/orvak-screensaver-music-<uid>-<display>.lock, the display as in DISPLAY with
// '/' written '_' (each X display, a test's Xvfb too, plays a tune of its own). Without a
// runtime folder, a folder of the user's own in the cache folder:
// ${XDG_CACHE_HOME:-$HOME/.cache}/orvak-screensaver/music-<host name>-<display>.lock. Empty
// when neither can be named.
std::string MusicLockPath(const Environment& env);

// A player that plays only while it holds the lock file `lock_path`, a file of mode 0600 in a
// folder that is this user's alone (made, mode 0700, when missing). Where the folder is not,
// or a lock file cannot be had there, it plays without one, as a lone process would: what
// another user made can never keep it silent.
//   Open: takes the lock (without waiting) unless it holds it; when another holds it, nothing
//         is opened and Open gives false (state kStopped);
//   the lock is let go by Stop, by a PlayState that finds the file no longer playing, and
//   with the player.
class OneTuneAtATime final : public AudioPlayer {
public:
    OneTuneAtATime(std::unique_ptr<AudioPlayer> player, std::string lock_path);
    ~OneTuneAtATime() override;
    OneTuneAtATime(const OneTuneAtATime&) = delete;
    OneTuneAtATime& operator=(const OneTuneAtATime&) = delete;

    bool Open(std::string_view path) override;
    void Stop() override;
    std::optional<int> PlayState() override;

    bool holds_lock() const { return static_cast<bool>(fd_); }

private:
    bool TakeLock();
    void LetGo();

    std::unique_ptr<AudioPlayer> player_;
    std::string lock_path_;
    OwnFd fd_;
};

}  // namespace orvak::qt
