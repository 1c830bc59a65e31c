// SdlAudio and its players on SDL's disk driver, which writes what would sound to a raw file
// (S16LE, stereo, 44100 Hz) in real time.
#include "platform/qt/media/audio_player.h"

#include <SDL_mixer.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "made_music.h"
#include "media/music_sniff.h"

namespace orvak::qt {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kSamples = ORVAK_SAMPLES "/Music/";

// Waits for `done` to hold, checking every 20 ms; false when it still does not after `limit`.
// (A deadline, not a measurement: a loaded machine only makes the wait longer.)
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Whether SDL_mixer's music stream has stopped. The players' Stop and destruction never wait for
// it (SDL's audio lock, which the synthesizer holds while it renders): the mixer's thread halts
// the stream after they have returned, and the player's state reads stopped at once.
bool StreamStopped() { return !Mix_PlayingMusic(); }

// Opens the file and waits while it is on its way (kWaiting, 3): the player loads and starts
// it off the caller's thread.
bool OpenAndWait(AudioPlayer& player, const std::string& path) {
    if (!player.Open(path)) return false;
    EXPECT_TRUE(WaitFor([&] { return player.PlayState() != play_state::kWaiting; }));
    return true;
}

// A mono 16-bit WAV of a 440 Hz square wave.
void WriteWav(const fs::path& path, int milliseconds) {
    const std::uint32_t rate = 22050,
                        samples = rate * static_cast<std::uint32_t>(milliseconds) / 1000;
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) u16((i / 25) % 2 != 0 ? 0x2000 : 0xE000);
}

// The largest sample magnitude written to the disk driver's file so far.
int LoudestSample(const fs::path& raw) {
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int loudest = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                      static_cast<std::uint8_t>(bytes[i + 1]) << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

// The ids of this process's threads now.
std::set<std::string> ThreadIds() {
    std::set<std::string> ids;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task"))
        ids.insert(task.path().filename().string());
    return ids;
}

// The threads that have come since `before`: with the players made and nothing playing, those
// that SDL starts for the device. Counted by their being there, not by their names, which each
// thread gives itself some time after it starts.
class NewThreads {
public:
    NewThreads() : before_(ThreadIds()) {}
    int operator()() const {
        int count = 0;
        for (const std::string& id : ThreadIds()) count += before_.count(id) == 0 ? 1 : 0;
        return count;
    }

private:
    std::set<std::string> before_;
};

class SdlAudioTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("orvak-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        raw_ = dir_ / "out.raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", raw_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        std::error_code error;
        fs::remove_all(dir_, error);
    }
    fs::path dir_, raw_;
};

// Each of the three kinds sounds: MIDI through the General MIDI soundfont, WAV and MP3.
TEST_F(SdlAudioTest, PlaysMidiWavAndMp3Audibly) {
    for (const char* name : {"little tune.mid", "chimes.wav", "swell.mp3"}) {
        SCOPED_TRACE(name);
        fs::remove(raw_);
        SdlAudio audio;
        ASSERT_TRUE(audio.available());
        auto player = audio.CreatePlayer();
        ASSERT_TRUE(OpenAndWait(*player, kSamples + name));
        EXPECT_EQ(player->PlayState(), 2);
        EXPECT_TRUE(WaitFor([&] { return LoudestSample(raw_) > 1000; }))
            << "loudest sample " << LoudestSample(raw_);
        EXPECT_EQ(player->PlayState(), 2);
    }
}

TEST_F(SdlAudioTest, StateFollowsTheFileToItsEndAndStop) {
    WriteWav(dir_ / "short.wav", 300);
    SdlAudio audio;
    auto player = audio.CreatePlayer();
    EXPECT_EQ(player->PlayState(), 0) << "nothing opened yet";
    ASSERT_TRUE(OpenAndWait(*player, (dir_ / "short.wav").string()));
    EXPECT_EQ(player->PlayState(), 2);
    EXPECT_TRUE(WaitFor([&] { return player->PlayState() == 0; })) << "the file ends";

    ASSERT_TRUE(OpenAndWait(*player, kSamples + "swell.mp3"));
    EXPECT_EQ(player->PlayState(), 2);
    player->Stop();
    EXPECT_EQ(player->PlayState(), 0);
    EXPECT_TRUE(WaitFor(StreamStopped));
    player->Stop();  // stopping a stopped player does nothing
    EXPECT_EQ(player->PlayState(), 0);
}

// A file it cannot play: Open gives false and the state reads stopped, so the next check picks
// again; what played before stops (the player plays one file at a time).
TEST_F(SdlAudioTest, AFileItCannotPlayGivesFalseAndStopped) {
    std::ofstream(dir_ / "garbage.mp3") << std::string(4000, 'x');
    std::ofstream(dir_ / "empty.wav");
    WriteWav(dir_ / "cut.wav", 200);
    fs::resize_file(dir_ / "cut.wav", 30);
    // Music that would hold more memory than the player may: a WAV whose metadata chunk (read
    // whole by the player) claims 4 GB, and a MIDI file (read whole, and copied) of over 32 MiB.
    WriteWav(dir_ / "huge list.wav", 200);
    std::ofstream(dir_ / "huge list.wav", std::ios::binary | std::ios::app)
        << std::string("LIST\xF0\xFF\xFF\xFFINFO", 12);
    fs::copy_file(kSamples + "little tune.mid", dir_ / "huge.mid");
    fs::resize_file(dir_ / "huge.mid", (std::uintmax_t{32} << 20) + 1);
    SdlAudio audio;
    auto player = audio.CreatePlayer();
    for (const fs::path& path :
         {dir_ / "garbage.mp3", dir_ / "empty.wav", dir_ / "cut.wav", dir_ / "missing.mid",
          dir_ / "", dir_ / "huge list.wav", dir_ / "huge.mid"}) {
        SCOPED_TRACE(path.string());
        ASSERT_TRUE(player->Open(kSamples + "chimes.wav"));
        EXPECT_FALSE(player->Open(path.string()));
        EXPECT_EQ(player->PlayState(), 0);
        EXPECT_TRUE(WaitFor(StreamStopped));
    }
    EXPECT_TRUE(player->Open(kSamples + "chimes.wav")) << "the player still plays";
}

// SDL_mixer has one music stream: the player that opened last has it. Stopping or destroying
// another player leaves it playing.
TEST_F(SdlAudioTest, PlayersDoNotStopEachOthersMusic) {
    SdlAudio audio;
    auto first = audio.CreatePlayer();
    auto second = audio.CreatePlayer();
    ASSERT_TRUE(OpenAndWait(*first, kSamples + "swell.mp3"));
    ASSERT_TRUE(OpenAndWait(*second, kSamples + "chimes.wav"));
    EXPECT_EQ(first->PlayState(), 6) << "its file was closed for the other's";
    EXPECT_EQ(second->PlayState(), 2);

    first->Stop();
    EXPECT_EQ(first->PlayState(), 0);
    EXPECT_EQ(second->PlayState(), 2);
    first.reset();
    EXPECT_EQ(second->PlayState(), 2);
    EXPECT_TRUE(Mix_PlayingMusic());

    second.reset();
    EXPECT_TRUE(WaitFor(StreamStopped)) << "destroying the player that plays stops it";
}

// Open returns at once; Stop and a newer Open drop an open still on its way, whichever of them
// the player's thread has reached.
TEST_F(SdlAudioTest, StopAndANewerOpenDropAnOpenOnItsWay) {
    SdlAudio audio;
    auto player = audio.CreatePlayer();
    ASSERT_TRUE(player->Open(kSamples + "little tune.mid"));
    EXPECT_NE(player->PlayState(), play_state::kStopped);
    player->Stop();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(player->PlayState(), play_state::kStopped);
    EXPECT_FALSE(Mix_PlayingMusic());

    ASSERT_TRUE(player->Open(kSamples + "little tune.mid"));
    ASSERT_TRUE(OpenAndWait(*player, kSamples + "chimes.wav"));
    EXPECT_EQ(player->PlayState(), play_state::kPlaying);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Mix_GetMusicType(nullptr), MUS_WAV) << "the MIDI file never took over";
}

// A file whose first bytes look right but that cannot be played: taken on, then stopped.
TEST_F(SdlAudioTest, AFileThatTurnsOutUnplayableEndsStopped) {
    WriteWav(dir_ / "odd codec.wav", 200);
    {
        std::fstream wav(dir_ / "odd codec.wav", std::ios::in | std::ios::out | std::ios::binary);
        wav.seekp(20);
        wav.write("\x99\x99", 2);  // a format tag no decoder knows
    }
    SdlAudio audio;
    auto player = audio.CreatePlayer();
    ASSERT_TRUE(OpenAndWait(*player, (dir_ / "odd codec.wav").string()));
    EXPECT_EQ(player->PlayState(), play_state::kStopped);
}

// SDL's audio, with its threads, is up only while a file is on its way or sounds: closed when
// the file ends and on Stop, opened again for the next file. A player whose file another took
// still reads closed once the device has closed.
TEST_F(SdlAudioTest, TheDeviceIsUpOnlyWhileSomethingPlays) {
    // Long enough to be still sounding when the test looks, on a machine however busy.
    WriteWav(dir_ / "short.wav", 2000);
    const NewThreads before_audio;
    SdlAudio audio;
    ASSERT_TRUE(audio.available());
    auto player = audio.CreatePlayer();
    auto other = audio.CreatePlayer();
    // The mixer's own thread, which sleeps until it is asked for something, and nothing more:
    // trying the device leaves nothing of it running.
    EXPECT_EQ(before_audio(), 1);
    const NewThreads sdl_threads;  // SDL's, for the device

    ASSERT_TRUE(OpenAndWait(*other, kSamples + "swell.mp3"));
    ASSERT_TRUE(OpenAndWait(*player, (dir_ / "short.wav").string()));
    EXPECT_EQ(player->PlayState(), play_state::kPlaying);
    EXPECT_GT(sdl_threads(), 0);
    EXPECT_TRUE(WaitFor([&] { return sdl_threads() == 0; })) << "closed when the file ends";
    EXPECT_EQ(player->PlayState(), play_state::kStopped);
    EXPECT_EQ(other->PlayState(), play_state::kClosed);

    ASSERT_TRUE(OpenAndWait(*player, kSamples + "swell.mp3"));
    EXPECT_EQ(player->PlayState(), play_state::kPlaying) << "opened again";
    EXPECT_GT(sdl_threads(), 0);
    player->Stop();
    EXPECT_TRUE(WaitFor([&] { return sdl_threads() == 0; })) << "closed on Stop";
    EXPECT_EQ(player->PlayState(), play_state::kStopped);
}

// The process's resident memory now, in bytes.
std::uint64_t ResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// What this process writes to its standard error from now until it is destroyed, kept in a file.
class CapturedStderr {
public:
    explicit CapturedStderr(const fs::path& file)
        : file_(file),
          saved_(::dup(2)),
          fd_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {
        std::fflush(stderr);
        ::dup2(fd_, 2);
    }
    ~CapturedStderr() {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        ::close(fd_);
    }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;
    std::uintmax_t bytes() const {
        std::fflush(stderr);
        return fs::file_size(file_);
    }

private:
    fs::path file_;
    int saved_, fd_;
};

// Writes `bytes` to a new file.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A WAV of a short tone after `chunks` metadata chunks of `chunk` bytes each, sparse: the chunks'
// bytes are never written.
void WriteWavAfterChunks(const fs::path& path, int chunks, std::uint32_t chunk) {
    WriteWav(path, 300);
    std::ifstream in(path, std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(wav.data(), 36);  // RIFF, WAVE and the format chunk
    for (int i = 0; i < chunks; ++i) {
        out.write("LIST", 4);
        out.write(test::Little32(chunk).data(), 4);
        out.seekp(chunk, std::ios::cur);
    }
    out.write(wav.data() + 36, static_cast<std::streamsize>(wav.size() - 36));  // the sound data
}

// What the show and the dialog do with a player, over a real event loop for `span`: the show's
// look every 100 ms (a new Open whenever the player reads idle, as the show picks again after a
// tune that did not play) and the dialog's poll, then a Stop and the player's end on the loop.
// Measured meanwhile: the longest gap between two turns of the loop, the most memory the process
// held above what it held before, and whether the file ever played.
struct LoopRun {
    std::chrono::milliseconds longest_gap{0};
    std::uint64_t added_bytes = 0;
    bool opened = false, played = false;
};
LoopRun PlayOverAnEventLoop(SdlAudio& audio, const std::string& path,
                            std::chrono::milliseconds span) {
    LoopRun run;
    ::malloc_trim(0);  // what earlier cases freed is given back first
    const std::uint64_t before = ResidentBytes();
    std::unique_ptr<AudioPlayer> player = audio.CreatePlayer();
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.elapsed();
    QTimer turn, look;
    turn.setTimerType(Qt::PreciseTimer);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        run.longest_gap = std::max(run.longest_gap, std::chrono::milliseconds(now - last));
        last = now;
        const std::uint64_t resident = ResidentBytes();
        run.added_bytes = std::max(run.added_bytes, resident - std::min(before, resident));
    });
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!player) return;
        const std::optional<int> state = player->PlayState();
        run.played = run.played || state == play_state::kPlaying;
        if (state == play_state::kStopped || state == play_state::kClosed)
            run.opened = player->Open(path) || run.opened;
    });
    QTimer::singleShot(span, [&] {
        player->Stop();
        player.reset();
    });
    QTimer::singleShot(span + 500ms, &loop, &QEventLoop::quit);
    turn.start(1);
    look.start(100);
    loop.exec();
    return run;
}

// Hostile music and real long pieces, played as the show plays them: none may hold the event
// loop (the player's calls never wait for the synthesizer nor SDL's lock, and a file is judged
// by a bounded walk), nor hold more memory than music may (beside the soundfont, which every
// MIDI file loads), nor make the synthesizer write more than a few lines (chord.mid has it warn
// for every note beyond its voices); the real pieces play.
TEST_F(SdlAudioTest, NoFileHoldsTheEventLoopAndWhatCostsTooMuchIsPassedOver) {
    using test::NotePairs;
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    // With the soundfont and the synthesizer, which every MIDI file loads anew (7 MiB).
    const std::uint64_t music = media::kMusicBudget + 8 * kMiB;
    WriteFile(dir_ / "long piece.mid", test::OrdinaryMidi(3 * kMiB));
    WriteFile(dir_ / "a tick apart.mid",
              NotePairs(media::kMusicBudget / (2 * (2 * 3 + media::kMidiEventBytes)) - 100, 1));
    WriteFile(dir_ / "chord.mid", test::NotesAtOnce(media::kMaxMidiNoteOnsPerWindow));
    WriteFile(dir_ / "dense.mid", NotePairs(2 * kMiB / 6 - 8, 0));
    WriteFile(dir_ / "tiny ticks.mid", NotePairs(2 * kMiB / 6 - 8, 1, 0x7FFF, 1));
    WriteWavAfterChunks(dir_ / "metadata.wav", 997, 16u << 20);
    WriteWavAfterChunks(dir_ / "some metadata.wav", 1,
                        static_cast<std::uint32_t>(media::kMaxWaveMetadataBytes) - 16);
    // The longest the event loop may wait: a bound for a fault (a player that waited for SDL's
    // audio lock held it up to 226 ms), above what a busy two-processor machine shows.
    constexpr auto bound = 100ms;
    // clang-format off
    const struct {
        const char* name; bool plays; std::chrono::milliseconds gap; std::uint64_t memory;
    } cases[] = {
        {"long piece.mid", true, bound, music},         // 3 MiB, sixteen tracks of chords
        {"a tick apart.mid", true, bound, music},       // as many notes as the memory holds
        {"chord.mid", true, bound, music},              // notes beyond the synthesizer's voices
        {"dense.mid", false, bound, 8 * kMiB},          // 2 MiB of notes at one instant
        {"tiny ticks.mid", false, bound, 8 * kMiB},     // the same, a 32767th of a microsecond apart
        {"metadata.wav", false, bound, 8 * kMiB},       // 997 chunks of 16 MiB
        {"some metadata.wav", true, bound, 32 * kMiB},  // 16 MiB of it, read at every play
    };
    // clang-format on
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // which keeps time as the disk driver, silently
    SdlAudio audio;
    ASSERT_TRUE(audio.available());
    // What the device and the synthesizer hold once they have played, before any case.
    PlayOverAnEventLoop(audio, kSamples + "little tune.mid", 1s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CapturedStderr printed(dir_ / "stderr.txt");
        const LoopRun run = PlayOverAnEventLoop(audio, (dir_ / c.name).string(), 2s);
        EXPECT_EQ(run.played, c.plays);
        EXPECT_EQ(run.opened, c.plays) << "refused at once, at every look";
        EXPECT_LE(run.longest_gap, c.gap);
        EXPECT_LE(run.added_bytes, c.memory) << run.added_bytes / kMiB << " MiB";
        EXPECT_LE(printed.bytes(), 1024u) << "what the synthesizer printed";
        std::printf("  %-20s gap %3lld ms, added %3llu MiB\n", c.name,
                    static_cast<long long>(run.longest_gap.count()),
                    static_cast<unsigned long long>(run.added_bytes / kMiB));
    }
}

// Whatever the music costs the mixer, the event loop never waits for it: here SDL mixes every
// buffer with its audio lock held for 300 ms (as the synthesizer holds it while it renders a
// dense MIDI file), and the player's Open, Stop, PlayState and end on the loop still return at
// once. The state reads what the player asked for at once, and the mixer's thread carries it out
// as soon as SDL lets it.
TEST_F(SdlAudioTest, TheEventLoopNeverWaitsForTheMixer) {
    WriteWav(dir_ / "long.wav", 20000);
    SdlAudio audio;
    auto player = audio.CreatePlayer();
    ASSERT_TRUE(OpenAndWait(*player, (dir_ / "long.wav").string()));
    ASSERT_EQ(player->PlayState(), play_state::kPlaying);
    const auto slow = [](int, void*, int, void*) { std::this_thread::sleep_for(300ms); };
    ASSERT_NE(Mix_RegisterEffect(MIX_CHANNEL_POST, slow, nullptr, nullptr), 0);

    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.elapsed(), longest = 0;
    QTimer turn;
    turn.setTimerType(Qt::PreciseTimer);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    std::vector<std::optional<int>> states;
    const auto at = [&](int ms, const std::function<void()>& step) {
        QTimer::singleShot(ms, [&, step] {
            step();
            states.push_back(player ? player->PlayState() : std::nullopt);
        });
    };
    at(100, [] {});
    at(700, [&] { player->Stop(); });
    at(800, [&] { EXPECT_TRUE(player->Open(kSamples + "chimes.wav")); });
    at(1300, [&] { player->Stop(); });
    at(1400, [&] { EXPECT_TRUE(player->Open(kSamples + "little tune.mid")); });
    at(1500, [&] { player.reset(); });
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    turn.start(1);
    loop.exec();
    EXPECT_LE(longest, 40) << "the longest gap between two turns of the loop, in ms";
    const std::vector<std::optional<int>> expected = {play_state::kPlaying, play_state::kStopped,
                                                      play_state::kWaiting, play_state::kStopped,
                                                      play_state::kWaiting, std::nullopt};
    EXPECT_EQ(states, expected);
    EXPECT_TRUE(WaitFor(StreamStopped));
}

// The player opens a file by the bytes of its name, UTF-8 or not.
TEST_F(SdlAudioTest, PlaysAFileWhoseNameIsNotUtf8) {
    const fs::path latin1 = dir_ / "m\xfasica.wav";
    fs::copy_file(kSamples + "chimes.wav", latin1);
    SdlAudio audio;
    auto player = audio.CreatePlayer();
    ASSERT_TRUE(OpenAndWait(*player, latin1.string()));
    EXPECT_EQ(player->PlayState(), play_state::kPlaying);
}

TEST_F(SdlAudioTest, WithoutASoundDevicePlayersPlayNothing) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudio audio;
    EXPECT_FALSE(audio.available());
    auto player = audio.CreatePlayer();
    EXPECT_FALSE(player->Open(kSamples + "chimes.wav"));
    EXPECT_EQ(player->PlayState(), 0);
    player->Stop();
    EXPECT_EQ(player->PlayState(), 0);
}

// The device opens again after an earlier SdlAudio of the process has closed it.
TEST_F(SdlAudioTest, OpensAgainAfterAnEarlierOneClosed) {
    {
        SdlAudio first;
        ASSERT_TRUE(first.available());
    }
    SdlAudio second;
    ASSERT_TRUE(second.available());
    EXPECT_TRUE(second.CreatePlayer()->Open(kSamples + "little tune.mid"));
}

}  // namespace
}  // namespace orvak::qt
