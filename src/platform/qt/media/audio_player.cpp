#include "platform/qt/media/audio_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "media/music_sniff.h"
#include "platform/qt/media/unique_fd.h"

namespace orvak::qt {

namespace {

// The General MIDI soundfont that FluidSynth plays MIDI files with (Debian's
// timgm6mb-soundfont). SDL_mixer does not look at SDL_SOUNDFONTS unless told to, so it is set
// here.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The audio device and SDL_mixer's one music stream.
struct Device {
    bool sdl_audio_up = false;  // SDL_InitSubSystem(SDL_INIT_AUDIO) succeeded
    bool open = false;          // Mix_OpenAudio succeeded

    Device() {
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
    ~Device() {
        if (open) {
            Mix_HaltMusic();
            Mix_CloseAudio();
        }
        if (sdl_audio_up) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
};

// Loading a music file can take long (every MIDI file reloads the soundfont, 30 to 40 ms), and
// so can letting go of one: both happen on the mixer's own thread, which also starts what it
// has loaded. The players' state lives here, under one lock, so that the thread and the event
// loop see the same.
//
// Each player has a number; `owner` is the player whose file is in the music stream (0: none).
// A player's open is wanted while its `wanted` ticket is the one the open was asked with:
// Stop and a new Open take a new ticket, which drops the open on its way.
struct Mixer {
    struct Open {
        int player;
        std::uint64_t ticket;
        std::string path;
    };
    struct PlayerState {
        std::uint64_t wanted = 0;
        bool waiting = false;
        Mix_Music* music = nullptr;  // the player's file, loaded
    };

    Device device;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Open> opens;
    std::vector<Mix_Music*> to_free;
    std::vector<PlayerState> players{PlayerState{}};  // numbered from 1
    int owner = 0;
    bool ending = false;
    std::thread thread;

    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    Mixer() {
        if (device.open) thread = std::thread([this] { Work(); });
    }
    ~Mixer() {
        {
            const std::lock_guard lock(mutex);
            ending = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
        for (PlayerState& p : players) Free(p.music);
        for (Mix_Music* m : to_free) Mix_FreeMusic(m);
    }

    static void Free(Mix_Music*& music) {
        if (music) Mix_FreeMusic(music);
        music = nullptr;
    }

    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return ending || !opens.empty() || !to_free.empty(); });
            if (ending) return;
            std::vector<Mix_Music*> freeing = std::exchange(to_free, {});
            if (!freeing.empty()) {
                lock.unlock();
                for (Mix_Music* m : freeing) Mix_FreeMusic(m);
                lock.lock();
                continue;
            }
            Open open = std::move(opens.front());
            opens.pop_front();
            if (players[open.player].wanted != open.ticket) continue;
            lock.unlock();
            Mix_Music* music = Mix_LoadMUS(open.path.c_str());
            lock.lock();
            PlayerState& p = players[open.player];
            if (p.wanted != open.ticket) {
                if (music) to_free.push_back(music);
                continue;
            }
            p.waiting = false;
            // Halts whatever plays first, another player's file included.
            if (!music || Mix_PlayMusic(music, 0) != 0) {
                if (music) to_free.push_back(music);
                continue;
            }
            Replace(p, music);
            owner = open.player;
        }
    }

    // Lets go of the player's file (the thread frees it next) and gives it `music`. On the
    // thread, under the lock.
    void Replace(PlayerState& p, Mix_Music* music) {
        if (p.music) to_free.push_back(p.music);
        p.music = music;
    }

    // Halts the stream only while it holds this player's file; lets go of the file either way
    // and drops an open on its way. (Mix_FreeMusic halts the stream only when it plays the music
    // being freed.) Under the lock.
    void Stop(int player) {
        PlayerState& p = players[player];
        ++p.wanted;
        p.waiting = false;
        if (owner == player) {
            Mix_HaltMusic();
            owner = 0;
        }
        if (p.music) {
            to_free.push_back(std::exchange(p.music, nullptr));
            wake.notify_one();
        }
    }
};

// One form's player. Its play states:
//   kStopped  nothing opened yet, the file has ended, Stop was called, the last Open failed or
//             its file could not be played, or there is no sound device;
//   kWaiting  the file is being opened, off the event loop;
//   kPlaying  this player's file is in the music stream and sounding;
//   kClosed   another player has since opened a file, which closed this one's.
class SdlPlayer final : public AudioPlayer {
public:
    explicit SdlPlayer(Mixer& audio) : audio_(audio) {
        const std::lock_guard lock(audio_.mutex);
        audio_.players.emplace_back();
        number_ = static_cast<int>(audio_.players.size()) - 1;
    }
    ~SdlPlayer() override { Stop(); }
    SdlPlayer(const SdlPlayer&) = delete;
    SdlPlayer& operator=(const SdlPlayer&) = delete;

    bool Open(std::string_view path) override {
        Stop();
        if (!audio_.device.open) return false;
        // Whether the file can be played at all is known from its first bytes.
        const UniqueFd file = OpenRegularFile(path);
        if (!file || !media::LooksPlayable(ReadFileHead(file, media::kMusicHeadBytes)))
            return false;
        // Nor when playing it would hold more memory than music may.
        FdSource source(file);
        if (!media::WithinMusicBudget(source)) return false;
        {
            const std::lock_guard lock(audio_.mutex);
            Mixer::PlayerState& p = audio_.players[number_];
            p.waiting = true;
            audio_.opens.push_back({number_, p.wanted, std::string(path)});
        }
        audio_.wake.notify_one();
        return true;
    }

    void Stop() override {
        const std::lock_guard lock(audio_.mutex);
        audio_.Stop(number_);
    }

    std::optional<int> PlayState() override {
        const std::lock_guard lock(audio_.mutex);
        const Mixer::PlayerState& p = audio_.players[number_];
        if (p.waiting) return play_state::kWaiting;
        if (!p.music) return play_state::kStopped;
        if (audio_.owner != number_) return play_state::kClosed;
        return Mix_PlayingMusic() ? play_state::kPlaying : play_state::kStopped;
    }

private:
    Mixer& audio_;
    int number_ = 0;
};

}  // namespace

struct SdlAudio::Impl {
    Mixer mixer;
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {}
SdlAudio::~SdlAudio() = default;

bool SdlAudio::available() const { return impl_->mixer.device.open; }

std::unique_ptr<AudioPlayer> SdlAudio::CreatePlayer() {
    return std::make_unique<SdlPlayer>(impl_->mixer);
}

}  // namespace orvak::qt
