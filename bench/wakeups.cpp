// How often the program wakes up while it waits (run by hand, not by ctest). Each case runs on
// a 1920 x 1080 Xvfb of its own; once its window is up and its first tick is past, the
// voluntary and involuntary context switches of all its threads (/proc/PID/task/*/status) are
// summed over the measuring time, side by side in one run with a bare Qt window. Beside the
// mean over the whole time, the median of its one-second slices: at 5 s a picture four slices
// in five hold no tick, so that is the rate between ticks. And the CPU time of the program
// over the same time, as a share of one processor.
//   - the show at 1 x 1 and 10 x 10, at 1 s and at 5 s a picture, with music off;
//   - the same with music playing (SDL's dummy driver, which mixes in real time as a sound
//     card would);
//   - the settings dialog, idle (music on, nothing tested);
//   - with --windows, the Windows build under Wine: its show and its dialog (the Wine process
//     of the program; Wine's threads are Linux threads), beside a bare full-screen Win32
//     window (win32_bench bare-window, from the same build) as Wine's floor, and the least an
//     image viewer does there (win32_bench viewer-window: a full-screen window that decodes
//     the next photo every second with the program's own WIC decoder and draws it, on its
//     window thread and on a worker of its own).
// Goals: between ticks at 5 s a picture with music off, at most 2 wakeups a second above the
// bare window; the idle dialog at most 1; at 1 s a picture about 10 a second.
//
// Usage: orvak-wakeups [--minute | --seconds N] [--threads] [--program PATH]
//                      [--driver SDL-DRIVER] [--windows PATH-TO-SCR] [--only TEXT]
//   --seconds   the measuring time of each case (default 12: about 3 minutes for the run)
//   --minute    60 s a case
//   --threads   each case's wakeups by thread name too, above its line
//   --only TEXT the cases whose names hold TEXT ("1x1", "dialog", "Wine"), beside the floor
//   --program   another build of the Linux program to measure in place of this one
//   --driver    SDL's sound driver of the cases with music off and of the dialog (default alsa,
//               what SDL takes on a machine without a sound server)
#include <QApplication>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "photo.h"

namespace orvak::e2e {
namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr auto kSettle = 3s;  // past the first tick at 1 s a picture, and the placement
constexpr auto kWineStart = 4s;

using bench::MakePhoto;

// The context switches so far of each thread of the processes, apart for the ones where the
// thread slept and woke again ("woke") and where the system took the processor from it
// ("preempted": many of them mean a busy machine, not the program). Keyed by "PID/TID"; a
// thread that has ended keeps the counts it had when it was last seen, so that a tune's sound
// threads, gone when it ends, still count.
struct ThreadCount {
    std::string name;
    long long woke = 0, preempted = 0;
};
using Tally = std::map<std::string, ThreadCount>;

void Count(const std::vector<pid_t>& pids, Tally& tally) {
    for (pid_t pid : pids) {
        std::error_code error;
        for (const auto& task :
             fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
            std::ifstream status(task.path() / "status");
            ThreadCount count;
            bool read = false;
            for (std::string line; std::getline(status, line);) {
                const auto value = [&] { return std::atoll(line.c_str() + line.find(':') + 1); };
                if (line.rfind("Name:", 0) == 0)
                    count.name = line.substr(line.find_first_not_of(" \t", 5));
                else if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                    count.woke = value();
                else if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    read = true, count.preempted = value();
            }
            if (!read) continue;  // ended between the listing and the read
            // The main thread apart from the others that bear the program's name.
            const std::string tid = task.path().filename().string();
            if (tid == std::to_string(pid)) count.name += " (main)";
            tally[std::to_string(pid) + "/" + tid] = count;
        }
    }
}

long long Total(const Tally& tally) {
    long long total = 0;
    for (const auto& [id, c] : tally) total += c.woke + c.preempted;
    return total;
}

// The counts summed by the threads' names.
std::map<std::string, long long> ByName(const Tally& tally) {
    std::map<std::string, long long> by_name;
    for (const auto& [id, c] : tally) {
        by_name[c.name + ", woke"] += c.woke;
        by_name[c.name + ", preempted"] += c.preempted;
    }
    return by_name;
}

int Threads(const std::vector<pid_t>& pids) {
    int n = 0;
    for (pid_t pid : pids) {
        std::error_code error;
        for ([[maybe_unused]] const auto& task :
             fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
            ++n;
    }
    return n;
}

bool by_thread = false;  // --threads
std::string only;        // --only

bool Wanted(const std::string& name) { return name.find(only) != std::string::npos; }

// The CPU time of the processes so far, in clock ticks: user and system time of all their
// threads, the ended ones too (/proc/PID/stat, fields 14 and 15).
long long CpuTicks(const std::vector<pid_t>& pids) {
    long long ticks = 0;
    for (pid_t pid : pids) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto name_end = stat.rfind(')');  // the name may hold spaces
        if (name_end == std::string::npos) continue;
        std::istringstream fields(stat.substr(name_end + 2));
        std::string field;
        for (int i = 3; i <= 13; ++i) fields >> field;
        long long user = 0, system = 0;
        fields >> user >> system;
        ticks += user + system;
    }
    return ticks;
}

struct Measured {
    double per_second = -1;  // the mean over the whole time
    double quiet = -1;       // the median of its one-second slices
    double cpu = 0;          // the share of one processor, in per cent
    int threads = 0;
};

// Waits for the window, lets the case settle, then counts over `seconds`, slice by slice.
Measured Measure(const std::function<std::vector<pid_t>()>& pids,
                 const std::function<bool()>& window_up, int seconds,
                 std::chrono::milliseconds settle = kSettle) {
    if (!WaitUntil(window_up, 60s, 50ms)) return {};
    std::this_thread::sleep_for(settle);
    const std::vector<pid_t> watched = pids();
    if (watched.empty()) return {};
    Tally at_start;
    Count(watched, at_start);
    Tally tally = at_start;
    const long long first = Total(tally);
    const long long cpu_first = CpuTicks(watched);
    const auto start = Clock::now();
    long long last = first;
    std::vector<double> slices;
    for (int i = 1; i <= seconds; ++i) {
        std::this_thread::sleep_until(start + std::chrono::seconds(i));
        Count(watched, tally);
        const long long now = Total(tally);
        slices.push_back(static_cast<double>(now - last));
        last = now;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = 100.0 * static_cast<double>(CpuTicks(watched) - cpu_first) /
                       static_cast<double>(::sysconf(_SC_CLK_TCK)) / elapsed;
    if (by_thread) {
        // A thread that began meanwhile counts from zero.
        const auto before = ByName(at_start);
        std::vector<std::pair<double, std::string>> rates;
        for (const auto& [name, n] : ByName(tally)) {
            const auto was = before.find(name);
            const long long from = was == before.end() ? 0 : was->second;
            if (n > from) rates.emplace_back(static_cast<double>(n - from) / elapsed, name);
        }
        std::sort(rates.rbegin(), rates.rend());
        for (const auto& [rate, name] : rates)
            std::printf("      %-36s %8.1f/s\n", name.c_str(), rate);
    }
    std::nth_element(slices.begin(), slices.begin() + slices.size() / 2, slices.end());
    return {static_cast<double>(last - first) / elapsed, slices[slices.size() / 2], cpu,
            Threads(watched)};
}

void Heading(const char* floor) {
    std::printf("  %-40s %10s %10s %10s %7s %8s\n", "", "mean", floor, "median 1 s", "CPU",
                "threads");
}

void Report(const std::string& name, const Measured& m, double floor) {
    if (m.per_second < 0) {
        std::printf("  %-40s  (did not come up)\n", name.c_str());
        return;
    }
    std::printf("  %-40s %8.1f/s %+8.1f/s %8.0f/s %6.1f%% %8d\n", name.c_str(), m.per_second,
                m.per_second - floor, m.quiet, m.cpu, m.threads);
}

struct ShowCase {
    const char* name;
    int screen_divide, music, time;
    bool playing;
};

// --- the Windows build under Wine ---------------------------------------------------------

std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        ::pclose(p);
    }
    return out;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// The Wine processes of `program`, a full path: those whose first word is that path (Wine's
// loader hands the process the Windows program's own file name), never this benchmark, whose
// arguments may name it, nor the same program run by anyone from another place.
std::vector<pid_t> WineProcessesOf(const std::string& program) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(name));
        if (pid == ::getpid()) continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::string first;
        std::getline(in, first, '\0');
        if (first == program) found.push_back(pid);
    }
    return found;
}

void MeasureWine(const fs::path& scr, const fs::path& bare, const fs::path& root,
                 const fs::path& samples, int seconds, double floor) {
    const char* prefix_env = std::getenv("WINEPREFIX");
    const std::string prefix =
        prefix_env ? prefix_env : std::string(std::getenv("HOME")) + "/.wine-orvak";
    const std::string env = "WINEPREFIX=" + Quoted(prefix) + " WINEDEBUG=-all LC_ALL=C.UTF-8 ";
    Run(env + "bash " + Quoted((root / "scripts/wine-setup.sh").string()) +
        " start >/dev/null 2>&1");
    TempDir dir;
    const fs::path program = dir.path() / "Orvak Screen Saver.scr";
    fs::copy_file(scr, program);
    fs::create_directories(dir.path() / "orvak" / "Pictures");
    fs::create_directories(dir.path() / "orvak" / "Music");
    for (int i = 0; i < 4; ++i)
        MakePhoto(dir.path() / "orvak" / "Pictures" / ("photo" + std::to_string(i) + ".jpg"), 2000,
                  1500, static_cast<unsigned>(i + 1));
    fs::copy_file(samples / "Music" / "chimes.wav", dir.path() / "orvak" / "Music" / "chimes.wav");
    const std::string key =
        "'HKCU\\Software\\VB and VBA Program Settings\\Orvak Screen Saver.scr\\Settings'";
    const auto settings = [&](int grid, int music, int time) {
        for (const auto& [name, value] :
             {std::pair{"Screen_Divide", grid}, std::pair{"Music", music}, std::pair{"Time", time}})
            Run(env + "/usr/lib/wine/wine64 reg add " + key + " /v " + name + " /t REG_SZ /d " +
                std::to_string(value) + " /f >/dev/null 2>&1");
    };
    // Runs `args` under Wine, measures its process and ends it.
    const auto measure = [&](const std::string& args, const std::string& name) {
        const std::string start = env + "bash " + Quoted((root / "scripts/wine-run.sh").string()) +
                                  " " + args + " >/dev/null 2>&1 & echo $!";
        const pid_t runner = static_cast<pid_t>(std::atol(Run(start).c_str()));
        const auto pids = [&] { return WineProcessesOf(name); };
        // Only the process is watched for, not its window: it gets the time Wine takes to
        // start a program as well.
        const Measured m = Measure(
            pids, [&] { return !pids().empty(); }, seconds, kSettle + kWineStart);
        for (pid_t pid : pids()) ::kill(pid, SIGKILL);
        if (runner > 0) ::kill(runner, SIGKILL);
        WaitUntil([&] { return pids().empty(); }, 10s);
        return m;
    };
    std::printf("The Windows build under Wine\n");
    Heading("- floor");
    double wine_floor = floor;
    if (fs::exists(bare)) {
        const Measured m = measure(Quoted(bare.string()) + " bare-window", bare.string());
        if (m.per_second >= 0) wine_floor = m.per_second;
        Report("Wine: bare full-screen window", m, wine_floor);
    }
    // The least an image viewer does under Wine at 1 s a picture, the goal of the show at 1 s:
    // decoding on its window thread, and on a worker that hands the picture back as the show's
    // decodes do (so that a key is answered at once).
    const std::string folder = "Z:" + (dir.path() / "orvak" / "Pictures").string();
    for (const auto& [name, how] :
         {std::pair{"Wine: image viewer, 1 s", ""},
          std::pair{"Wine: image viewer, 1 s, worker decodes", " worker"}})
        if (fs::exists(bare) && Wanted(name))
            Report(name,
                   measure(Quoted(bare.string()) + " viewer-window " + Quoted(folder) + how,
                           bare.string()),
                   wine_floor);
    struct WineCase {
        const char* name;
        int grid, music, time;
        const char* arg;
    };
    for (const WineCase& c : {WineCase{"Wine: show 1x1, 5 s, music off", 0, 0, 4, "/s"},
                              WineCase{"Wine: show 10x10, 5 s, music off", 9, 0, 4, "/s"},
                              WineCase{"Wine: show 1x1, 1 s, music off", 0, 0, 0, "/s"},
                              WineCase{"Wine: show 10x10, 1 s, music off", 9, 0, 0, "/s"},
                              WineCase{"Wine: show 1x1, 5 s, music playing", 0, 1, 4, "/s"},
                              WineCase{"Wine: idle dialog", 0, 1, 4, "/c"}}) {
        if (!Wanted(c.name)) continue;
        settings(c.grid, c.music, c.time);
        Report(c.name, measure(Quoted(program.string()) + " " + c.arg, program.string()),
               wine_floor);
    }
}

}  // namespace
}  // namespace orvak::e2e

int main(int argc, char** argv) {
    using namespace orvak::e2e;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int seconds = 12;
    std::string program, driver = "alsa", windows;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--minute") == 0)
            seconds = 60;
        else if (std::strcmp(argv[i], "--threads") == 0)
            by_thread = true;
        else if (i + 1 == argc)
            break;
        else if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--program") == 0)
            program = argv[++i];
        else if (std::strcmp(argv[i], "--driver") == 0)
            driver = argv[++i];
        else if (std::strcmp(argv[i], "--windows") == 0)
            windows = argv[++i];
        else if (std::strcmp(argv[i], "--only") == 0)
            only = argv[++i];
    }
    std::printf(
        "Wakeups a second (context switches of all threads, %d s a case), on a %d x %d "
        "Xvfb; beside them, the difference to the bare window\n",
        seconds, kWidth, kHeight);
    Heading("- bare");

    TempDir photos;
    std::vector<fs::path> made;
    {
        std::vector<std::future<void>> jobs;
        for (unsigned i = 0; i < 4; ++i) {
            made.push_back(photos.path() / ("photo" + std::to_string(i) + ".jpg"));
            jobs.push_back(std::async(std::launch::async, [path = made.back(), i] {
                MakePhoto(path, 4000, 3000, i + 1);
            }));
        }
        for (auto& j : jobs) j.get();
    }

    double floor = 0;
    {
        Xvfb x(kWidth, kHeight);
        Sandbox sandbox;
        Process bare({ORVAK_BARE_WINDOW}, sandbox.Environment(x));
        const Measured m =
            Measure([&] { return std::vector<pid_t>{bare.pid()}; },
                    [&] { return x.FindTopLevel("Bare Window").has_value(); }, seconds);
        floor = std::max(0.0, m.per_second);
        Report("bare Qt window", m, floor);
    }

    // The program measured, the photos and a tune, in a sandbox of a case.
    const auto Furnish = [&](Sandbox& sandbox) {
        if (!program.empty())
            fs::copy_file(program, sandbox.program(), fs::copy_options::overwrite_existing);
        for (const fs::path& photo : made)
            fs::copy_file(photo, sandbox.pictures() / photo.filename());
        sandbox.AddFile(ORVAK_SAMPLES "/Music/swell.mp3", "swell.mp3");
    };
    const std::map<std::string, std::string> off{{"SDL_AUDIODRIVER", driver}};
    const std::map<std::string, std::string> playing{{"SDL_AUDIODRIVER", "dummy"}};
    for (const ShowCase& c : {ShowCase{"show 1x1, 5 s, music off", 0, 0, 4, false},
                              ShowCase{"show 10x10, 5 s, music off", 9, 0, 4, false},
                              ShowCase{"show 1x1, 1 s, music off", 0, 0, 0, false},
                              ShowCase{"show 10x10, 1 s, music off", 9, 0, 0, false},
                              ShowCase{"show 1x1, 5 s, music playing", 0, 1, 4, true},
                              ShowCase{"show 1x1, 1 s, music playing", 0, 1, 0, true},
                              ShowCase{"show 10x10, 5 s, music playing", 9, 1, 4, true},
                              ShowCase{"show 10x10, 1 s, music playing", 9, 1, 0, true}}) {
        if (!Wanted(c.name)) continue;
        Xvfb x(kWidth, kHeight);
        Sandbox sandbox;
        Furnish(sandbox);
        sandbox.AddFile(ORVAK_SAMPLES "/Music/chimes.wav", "chimes.wav");
        sandbox.WriteSettings(c.screen_divide, c.music, c.time);
        auto show = sandbox.Start(x, {"/s"}, c.playing ? playing : off);
        const Measured m =
            Measure([&] { return std::vector<pid_t>{show->pid()}; },
                    [&] { return x.FindTopLevel("Running Screen Saver").has_value(); }, seconds);
        Report(c.name, m, floor);
        if (m.per_second < 0) {
            std::printf("      the program %s; its output:\n", show->Running() ? "runs" : "ended");
            std::ifstream log(sandbox.log());
            for (std::string line; std::getline(log, line);)
                std::printf("      %s\n", line.c_str());
        }
    }
    if (Wanted("idle settings dialog")) {
        Xvfb x(kWidth, kHeight);
        Sandbox sandbox;
        Furnish(sandbox);
        sandbox.WriteSettings(0, 1, 4);
        auto dialog = sandbox.Start(x, {}, off);
        Report("idle settings dialog",
               Measure([&] { return std::vector<pid_t>{dialog->pid()}; },
                       [&] { return x.FindTopLevel("Orvak Screen Saver Options").has_value(); },
                       seconds),
               floor);
    }
    if (!windows.empty()) {
        // The benchmark of the same Windows build, beside the program file.
        const fs::path bare = fs::absolute(fs::path(windows).parent_path() / "tests" / "win32" /
                                           "bench" / "win32_bench.exe");
        MeasureWine(windows, bare, ORVAK_SOURCE_DIR, ORVAK_SAMPLES, seconds, floor);
    }
    return 0;
}
