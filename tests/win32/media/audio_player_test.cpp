// The DirectShow player on real files through a sound server: MIDI, WAV and MP3 play to their
// end, Stop and a new Open replace what plays (also one still on its way), and what cannot be
// played ends stopped.
//
// The player is polled as the show polls it. Waits are bounded so that a player that never
// reaches a state fails the test instead of hanging it; how long anything takes is not judged.
#include "platform/win32/media/audio_player.h"

#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "made_music.h"
#include "media/music_sniff.h"
#include "media_test_support.h"

namespace orvak::win32 {
namespace {

namespace made = orvak::test;
using play_state::kPlaying;
using play_state::kStopped;
using play_state::kWaiting;

std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string Fixture(const wchar_t* name) { return Utf8Path(test::MediaFixtures() / name); }

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(com_.ok());
        player_ = CreateDirectShowPlayer();
    }
    void TearDown() override { player_.reset(); }

    // Polls the state until `wanted` holds, up to a bound; gives the last state read.
    std::optional<int> PollUntil(const std::function<bool(std::optional<int>)>& wanted) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::optional<int> state = player_->PlayState();
        while (!wanted(state) && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            state = player_->PlayState();
        }
        return state;
    }

    test::ComApartment com_;
    std::unique_ptr<AudioPlayer> player_;
};

bool IsPlaying(std::optional<int> state) { return state == kPlaying; }
bool IsStopped(std::optional<int> state) { return state == kStopped; }

TEST_F(AudioPlayerTest, ReadsStoppedBeforeAnyFile) { EXPECT_EQ(player_->PlayState(), kStopped); }

std::string FileCaseName(const ::testing::TestParamInfo<const wchar_t*>& info) {
    std::string name;
    for (const wchar_t* c = info.param; *c; ++c)
        if (*c != L'.') name += static_cast<char>(*c);
    return name;
}

class PlaysToTheEnd : public AudioPlayerTest,
                      public ::testing::WithParamInterface<const wchar_t*> {};

// From the open to the end the state reads playing (or waiting while the graph starts), never
// stopped; at the end it turns stopped and stays so.
TEST_P(PlaysToTheEnd, ThenReadsStopped) {
    ASSERT_TRUE(player_->Open(Fixture(GetParam())));
    EXPECT_EQ(PollUntil([](auto s) { return s != kWaiting; }), kPlaying);
    EXPECT_EQ(PollUntil(IsStopped), kStopped);
    EXPECT_EQ(player_->PlayState(), kStopped);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfMusic, PlaysToTheEnd,
                         ::testing::Values(L"tone.wav", L"tone.mp3", L"tune.mid"), FileCaseName);

TEST_F(AudioPlayerTest, StopEndsTheFileAtOnce) {
    ASSERT_TRUE(player_->Open(Fixture(L"tone.wav")));
    ASSERT_EQ(PollUntil(IsPlaying), kPlaying);
    player_->Stop();
    EXPECT_EQ(player_->PlayState(), kStopped);
    player_->Stop();
    EXPECT_EQ(player_->PlayState(), kStopped);
}

TEST_F(AudioPlayerTest, OpenReplacesWhatPlays) {
    ASSERT_TRUE(player_->Open(Fixture(L"tone.mp3")));
    ASSERT_EQ(PollUntil(IsPlaying), kPlaying);
    ASSERT_TRUE(player_->Open(Fixture(L"tone.wav")));
    EXPECT_EQ(PollUntil(IsPlaying), kPlaying);
    EXPECT_EQ(PollUntil(IsStopped), kStopped);
}

// A file that cannot be played leaves the player stopped, ready for the next pick, also after
// a file that played: what is plainly no file, or music that would hold more memory than music
// may, at once; the rest once the player has tried it.
TEST_F(AudioPlayerTest, RefusesWhatIsNoMusic) {
    ASSERT_TRUE(player_->Open(Fixture(L"tone.wav")));
    for (const std::string& path :
         {Fixture(L"no-such-file.mp3"), Utf8Path(test::MediaFixtures()) + "\\", std::string(),
          Fixture(L"huge-list.wav"), Fixture(L"huge.mid")}) {
        EXPECT_FALSE(player_->Open(path)) << path;
        EXPECT_EQ(player_->PlayState(), kStopped) << path;
    }
    for (const std::string& path :
         {Fixture(L"picture.mp3"), Fixture(L"text.wav"), Fixture(L"empty.mid")}) {
        player_->Open(path);
        EXPECT_EQ(PollUntil([](auto s) { return s != kWaiting; }), kStopped) << path;
    }
    EXPECT_TRUE(player_->Open(Fixture(L"tone.mp3")));
    EXPECT_EQ(PollUntil(IsPlaying), kPlaying);
}

// Open returns before the file is read; meanwhile the show must not take the player for idle
// (it would pick another file at once).
TEST_F(AudioPlayerTest, AFileOnItsWayIsNeverReadAsStopped) {
    ASSERT_TRUE(player_->Open(Fixture(L"tune.mid")));
    const auto state = player_->PlayState();
    EXPECT_TRUE(state == kWaiting || state == kPlaying) << state.value_or(-1);
    EXPECT_EQ(PollUntil([](auto s) { return s != kWaiting; }), kPlaying);
}

// Stopped before it has started, a file never plays.
TEST_F(AudioPlayerTest, StopDropsAnOpenStillOnItsWay) {
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(player_->Open(Fixture(L"tone.wav")));
        player_->Stop();
        for (int read = 0; read < 10; ++read) {
            EXPECT_EQ(player_->PlayState(), kStopped);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // An Open replaced by the next one never plays either: the second file plays to its end.
    ASSERT_TRUE(player_->Open(Fixture(L"tune.mid")));
    ASSERT_TRUE(player_->Open(Fixture(L"tone.wav")));
    EXPECT_EQ(PollUntil(IsPlaying), kPlaying);
    EXPECT_EQ(PollUntil(IsStopped), kStopped);
}

TEST_F(AudioPlayerTest, CanBeDestroyedWhilePlaying) {
    ASSERT_TRUE(player_->Open(Fixture(L"tune.mid")));
    ASSERT_EQ(PollUntil(IsPlaying), kPlaying);
    player_.reset();
    player_ = CreateDirectShowPlayer();
    EXPECT_TRUE(player_->Open(Fixture(L"tone.wav")));
}

// The process's memory in use now, in bytes (under Wine, the whole process's, its Unix side's
// decoders included).
std::uint64_t WorkingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
               ? counters.WorkingSetSize
               : 0;
}

// Runs a Win32 message loop for `span`, and `steps` on it at their times (milliseconds from the
// start) and `every_turn` at every turn; gives the longest gap between two turns of the loop,
// and through `added` the most memory held above what was held before.
struct Step {
    int at_ms;
    std::function<void()> run;
};
std::chrono::milliseconds LongestGap(std::chrono::milliseconds span, std::vector<Step> steps,
                                     const std::function<void()>& every_turn,
                                     std::uint64_t* added = nullptr) {
    using Clock = std::chrono::steady_clock;
    const std::uint64_t before = WorkingSet();
    const auto start = Clock::now();
    auto last = start;
    std::chrono::milliseconds longest{0};
    std::size_t next = 0;
    for (auto now = start; now - start < span; now = Clock::now()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        const auto turn = Clock::now();
        longest =
            std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(turn - last));
        last = turn;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(turn - start);
        while (next < steps.size() && steps[next].at_ms <= elapsed.count()) steps[next++].run();
        if (every_turn) every_turn();
        if (added) {
            const std::uint64_t now_held = WorkingSet();
            *added = std::max(*added, now_held - std::min(before, now_held));
        }
    }
    return longest;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The test fixture's tone after `chunks` metadata chunks of `chunk` bytes each, sparse: the
// chunks' bytes are never written.
void WriteWavAfterChunks(const std::filesystem::path& path, int chunks, std::uint32_t chunk) {
    std::ifstream in(test::MediaFixtures() / L"tone.wav", std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(wav.data(), 36);  // RIFF, WAVE and the format chunk
    for (int i = 0; i < chunks; ++i) {
        out.write("LIST", 4);
        out.write(made::Little32(chunk).data(), 4);
        out.seekp(chunk, std::ios::cur);
    }
    out.write(wav.data() + 36, static_cast<std::streamsize>(wav.size() - 36));
}

// A folder of its own for the files a test makes.
class MadeFiles {
public:
    MadeFiles()
        : dir_(std::filesystem::temp_directory_path() /
               ("orvak-music-" + std::to_string(GetCurrentProcessId()))) {
        std::filesystem::create_directories(dir_);
    }
    ~MadeFiles() {
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    MadeFiles(const MadeFiles&) = delete;
    MadeFiles& operator=(const MadeFiles&) = delete;
    std::filesystem::path operator/(const char* name) const { return dir_ / name; }

private:
    std::filesystem::path dir_;
};

// Hostile music and real long pieces, played as the show plays them over a real message loop:
// its look every 100 ms opens a file whenever the player reads idle (as the show picks again
// after a tune that did not play), and a Stop on the way (as the dialog's). None may hold the
// loop, nor hold more memory than music may; the real pieces play. (The player's end waits for
// its worker to let go of the graph, after the form's window has gone: CanBeDestroyedWhilePlaying.)
TEST_F(AudioPlayerTest, NoFileHoldsTheMessageLoopAndWhatCostsTooMuchIsPassedOver) {
    using made::NotePairs;
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    const MadeFiles files;
    WriteBytes(files / "long piece.mid", made::OrdinaryMidi(3 * kMiB));
    WriteBytes(files / "a tick apart.mid",
               NotePairs(media::kMusicBudget / (2 * (2 * 3 + media::kMidiEventBytes)) - 100, 1));
    WriteBytes(files / "chord.mid", made::NotesAtOnce(media::kMaxMidiNoteOnsPerWindow));
    WriteBytes(files / "dense.mid", NotePairs(2 * kMiB / 6 - 8, 0));
    WriteBytes(files / "tiny ticks.mid", NotePairs(2 * kMiB / 6 - 8, 1, 0x7FFF, 1));
    WriteWavAfterChunks(files / "metadata.wav", 997, 16u << 20);
    WriteWavAfterChunks(files / "some metadata.wav", 1,
                        static_cast<std::uint32_t>(media::kMaxWaveMetadataBytes) - 16);
    const std::uint64_t music = media::kMusicBudget + 32 * kMiB;  // with the decoders' own
    // The longest the message loop may wait: a bound for a fault (a player that cued a graph on
    // the window thread held it up to 250 ms), above what a busy two-processor machine shows
    // under Wine (up to some 50 ms).
    const auto bound = std::chrono::milliseconds(100);
    // clang-format off
    const struct {
        const char* name; bool plays; std::chrono::milliseconds gap; std::uint64_t memory;
    } cases[] = {
        {"long piece.mid", true, bound, music},
        {"a tick apart.mid", true, bound, music},
        {"chord.mid", true, bound, music},
        {"dense.mid", false, bound, 8 * kMiB},
        {"tiny ticks.mid", false, bound, 8 * kMiB},
        {"metadata.wav", false, bound, 8 * kMiB},
        {"some metadata.wav", true, bound, music},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Utf8Path(files / c.name);
        bool opened = false, played = false;
        std::uint64_t added = 0;
        int looks = 0;
        const auto gap = LongestGap(
            std::chrono::milliseconds(3000), {{1500, [&] { player_->Stop(); }}},
            [&, next_look = 0]() mutable {
                if (!player_ || ++looks < next_look) return;
                next_look = looks + 100;
                const std::optional<int> state = player_->PlayState();
                played = played || state == kPlaying;
                if (state == kStopped || state == play_state::kClosed)
                    opened = player_->Open(path) || opened;
            },
            &added);
        std::printf("  %-20s gap %3lld ms, added %3llu MiB\n", c.name,
                    static_cast<long long>(gap.count()),
                    static_cast<unsigned long long>(added / kMiB));
        EXPECT_EQ(played, c.plays);
        EXPECT_EQ(opened, c.plays) << "refused at once, at every look";
        EXPECT_LE(gap, c.gap);
        EXPECT_LE(added, c.memory) << added / kMiB << " MiB";
        player_ = CreateDirectShowPlayer();
    }
}

// Run by itself with no sound server to reach.
TEST(PlayerWithoutSoundDevice, RefusesEveryFile) {
    test::ComApartment com;
    ASSERT_TRUE(com.ok());
    const auto player = CreateDirectShowPlayer();
    for (const wchar_t* name : {L"tone.wav", L"tone.mp3", L"tune.mid"}) {
        player->Open(Fixture(name));
        std::optional<int> state = player->PlayState();
        for (int i = 0; i < 600 && state == kWaiting; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            state = player->PlayState();
        }
        EXPECT_EQ(state, kStopped) << Fixture(name);
    }
}

}  // namespace
}  // namespace orvak::win32
