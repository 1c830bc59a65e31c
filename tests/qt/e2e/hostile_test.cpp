// The real program with media files made to hold it up (hostile_table.h): for
// each, the show with the file beside one small picture runs next to the same show with a small
// sample tune instead, each on an Xvfb of its own. The file must have its outcome (refused,
// shown, played) and cost no more than its limits: the longest turn of the event loop, the peak
// memory beyond the other show's, the CPU; the show goes on, a key ends it, and its output
// stays short.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "harness.h"
#include "hostile_table.h"
#include "keep_failure.h"

namespace orvak::e2e {
namespace {

const QColor kOwn(230, 20, 20);       // the small picture beside the file
const QColor kHostile(30, 210, 210);  // what the table's pictures show, when they do
constexpr auto kWatch = 8s;           // how long each show is watched
constexpr std::uintmax_t kMostOutput = 64 << 10;

// The CPU time of a process and its threads so far, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Whether any tile of a 2 x 2 grid shows a colour.
bool AnyTileShows(const Screenshot& shot, QColor colour) {
    const int w = shot.width() / 2, h = shot.height() / 2;
    for (int tile = 0; tile < 4; ++tile)
        if (Near(shot.At((tile % 2) * w + w / 2, (tile / 2) * h + h / 2), colour)) return true;
    return false;
}

// One show on a display of its own, its sound into a file.
struct Show {
    explicit Show(const std::function<void(Sandbox&)>& fill) : x(640, 480) {
        sandbox.WriteSettings(1, 1, 0);  // 2 x 2, music on, a picture a second
        fill(sandbox);
        process = sandbox.Start(x, {"/s"},
                                {{"ORVAK_STALL_LOG", (sandbox.folder() / "stall.log").string()},
                                 {"SDL_AUDIODRIVER", "disk"},
                                 {"SDL_DISKAUDIOFILE", sound().string()}});
    }
    fs::path sound() const { return sandbox.folder() / "sound.raw"; }
    bool WaitForWindow() {
        return WaitUntil([&] { return x.FindTopLevel("Running Screen Saver").has_value(); }, 30s,
                         10ms);
    }
    double SettledGapMs() const {
        std::ifstream in(sandbox.folder() / "stall.log");
        std::string key;
        double value = 0;
        while (in >> key >> value)
            if (key == "settled_gap_ms") return value;
        return -1;
    }
    Sandbox sandbox;
    Xvfb x;
    std::unique_ptr<Process> process;
};

class HostileFiles : public testing::TestWithParam<std::string> {};

TEST_P(HostileFiles, CostNoMoreThanTheirLimits) {
    const auto row = HostileRowOf(GetParam());
    ASSERT_TRUE(row) << "no line for " << GetParam() << " in the table";
    SCOPED_TRACE(row->what);
    const std::string tune = ORVAK_SAMPLES "/Music/little tune.mid";

    // The other show first: its start runs while the file is made.
    Show other([&](Sandbox& s) {
        s.AddPicture("own.jpg", kOwn);
        s.AddFile(tune, "little tune.mid");
    });
    Show show([&](Sandbox& s) {
        if (row->outcome != "shows") s.AddPicture("own.jpg", kOwn);
        // Each tile takes a picture at random: beside a refused one, copies of the show's own
        // keep the chance that none is taken in the whole watch out of sight (1 in 5 a tile is
        // the refused one, not 1 in 2).
        if (row->kind == "picture" && row->outcome == "refused")
            for (const char* copy : {"own 2.jpg", "own 3.jpg", "own 4.jpg"})
                s.AddPicture(copy, kOwn);
        const fs::path into = row->kind == "music" ? s.music() : s.pictures();
        if (row->kind != "music") s.AddFile(tune, "little tune.mid");
        ASSERT_TRUE(MakeHostileFile(GetParam(), into)) << "the file was not made";
    });
    ASSERT_TRUE(show.WaitForWindow());
    ASSERT_TRUE(other.WaitForWindow());
    std::this_thread::sleep_for(1s);  // past the start and the half second that ignores input

    const double cpu_before = CpuSeconds(show.process->pid());
    const auto watch_start = Clock::now();
    bool own_shown = false, hostile_shown = false;
    while (Clock::now() - watch_start < kWatch) {
        const Screenshot shot = show.x.Grab();
        own_shown = own_shown || AnyTileShows(shot, kOwn);
        hostile_shown = hostile_shown || AnyTileShows(shot, kHostile);
        std::this_thread::sleep_for(100ms);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - watch_start).count();
    const double cpu_percent = 100 * (CpuSeconds(show.process->pid()) - cpu_before) / seconds;
    const auto peak = show.process->StatusKb("VmHWM");
    const auto other_peak = other.process->StatusKb("VmHWM");
    ASSERT_TRUE(peak && other_peak) << "a show ended by itself";

    show.x.Key("space");
    other.x.Key("space");
    EXPECT_EQ(show.process->WaitExit(15s), 0) << "a key did not end the show";
    EXPECT_EQ(other.process->WaitExit(15s), 0);

    if (row->outcome == "shows") {
        EXPECT_TRUE(hostile_shown) << "the picture never showed";
    } else {
        EXPECT_TRUE(own_shown) << "the show did not go on";
        if (row->kind == "picture") {
            EXPECT_FALSE(hostile_shown) << "the picture was shown";
        }
    }
    if (row->kind == "music") {
        const int loudest = LoudestSample(show.sound());
        if (row->outcome == "plays") {
            EXPECT_GT(loudest, 1000) << "the music was not heard";
        } else {
            EXPECT_LT(loudest, 100) << "the music played";
        }
    }
    EXPECT_LE(show.SettledGapMs(), row->gap_ms) << "the longest turn of the event loop, in ms";
    EXPECT_GE(show.SettledGapMs(), 0) << "no stall log";
    const double more_mib = static_cast<double>(*peak - *other_peak) / 1024;
    EXPECT_LE(more_mib, row->memory_mib) << "peak memory beyond the other show's, in MiB";
    EXPECT_LE(cpu_percent, row->cpu_percent) << "CPU over " << seconds << " s, % of a core";
    EXPECT_LE(fs::file_size(show.sandbox.log()), kMostOutput) << "the program's output";
    std::printf("%s: gap %.1f ms, %+.1f MiB, CPU %.0f %%\n", GetParam().c_str(),
                show.SettledGapMs(), more_mib, cpu_percent);
    if (HasFailure()) KeepWhatFailed(&show.x, show.sandbox);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFiles, testing::ValuesIn(HostileNames()),
                         [](const auto& param_info) { return param_info.param; });

}  // namespace
}  // namespace orvak::e2e
