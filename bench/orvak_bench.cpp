// The Linux build's benchmark (run by hand, not by ctest). In one run, side by side, for 24- and
// 48-megapixel JPEGs on 1920 x 1080 and 3840 x 2160 virtual screens, at 1 x 1 and 10 x 10:
//  1. the show's event loop: its longest turn while it runs (ORVAK_STALL_LOG, see
//     src/linux_program/stall_watch.h) and the time from a key, pressed at a random moment, to the
//     process gone (median and worst of --presses presses; goal 50 ms median, none over 80 ms),
//     beside a bare Qt window of the same size closed the same way (the X server's floor);
//  2. the CPU time of decoding one tile with DecodePicture against djpeg at the scale that Qt's
//     reader uses for that tile (goal: within 1.2 x);
//  3. the peak memory (VmHWM) of a full 10 x 10 grid against the idle program (goal: 64 MiB);
//  4. hostile files (decompression bombs, lying headers) among normal photos: the peak memory
//     against the idle program (goal: 300 MiB) and the longest turn (goal: 100 ms);
//  5. the media scan of a folder of 1001 files, as the show (hidden list) and the dialog (shown
//     list) make it, and the turn in which a MIDI file is opened;
//  6. key to process gone with each file of the hostile table (tests/qt/e2e/hostile_table.h),
//     beside a small picture, 2 x 2 at a picture a second with the music on.
// Usage: orvak-bench [--presses N] [--only loop|cpu|memory|hostile|scan|hostile-keys]
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "photo.h"
#include "hostile_files.h"
#include "hostile_table.h"
#include "platform/qt/file_list.h"
#include "platform/qt/media/picture_decoder.h"
#include "show/media_scan.h"

extern char** environ;

namespace orvak::e2e {
namespace {

struct Screen {
    int width, height;
};
struct PhotoSize {
    const char* name;
    int width, height;
};
constexpr Screen kScreens[] = {{1920, 1080}, {3840, 2160}};
constexpr PhotoSize kPhotos[] = {{"24 MP", 6000, 4000}, {"48 MP", 8000, 6000}};
constexpr int kGrids[] = {1, 10};

using bench::MakePhoto;

double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double Worst(const std::vector<double>& v) {
    return v.empty() ? NAN : *std::max_element(v.begin(), v.end());
}

// The numbers of a stall log (src/linux_program/stall_watch.h).
struct StallLog {
    double longest_ms = NAN, at_ms = NAN, settled_ms = NAN, last_ms = NAN;
};
StallLog ReadStallLog(const fs::path& path) {
    std::ifstream in(path);
    std::string key;
    StallLog log;
    double value = 0;
    while (in >> key >> value) {
        if (key == "longest_gap_ms") log.longest_ms = value;
        if (key == "last_gap_ms") log.last_ms = value;
        if (key == "at_ms") log.at_ms = value;
        if (key == "settled_gap_ms") log.settled_ms = value;
    }
    return log;
}

struct Presses {
    std::vector<double> gone_ms, longest_turn_ms, settled_ms, last_turn_ms;
};

// Starts `argv` (the show or the bare window) on `x` `presses` times; each time presses a key at
// a random moment 1.5 to 5 s after its window appeared and times the way to the process gone.
Presses PressKeys(Xvfb& x, const std::function<std::unique_ptr<Process>(const fs::path&)>& start,
                  const std::string& title, int presses, const fs::path& logs, unsigned seed) {
    Presses out;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> wait_ms(1500, 5000);
    for (int i = 0; i < presses; ++i) {
        const fs::path stall = logs / ("stall" + std::to_string(i) + ".log");
        auto program = start(stall);
        if (!WaitUntil([&] { return x.FindTopLevel(title).has_value(); }, 30s, 5ms)) {
            std::fprintf(stderr, "no window: %s\n", title.c_str());
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms(random)));
        QElapsedTimer timer;
        timer.start();
        x.Key("space");
        if (!program->WaitExit(10s)) {
            std::fprintf(stderr, "still running after a key: %s\n", title.c_str());
            continue;
        }
        out.gone_ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        const StallLog log = ReadStallLog(stall);
        out.longest_turn_ms.push_back(log.longest_ms);
        out.last_turn_ms.push_back(log.last_ms);
        out.settled_ms.push_back(log.settled_ms);
        WaitUntil([&] { return !x.FindTopLevel(title); }, 5s);
    }
    return out;
}

void FillSandbox(Sandbox& sandbox, const std::vector<fs::path>& photos, int grid) {
    sandbox.WriteSettings(grid - 1, 0, 0);
    // A music file (not played: music is off), so that no message covers the tiles.
    sandbox.AddFile(ORVAK_SAMPLES "/Music/chimes.wav", "chimes.wav");
    for (std::size_t i = 0; i < photos.size(); ++i)
        fs::copy_file(photos[i], sandbox.pictures() / ("photo " + std::to_string(i) + ".jpg"));
}

void LoopBenchmark(const std::vector<std::vector<fs::path>>& photos, int presses) {
    std::printf("\n1. Key to process gone, %d presses at random moments, 1 s a picture\n", presses);
    std::printf("   %-10s %-11s %-5s %12s %12s %12s %12s %10s\n", "photos", "screen", "grid",
                "gone median", "gone worst", "longest gap", "settled gap", "exit turn");
    for (const Screen& screen : kScreens) {
        Xvfb x(screen.width, screen.height);
        const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        {
            TempDir logs;
            const Presses bare = PressKeys(
                x,
                [&](const fs::path&) {
                    return std::make_unique<Process>(
                        std::vector<std::string>{ORVAK_BARE_WINDOW},
                        std::map<std::string, std::string>{{"DISPLAY", x.name()},
                                                           {"QT_QPA_PLATFORM", "xcb"},
                                                           {"PATH", "/usr/bin:/bin"}});
                },
                "Bare Window", presses, logs.path(), 7);
            std::printf("   %-10s %-11s %-5s %9.1f ms %9.1f ms %12s %12s %10s\n", "bare Qt",
                        size.c_str(), "-", Median(bare.gone_ms), Worst(bare.gone_ms), "-", "-",
                        "-");
        }
        for (std::size_t p = 0; p < std::size(kPhotos); ++p) {
            for (const int grid : kGrids) {
                Sandbox sandbox;
                FillSandbox(sandbox, photos[p], grid);
                const Presses show = PressKeys(
                    x,
                    [&](const fs::path& stall) {
                        return sandbox.Start(x, {"/s"}, {{"ORVAK_STALL_LOG", stall.string()}});
                    },
                    "Running Screen Saver", presses, sandbox.folder(),
                    static_cast<unsigned>(11 + p * 3 + static_cast<unsigned>(grid)));
                const std::string g = std::to_string(grid) + "x" + std::to_string(grid);
                std::printf("   %-10s %-11s %-5s %9.1f ms %9.1f ms %9.1f ms %9.1f ms %7.1f ms\n",
                            kPhotos[p].name, size.c_str(), g.c_str(), Median(show.gone_ms),
                            Worst(show.gone_ms), Worst(show.longest_turn_ms),
                            Worst(show.settled_ms), Median(show.last_turn_ms));
            }
        }
    }
    std::printf(
        "   goal: median within 50 ms, none over 80 ms. longest gap: the longest gap\n"
        "   between two turns of the event loop in any run, the window's first showing\n"
        "   included; settled gap: the same from a second after the start on (goal:\n"
        "   20 ms); exit turn: from the last turn before the key to the end of the loop\n"
        "   (median); the rest of the way to gone is the kernel's ending of the process.\n");
}

// --- CPU per tile ---------------------------------------------------------------------------

// The CPU time of every thread of this process: the decode runs on a thread of Qt's pool, and
// Qt may spread its work over more of them.
double ProcessCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The CPU time (user and system) of one run of a program, from its rusage.
std::optional<double> ChildCpuMs(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::nullopt;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Qt's JPEG reader reads at M/8 of the stored size, M the smallest that still covers the box.
int QtScaleEighths(const PhotoSize& photo, QSize box) {
    const double f = std::min(static_cast<double>(photo.width) / box.width(),
                              static_cast<double>(photo.height) / box.height());
    return std::clamp(static_cast<int>(std::ceil(8 / f)), 1, 8);
}

void CpuBenchmark(const std::vector<std::vector<fs::path>>& photos, int runs) {
    std::printf("\n2. CPU time per tile, median of %d, against djpeg at Qt's scale\n", runs);
    std::printf("   %-7s %-15s %-7s %14s %14s %7s\n", "photos", "tile", "scale", "DecodePicture",
                "djpeg", "ratio");
    for (std::size_t p = 0; p < std::size(kPhotos); ++p) {
        for (const Screen& screen : kScreens) {
            for (const int grid : kGrids) {
                const QSize box(screen.width / grid, screen.height / grid);
                const int m = QtScaleEighths(kPhotos[p], box);
                const std::string photo = photos[p][0].string();
                std::vector<double> ours, theirs;
                for (int i = 0; i < runs + 1; ++i) {
                    const double before = ProcessCpuMs();
                    const QImage tile = qt::DecodePicture(photo, box);
                    const double cpu = ProcessCpuMs() - before;
                    if (tile.size() != box) std::fprintf(stderr, "decode failed\n");
                    const auto djpeg =
                        ChildCpuMs({"/usr/bin/djpeg", "-scale", std::to_string(m) + "/8",
                                    "-outfile", "/dev/null", photo});
                    if (i == 0) continue;  // the file cache and the plugins warm up
                    ours.push_back(cpu);
                    if (djpeg) theirs.push_back(*djpeg);
                }
                const std::string tile =
                    std::to_string(box.width()) + "x" + std::to_string(box.height());
                const std::string scale = std::to_string(m) + "/8";
                std::printf("   %-7s %-15s %-7s %11.1f ms %11.1f ms %6.2fx\n", kPhotos[p].name,
                            tile.c_str(), scale.c_str(), Median(ours), Median(theirs),
                            Median(ours) / Median(theirs));
            }
        }
    }
    std::printf("   goal: at most 1.20 x\n");
}

// --- Memory ---------------------------------------------------------------------------------

// VmHWM in kB of the show on a screen of its own, 10 x 10 at a picture a second: idle (no
// pictures) for a few seconds, or until every tile shows a picture, or for `seconds`.
std::optional<long> PeakOfShow(Screen screen, const std::vector<fs::path>& photos, int seconds = 0,
                               double* longest_turn = nullptr) {
    Xvfb x(screen.width, screen.height);
    Sandbox sandbox;
    FillSandbox(sandbox, photos, 10);
    const fs::path stall = sandbox.folder() / "stall.log";
    auto show = sandbox.Start(x, {"/s"}, {{"ORVAK_STALL_LOG", stall.string()}});
    if (!WaitUntil([&] { return x.FindTopLevel("Running Screen Saver").has_value(); }, 30s))
        return std::nullopt;
    if (photos.empty() || seconds > 0) {
        std::this_thread::sleep_for(std::chrono::seconds(seconds > 0 ? seconds : 3));
    } else {
        const int tw = screen.width / 10, th = screen.height / 10;
        const bool full = WaitUntil(
            [&] {
                const Screenshot shot = x.Grab();
                for (int col = 0; col < 10; ++col)
                    for (int row = 0; row < 10; ++row)
                        if (IsBlack(shot.At(col * tw + tw / 2, row * th + th / 2))) return false;
                return true;
            },
            300s, 250ms);
        if (!full) return std::nullopt;
    }
    const auto peak = show->StatusKb("VmHWM");
    show->Signal(SIGTERM);
    show->WaitExit(10s);
    if (longest_turn) *longest_turn = ReadStallLog(stall).settled_ms;
    return peak;
}

double MiB(long kb) { return static_cast<double>(kb) / 1024; }

void MemoryBenchmark(const std::vector<std::vector<fs::path>>& photos) {
    std::printf("\n3. Peak memory (VmHWM) of a full 10 x 10 grid against the idle program\n");
    std::printf("   %-7s %-11s %10s %10s %10s\n", "photos", "screen", "idle", "full", "more");
    // Each on a display of its own, side by side.
    std::vector<std::future<std::optional<long>>> runs;
    for (const Screen& screen : kScreens) {
        runs.push_back(std::async(std::launch::async, [=] { return PeakOfShow(screen, {}); }));
        for (const auto& set : photos)
            runs.push_back(std::async(std::launch::async, [=] { return PeakOfShow(screen, set); }));
    }
    std::size_t next = 0;
    for (const Screen& screen : kScreens) {
        const auto idle = runs[next++].get();
        for (const PhotoSize& photo : kPhotos) {
            const auto full = runs[next++].get();
            const std::string size =
                std::to_string(screen.width) + "x" + std::to_string(screen.height);
            if (!idle || !full) {
                std::printf("   %-7s %-11s (no result)\n", photo.name, size.c_str());
                continue;
            }
            std::printf("   %-7s %-11s %6.1f MiB %6.1f MiB %6.1f MiB\n", photo.name, size.c_str(),
                        MiB(*idle), MiB(*full), MiB(*full - *idle));
        }
    }
    std::printf("   goal: at most 64 MiB more\n");
}

void HostileBenchmark(const std::vector<fs::path>& photos, const fs::path& dir) {
    std::printf("\n4. Hostile files among normal photos, 10 x 10 on 1920 x 1080, 40 s\n");
    std::vector<fs::path> mixed = photos;
    for (const HostileFile& file : MakeHostileFiles(dir)) {
        std::printf("   %-38s %s\n", file.path.filename().c_str(), file.what.c_str());
        mixed.push_back(file.path);
    }
    double idle_turn = NAN, mixed_turn = NAN;
    auto idle = std::async(std::launch::async, [&] {
        return PeakOfShow({1920, 1080}, {}, 40, &idle_turn);
    });
    const auto with = PeakOfShow({1920, 1080}, mixed, 40, &mixed_turn);
    const auto without = idle.get();
    if (!with || !without) return;
    std::printf("   idle %.1f MiB, with the files %.1f MiB: %.1f MiB more   goal: 300 MiB\n",
                MiB(*without), MiB(*with), MiB(*with - *without));
    std::printf("   settled gap: %.1f ms (idle: %.1f ms)   goal: 100 ms\n", mixed_turn, idle_turn);
}

// --- The media scan and the music ------------------------------------------------------------

struct ListOf final : ListControl {
    explicit ListOf(QListWidget& w) : view(w) {}
    void AddItem(std::string_view text) override {
        view.addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    int Count() override { return view.count(); }
    std::string Item(int) override { return {}; }
    int SelectedIndex() override { return -1; }
    void SetSelectedIndex(int) override {}
    std::string Text() override { return {}; }
    QListWidget& view;
};

void ScanBenchmark(const fs::path& dir) {
    std::printf("\n5. The media scan of a folder of 1001 pictures, and opening a MIDI file\n");
    const fs::path folder = dir / "scan";
    fs::create_directories(folder);
    for (int i = 0; i < 1001; ++i)
        std::ofstream(folder / ("picture " + std::to_string(1000 + i) + ".jpg")) << "x";
    for (const bool shown : {false, true}) {
        std::vector<double> ms;
        for (int run = 0; run < 5; ++run) {
            QListWidget view;
            view.setUniformItemSizes(true);
            view.resize(300, 200);
            if (shown) view.show();
            ListOf list(view);
            qt::FolderListing listing;
            auto names = std::make_unique<std::array<std::string, kMaxMediaNames>>();
            QElapsedTimer timer;
            timer.start();
            ScanMediaFolder(listing, folder.string(), MediaFilter::Pictures, *names, list);
            if (shown) QCoreApplication::processEvents();  // its first paint
            ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("   %-44s median %.1f ms, worst %.1f ms\n",
                    shown ? "the dialog's scan (shown list, first paint)" : "the show's scan",
                    Median(ms), Worst(ms));
    }
    // The show with music on and a MIDI file: every file's open is in the loop's longest turn.
    Xvfb x(1280, 720);
    Sandbox sandbox;
    sandbox.WriteSettings(1, 1, 0);
    sandbox.AddPicture("red.jpg", Qt::red);
    sandbox.AddFile(ORVAK_SAMPLES "/Music/little tune.mid", "little tune.mid");
    const fs::path stall = sandbox.folder() / "stall.log";
    auto show = sandbox.Start(x, {"/s"}, {{"ORVAK_STALL_LOG", stall.string()}});
    WaitUntil([&] { return x.FindTopLevel("Running Screen Saver").has_value(); }, 30s);
    std::this_thread::sleep_for(6s);
    show->Signal(SIGTERM);
    show->WaitExit(10s);
    const StallLog log = ReadStallLog(stall);
    std::printf(
        "   the show with a MIDI file for 6 s: settled gap %.1f ms (longest %.1f ms at %.0f "
        "ms)   goal: 20 ms\n",
        log.settled_ms, log.longest_ms, log.at_ms);
}

// --- Key to gone with the files made to hold the show up -----------------------------------

void HostileKeysBenchmark(int presses) {
    std::printf("\n6. Key to process gone with each file of the hostile table, %d presses\n",
                presses);
    std::printf("   %-16s %12s %12s %12s\n", "file", "gone median", "gone worst", "settled gap");
    Xvfb x(1920, 1080);
    for (const std::string& name : HostileNames()) {
        const auto row = HostileRowOf(name);
        if (!row) continue;
        Sandbox sandbox;
        sandbox.WriteSettings(1, 1, 0);  // 2 x 2, music on, a picture a second
        if (row->outcome != "shows") sandbox.AddPicture("own.jpg", Qt::red);
        if (row->kind != "music")
            sandbox.AddFile(ORVAK_SAMPLES "/Music/little tune.mid", "little tune.mid");
        if (!MakeHostileFile(name, row->kind == "music" ? sandbox.music() : sandbox.pictures()))
            continue;
        const Presses show = PressKeys(
            x,
            [&](const fs::path& stall) {
                return sandbox.Start(x, {"/s"}, {{"ORVAK_STALL_LOG", stall.string()}});
            },
            "Running Screen Saver", presses, sandbox.folder(), 29);
        std::printf("   %-16s %9.1f ms %9.1f ms %9.1f ms\n", name.c_str(), Median(show.gone_ms),
                    Worst(show.gone_ms), Worst(show.settled_ms));
    }
    std::printf("   goal: median within 50 ms, none over 80 ms, as without them\n");
}

}  // namespace
}  // namespace orvak::e2e

int main(int argc, char** argv) {
    using namespace orvak::e2e;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    orvak::qt::LimitReaderAllocations();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int presses = 8;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--presses") == 0 && i + 1 < argc)
            presses = std::max(1, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
    }
    const auto wanted = [&](const char* part) { return only.empty() || only == part; };
    TempDir dir;
    std::printf("Making three photos of each size...\n");
    std::vector<std::vector<fs::path>> photos;
    for (std::size_t p = 0; p < std::size(kPhotos); ++p) {
        photos.emplace_back();
        std::vector<std::future<void>> made;
        for (unsigned i = 0; i < 3; ++i) {
            photos.back().push_back(dir.path() /
                                    ("photo" + std::to_string(p) + std::to_string(i) + ".jpg"));
            made.push_back(std::async(std::launch::async, [&, p, i, path = photos.back().back()] {
                MakePhoto(path, kPhotos[p].width, kPhotos[p].height, 11 + i);
            }));
        }
        for (auto& m : made) m.get();
    }
    if (wanted("loop")) LoopBenchmark(photos, presses);
    if (wanted("cpu")) CpuBenchmark(photos, 5);
    if (wanted("memory")) MemoryBenchmark(photos);
    if (wanted("hostile")) HostileBenchmark(photos[0], dir.path());
    if (wanted("scan")) ScanBenchmark(dir.path());
    if (wanted("hostile-keys")) HostileKeysBenchmark(presses);
    return 0;
}
