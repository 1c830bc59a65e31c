#include "platform/qt/media/audio_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <string>

namespace orvak::qt {

namespace {

// The General MIDI soundfont that FluidSynth plays MIDI files with (Debian's
// timgm6mb-soundfont). SDL_mixer does not look at SDL_SOUNDFONTS unless told to, so it is set
// here.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

// The audio device and SDL_mixer's one music stream. The player that opened a file last owns
// the stream, and only the owner may halt it: `owner` is that player, or null.
struct Mixer {
    bool sdl_audio_up = false;  // SDL_InitSubSystem(SDL_INIT_AUDIO) succeeded
    bool open = false;          // Mix_OpenAudio succeeded
    const void* owner = nullptr;

    Mixer() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        sdl_audio_up = true;
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_MID);
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 2048) !=
            0) {
            return;
        }
        open = true;
        std::error_code error;
        if (std::filesystem::exists(kSoundFont, error)) Mix_SetSoundFonts(kSoundFont);
    }

    ~Mixer() {
        if (open) {
            Mix_HaltMusic();
            Mix_CloseAudio();
        }
        if (sdl_audio_up) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
};

// One form's player. Its play states:
//   kStopped  nothing opened yet, the file has ended, Stop was called, the last Open failed, or
//             there is no sound device;
//   kPlaying  this player's file is in the music stream and sounding;
//   kClosed   another player has since opened a file, which closed this one's.
// SDL_mixer starts a stream at once, so kWaiting is never seen.
class SdlPlayer final : public AudioPlayer {
public:
    explicit SdlPlayer(Mixer& mixer) : mixer_(mixer) {}
    ~SdlPlayer() override { Stop(); }
    SdlPlayer(const SdlPlayer&) = delete;
    SdlPlayer& operator=(const SdlPlayer&) = delete;

    bool Open(std::string_view path) override {
        Stop();
        if (!mixer_.open) return false;
        MusicPtr music(Mix_LoadMUS(std::string(path).c_str()));
        if (!music) return false;
        // Halts whatever plays first, another player's file included.
        if (Mix_PlayMusic(music.get(), 0) != 0) return false;
        mixer_.owner = this;
        music_ = std::move(music);
        return true;
    }

    // Halts the stream only while it holds this player's file; lets go of the file either way.
    // (Mix_FreeMusic halts the stream only when it plays the music being freed.)
    void Stop() override {
        if (mixer_.owner == this) {
            Mix_HaltMusic();
            mixer_.owner = nullptr;
        }
        music_.reset();
    }

    std::optional<int> PlayState() override {
        if (!music_) return play_state::kStopped;
        if (mixer_.owner != this) return play_state::kClosed;
        return Mix_PlayingMusic() ? play_state::kPlaying : play_state::kStopped;
    }

private:
    Mixer& mixer_;
    MusicPtr music_;
};

}  // namespace

struct SdlAudio::Impl {
    Mixer mixer;
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {}
SdlAudio::~SdlAudio() = default;

bool SdlAudio::available() const { return impl_->mixer.open; }

std::unique_ptr<AudioPlayer> SdlAudio::CreatePlayer() {
    return std::make_unique<SdlPlayer>(impl_->mixer);
}

}  // namespace orvak::qt
