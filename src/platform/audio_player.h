// The audio player: one file at a time, owned by the form that holds it.
#pragma once

#include <optional>
#include <string_view>

namespace orvak {

// The play states, as the numbers the program reads them by.
namespace play_state {
inline constexpr int kStopped = 0;  // nothing opened yet, or the file has ended, or Stop
inline constexpr int kPlaying = 2;
inline constexpr int kWaiting = 3;  // opening or buffering: a file is on its way
inline constexpr int kClosed = 6;   // the file was closed (another player took the device)
}  // namespace play_state

// Plays one file at a time; destroyed with its form, which ends what it plays.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    // Opens the file and starts playing it, in place of whatever played, off the event loop:
    // returns at once. false when the file is known at once not to play (missing, a folder, not
    // a music file by its first bytes); the state is then kStopped. Otherwise true: the state
    // reads kWaiting until the file plays, then kPlaying, and kStopped when it turned out not
    // to play (no sound device, a damaged file). Stop and a newer Open drop an open on its way.
    virtual bool Open(std::string_view path) = 0;
    virtual void Stop() = 0;
    // One of the play states above; nullopt when the state cannot be read.
    virtual std::optional<int> PlayState() = 0;
};

// The player of a machine without sound, and of a form that has closed: it plays nothing.
class SilentPlayer final : public AudioPlayer {
public:
    bool Open(std::string_view) override { return false; }
    void Stop() override {}
    std::optional<int> PlayState() override { return play_state::kStopped; }
};

}  // namespace orvak
