#include "platform/qt/media/audio_player.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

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
// it moves. SDL_mixer tells of a file's end on its own audio thread with its audio lock held:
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

// What one player last asked for and what has come of it, in one word that the event loop and
// the mixer's thread both read and write without a lock: the number of the player's last
// request (its ticket) and the play state it has led to. The player takes a new ticket for
// every Open and Stop and says what it knows at once (kWaiting, kStopped); the thread moves the
// state on only while the ticket is the one it serves (compare and swap), so that what it
// learns of a request that a newer one has replaced never counts.
class Published {
public:
    static std::uint64_t Word(std::uint64_t ticket, int state) {
        return ticket << 8 | static_cast<std::uint64_t>(state);
    }
    static std::uint64_t TicketOf(std::uint64_t word) { return word >> 8; }

    int state() const { return static_cast<int>(word_.load() & 0xFF); }
    std::uint64_t ticket() const { return TicketOf(word_.load()); }
    // The player's side: a new ticket, and what it leads to at once.
    std::uint64_t Ask(int state) {
        const std::uint64_t ticket = TicketOf(word_.load()) + 1;
        word_.store(Word(ticket, state));
        return ticket;
    }
    // The thread's side: `from` to `to` while the ticket is still `ticket`.
    void Move(std::uint64_t ticket, int from, int to) {
        std::uint64_t expected = Word(ticket, from);
        word_.compare_exchange_strong(expected, Word(ticket, to));
    }

private:
    std::atomic<std::uint64_t> word_{play_state::kStopped};
};

// What FluidSynth says while it loads and plays, bounded: a file it finds fault with can make
// it warn for every note (hundreds of megabytes in seconds). The first kSynthLines messages of
// each file go to standard error, then one line that the rest are left out. FluidSynth's log
// functions are its own, for the whole process: set while the mixer lives, its defaults again
// after.
class SynthLog {
public:
    static constexpr int kSynthLines = 3;
    SynthLog() {
        for (int level = 0; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, &SynthLog::Write, this);
    }
    ~SynthLog() {
        for (int level = 0; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, fluid_default_log_function, nullptr);
    }
    SynthLog(const SynthLog&) = delete;
    SynthLog& operator=(const SynthLog&) = delete;

    // A new file: its first messages are written again.
    void NewFile() { lines_.store(0); }

private:
    static void Write(int level, const char* message, void* self) {
        if (level == FLUID_DBG) return;
        const int line = static_cast<SynthLog*>(self)->lines_.fetch_add(1);
        if (line < kSynthLines)
            std::fprintf(stderr, "fluidsynth: %s\n", message);
        else if (line == kSynthLines)
            std::fputs("fluidsynth: (its further messages about this file are left out)\n", stderr);
    }
    std::atomic<int> lines_{0};
};

// Loading a music file can take long (every MIDI file reloads the soundfont, 30 to 40 ms), and
// so can anything that takes SDL's audio lock: the synthesizer holds it while it renders (for a
// MIDI file's first buffer, while it parses the whole file). So the players' calls never touch
// SDL: they publish what they know (Published), hand their request to the mixer's own thread
// and return. The thread alone loads, starts, halts and frees music, opens the device for a file
// and closes it once nothing plays, in the order the requests were made, and publishes what
// comes of them. The requests' queue is the only thing under a lock, held to push or take one.
struct Mixer {
    struct Request {
        std::shared_ptr<Published> player;
        std::uint64_t ticket;
        std::optional<std::string> open;  // the file to play; nullopt: stop
    };

    const bool available = Device::Probe();
    SynthLog synth_log;
    Wake wake;
    std::mutex mutex;  // guards `requests` and `ending`, for a push or a take
    std::deque<Request> requests;
    bool ending = false;
    // The thread's alone.
    Device device;
    Mix_Music* music = nullptr;         // the file in the stream
    std::shared_ptr<Published> owner;   // whose it is
    std::uint64_t owner_ticket = 0;     // and the request it came with
    std::atomic<bool> watching{false};  // waits for the music it started to stop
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

    void Ask(Request request) {
        {
            const std::lock_guard lock(mutex);
            requests.push_back(std::move(request));
        }
        wake.Notify();
    }

    // After every buffer SDL mixes, on SDL's audio thread with SDL's audio lock held: tells the
    // mixer's thread once when the music it started has stopped sounding.
    static void AfterMix(void* self, Uint8*, int) {
        auto* mixer = static_cast<Mixer*>(self);
        if (!Mix_PlayingMusic() && mixer->watching.exchange(false)) mixer->wake.Notify();
    }

    void Work() {
        for (;;) {
            const std::uint32_t seen = wake.Seen();
            std::deque<Request> taken;
            bool end = false;
            {
                const std::lock_guard lock(mutex);
                taken.swap(requests);
                end = ending;
            }
            if (end) break;
            for (Request& r : taken) Serve(r);
            if (!taken.empty()) continue;
            if (music && !Mix_PlayingMusic()) {
                // The file has ended.
                owner->Move(owner_ticket, play_state::kPlaying, play_state::kStopped);
                Let();
                continue;
            }
            if (!music && device.open()) {
                CloseDevice();
                continue;
            }
            wake.Sleep(seen);
        }
        Let();
        CloseDevice();
    }

    // Halts and frees the file in the stream, if any.
    void Let() {
        watching = false;
        if (music) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
        }
        music = nullptr;
        owner.reset();
    }

    void Serve(const Request& r) {
        // A request that a newer one of its player has replaced is dropped.
        if (r.player->ticket() != r.ticket) return;
        if (!r.open) {
            if (owner == r.player) Let();
            return;
        }
        // Whatever plays goes first, another player's file included (the stream is one), so
        // that no two files are held at once: the other player reads closed.
        if (owner && owner != r.player)
            owner->Move(owner_ticket, play_state::kPlaying, play_state::kClosed);
        Let();
        Mix_Music* loaded = nullptr;
        if (OpenDevice()) {
            synth_log.NewFile();
            loaded = Mix_LoadMUS(r.open->c_str());
        }
        // Stopped or replaced while it loaded: not started at all.
        if (loaded && r.player->ticket() != r.ticket) {
            Mix_FreeMusic(loaded);
            return;
        }
        if (loaded && Mix_PlayMusic(loaded, 0) != 0) {
            Mix_FreeMusic(loaded);
            loaded = nullptr;
        }
        if (!loaded) {
            r.player->Move(r.ticket, play_state::kWaiting, play_state::kStopped);
            return;
        }
        music = loaded;
        owner = r.player;
        owner_ticket = r.ticket;
        // From here the end of the music wakes the thread; an end before it, the thread sees.
        watching = true;
        r.player->Move(r.ticket, play_state::kWaiting, play_state::kPlaying);
    }

    bool OpenDevice() {
        if (device.open()) return true;
        if (!device.Open()) return false;
        Mix_SetPostMix(&Mixer::AfterMix, this);
        return true;
    }
    void CloseDevice() { device.Close(); }
};

// One form's player. Its play states:
//   kStopped  nothing opened yet, the file has ended, Stop was called, the last Open failed or
//             its file could not be played, or there is no sound device;
//   kWaiting  the file is being opened, off the event loop;
//   kPlaying  this player's file is in the music stream and sounding;
//   kClosed   another player has since opened a file, which closed this one's.
// Open, Stop and PlayState never wait for the mixer's thread nor for SDL: PlayState reads what
// was last published, within a buffer of the music's end (46 ms).
class SdlPlayer final : public AudioPlayer {
public:
    explicit SdlPlayer(Mixer& audio) : audio_(audio) {}
    ~SdlPlayer() override { Stop(); }
    SdlPlayer(const SdlPlayer&) = delete;
    SdlPlayer& operator=(const SdlPlayer&) = delete;

    bool Open(std::string_view path) override {
        if (!audio_.available || !Playable(path)) {
            Stop();
            return false;
        }
        const std::uint64_t ticket = state_->Ask(play_state::kWaiting);
        audio_.Ask({state_, ticket, std::string(path)});
        return true;
    }

    void Stop() override {
        const std::uint64_t ticket = state_->Ask(play_state::kStopped);
        if (audio_.available) audio_.Ask({state_, ticket, std::nullopt});
    }

    std::optional<int> PlayState() override { return state_->state(); }

private:
    // Whether the file can be played at all, from its first bytes; and whether playing it
    // keeps within what music may cost, from a walk through its parts (a few milliseconds for a
    // MIDI file of megabytes, stopped at the first bound it breaks).
    static bool Playable(std::string_view path) {
        const UniqueFd file = OpenRegularFile(path);
        if (!file) return false;
        FdSource source(file);
        std::uint8_t head[media::kMusicHeadBytes];
        return media::LooksPlayable({head, source.ReadAt(0, head)}) &&
               media::WithinMusicBudget(source);
    }

    Mixer& audio_;
    std::shared_ptr<Published> state_ = std::make_shared<Published>();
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
