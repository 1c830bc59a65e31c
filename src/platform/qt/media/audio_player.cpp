#include "platform/qt/media/audio_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdint>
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

// SDL's audio, up only while it is needed. With SDL's audio subsystem up its drivers keep
// threads of their own that wake many times a second even in silence (ALSA's watch for devices
// coming and going polls ten times a second), so the device is opened for a file and closed as
// soon as nothing plays. Opening it and closing it happen on the mixer's thread.
class Device {
public:
    // Opens and closes the device once, to learn whether the machine has one.
    static bool Probe() {
        Device probe;
        return probe.Open();
    }
    Device() = default;
    ~Device() { Close(); }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool open() const { return open_; }

    bool Open() {
        if (open_) return true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_MID);
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 2048) !=
            0) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        open_ = true;
        std::error_code error;
        if (std::filesystem::exists(kSoundFont, error)) Mix_SetSoundFonts(kSoundFont);
        return true;
    }
    void Close() {
        if (!open_) return;
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
    }

private:
    bool open_ = false;
};

// Wakes the mixer's thread: a count that every call moves on, which the thread sleeps on until
// it moves. SDL_mixer tells of a file's end on its own audio thread with its audio lock held,
// where the mixer's lock must not be taken (the event loop takes the two the other way round):
// the count needs no lock, so no wake-up is lost between the thread's look and its sleep.
class Wake {
public:
    std::uint32_t Seen() const { return count_.load(); }
    void Sleep(std::uint32_t seen) const { count_.wait(seen); }
    void Notify() {
        count_.fetch_add(1);
        count_.notify_one();
    }

private:
    std::atomic<std::uint32_t> count_{0};
};

// Loading a music file can take long (every MIDI file reloads the soundfont, 30 to 40 ms), and
// so can letting go of one: both happen on the mixer's own thread, which also starts what it
// has loaded, and opens the device for it and closes it again once the music has stopped. The
// players' state lives here, under one lock, so that the thread and the event loop see the same.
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
        bool closed = false;         // another player's file took the stream, which has since ended
        Mix_Music* music = nullptr;  // the player's file, loaded
    };

    const bool available = Device::Probe();
    Device device;  // the mixer's thread's alone
    std::mutex mutex;
    Wake wake;
    std::atomic<bool> watching{false};  // the thread waits for the music it started to stop
    std::deque<Open> opens;
    std::vector<Mix_Music*> to_free;
    std::vector<PlayerState> players{PlayerState{}};  // numbered from 1
    int owner = 0;
    bool ending = false;
    std::thread thread;

    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    Mixer() {
        if (available) thread = std::thread([this] { Work(); });
    }
    ~Mixer() {
        {
            const std::lock_guard lock(mutex);
            ending = true;
        }
        wake.Notify();
        if (thread.joinable()) thread.join();
    }

    static void Free(Mix_Music*& music) {
        if (music) Mix_FreeMusic(music);
        music = nullptr;
    }

    // After every buffer SDL mixes, on SDL's audio thread with SDL's audio lock held: tells the
    // mixer's thread once when the music it started has stopped sounding.
    static void AfterMix(void* self, Uint8*, int) {
        auto* mixer = static_cast<Mixer*>(self);
        if (!Mix_PlayingMusic() && mixer->watching.exchange(false)) mixer->wake.Notify();
    }

    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            const std::uint32_t seen = wake.Seen();
            if (ending) break;
            std::vector<Mix_Music*> freeing = std::exchange(to_free, {});
            if (!freeing.empty()) {
                lock.unlock();
                for (Mix_Music* m : freeing) Mix_FreeMusic(m);
                lock.lock();
                continue;
            }
            if (!opens.empty()) {
                Start(lock);
                continue;
            }
            if (device.open() && !Sounding()) {
                CloseDevice(lock);
                continue;
            }
            lock.unlock();
            wake.Sleep(seen);
            lock.lock();
        }
        for (PlayerState& p : players) Free(p.music);
        for (Mix_Music* m : std::exchange(to_free, {})) Mix_FreeMusic(m);
        device.Close();
    }

    // Whether the stream holds a player's file that still sounds. Under the lock.
    bool Sounding() const { return owner != 0 && Mix_PlayingMusic(); }

    // Takes the first open asked for, loads its file and starts it. Under the lock.
    void Start(std::unique_lock<std::mutex>& lock) {
        Open open = std::move(opens.front());
        opens.pop_front();
        if (players[open.player].wanted != open.ticket) return;
        lock.unlock();
        const bool device_open = OpenDevice();
        Mix_Music* music = device_open ? Mix_LoadMUS(open.path.c_str()) : nullptr;
        lock.lock();
        PlayerState& p = players[open.player];
        if (p.wanted != open.ticket) {
            if (music) to_free.push_back(music);
            return;
        }
        p.waiting = false;
        // Halts whatever plays first, another player's file included.
        if (!music || Mix_PlayMusic(music, 0) != 0) {
            if (music) to_free.push_back(music);
            return;
        }
        Replace(p, music);
        owner = open.player;
        // From here the end of the music wakes the thread; an end before it, the thread sees.
        watching = true;
    }

    bool OpenDevice() {
        if (device.open()) return true;
        if (!device.Open()) return false;
        Mix_SetPostMix(&Mixer::AfterMix, this);
        return true;
    }

    // Nothing sounds: lets go of every file and closes the device. A player whose file the
    // stream held reads stopped from now on, one whose file another had taken reads closed.
    // Under the lock, which it lets go of while the device closes: nobody asks SDL anything
    // while no player holds a file.
    void CloseDevice(std::unique_lock<std::mutex>& lock) {
        std::vector<Mix_Music*> freeing = std::exchange(to_free, {});
        for (std::size_t i = 1; i < players.size(); ++i) {
            PlayerState& p = players[i];
            if (!p.music) continue;
            p.closed = static_cast<int>(i) != owner;
            freeing.push_back(std::exchange(p.music, nullptr));
        }
        owner = 0;
        lock.unlock();
        for (Mix_Music* m : freeing) Mix_FreeMusic(m);
        device.Close();
        lock.lock();
    }

    // Lets go of the player's file (the thread frees it next) and gives it `music`. On the
    // thread, under the lock.
    void Replace(PlayerState& p, Mix_Music* music) {
        if (p.music) to_free.push_back(p.music);
        p.music = music;
        p.closed = false;
    }

    // Halts the stream only while it holds this player's file; lets go of the file either way
    // and drops an open on its way. (Mix_FreeMusic halts the stream only when it plays the music
    // being freed.) Under the lock.
    void Stop(int player) {
        PlayerState& p = players[player];
        ++p.wanted;
        p.waiting = false;
        p.closed = false;
        if (owner == player) {
            Mix_HaltMusic();
            owner = 0;
        }
        if (p.music) to_free.push_back(std::exchange(p.music, nullptr));
        wake.Notify();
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
        if (!audio_.available) return false;
        // Whether the file can be played at all is known from its first bytes.
        const UniqueFd file = OpenRegularFile(path);
        if (!file) return false;
        FdSource source(file);
        std::uint8_t head[media::kMusicHeadBytes];
        if (!media::LooksPlayable({head, source.ReadAt(0, head)})) return false;
        // Nor when playing it would hold more memory than music may.
        if (!media::WithinMusicBudget(source)) return false;
        {
            const std::lock_guard lock(audio_.mutex);
            Mixer::PlayerState& p = audio_.players[number_];
            p.waiting = true;
            audio_.opens.push_back({number_, p.wanted, std::string(path)});
        }
        audio_.wake.Notify();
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
        if (!p.music) return p.closed ? play_state::kClosed : play_state::kStopped;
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

bool SdlAudio::available() const { return impl_->mixer.available; }

std::unique_ptr<AudioPlayer> SdlAudio::CreatePlayer() {
    return std::make_unique<SdlPlayer>(impl_->mixer);
}

}  // namespace orvak::qt
