// The cost of the settings file (run by hand, not by ctest): the time and the peak memory
// (VmHWM, against the same process before it) of reading the settings as the show does, and
// of a save, with settings.ini a small file and files of blank lines (1 MiB, the largest the
// store reads, and 8 and 64 MiB, which it reads as unreadable). Goal: the large files cost no
// more than the small one, and the peak stays within 16 MiB of the idle figure.
// Usage: orvak-settings-bench [--reads N]
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "peak_memory.h"
#include "platform/qt/environment.h"
#include "platform/qt/program_facts.h"
#include "platform/qt/settings_store.h"
#include "startup/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

using orvak::bench::PeakKiB;

struct Result {
    double read_ms;  // median of the reads
    double save_ms;
    long read_peak_kib;  // above the process before the first read
    long save_peak_kib;  // above the process before the save
    int grid;
    bool saved;
};

// The settings file of the program, as the program names it.
std::string SettingsFile(const std::string& home) {
    orvak::qt::LinuxProgramFacts facts(
        {}, orvak::qt::SystemEnvironment(), [] { return std::nullopt; },
        "/opt/orvak/orvak-screensaver");
    return orvak::qt::IniSettingsStore(home).FileOf(orvak::ApplicationName(facts));
}

// Measures in a process of its own, so that each file's peak is its own.
Result Measure(const std::string& home, int reads) {
    int out[2];
    if (::pipe(out) != 0) std::exit(2);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        orvak::qt::LinuxProgramFacts facts(
            {}, orvak::qt::SystemEnvironment(), [] { return std::nullopt; },
            "/opt/orvak/orvak-screensaver");
        orvak::qt::IniSettingsStore store(home);
        const long idle = PeakKiB();
        std::vector<double> times;
        Result r{};
        for (int i = 0; i < reads; ++i) {
            orvak::SubMain state;
            state.DefaultScreenDivide = 10;
            const auto start = Clock::now();
            orvak::ReadSettings(state, store, facts);
            times.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            r.grid = state.Settings.ScreenDivide;
        }
        r.read_peak_kib = PeakKiB() - idle;
        std::sort(times.begin(), times.end());
        r.read_ms = times[times.size() / 2];
        const long before_save = PeakKiB();
        orvak::SubMain state;
        state.Settings = orvak::SaverSettings{.ScreenDivide = 3, .Music = 0, .Time = 5};
        const auto start = Clock::now();
        r.saved = orvak::SaveSettings(state, store, facts);
        r.save_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        r.save_peak_kib = PeakKiB() - before_save;
        if (::write(out[1], &r, sizeof r) != sizeof r) ::_exit(1);
        ::_exit(0);
    }
    ::close(out[1]);
    Result r{};
    if (::read(out[0], &r, sizeof r) != sizeof r) std::exit(3);
    ::close(out[0]);
    ::waitpid(pid, nullptr, 0);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int reads = 20;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--reads") == 0) reads = std::max(1, std::atoi(argv[i + 1]));
    QTemporaryDir dir;
    if (!dir.isValid()) return 2;
    const std::string home = dir.path().toStdString();
    const std::string path = SettingsFile(home);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string head = "[Settings]\nScreen_Divide=4\nMusic=1\nTime=2\n";
    struct Case {
        const char* name;
        std::size_t blank_lines;
    };
    const Case cases[] = {{"small file", 0},
                          {"1 MiB of blank lines", (std::size_t{1} << 20) - head.size()},
                          {"8 MiB of blank lines", std::size_t{8} << 20},
                          {"64 MiB of blank lines", std::size_t{64} << 20}};
    std::printf("%-24s %10s %14s %10s %14s  %s\n", "settings.ini", "read (ms)", "read peak (MiB)",
                "save (ms)", "save peak (MiB)", "grid read, save");
    for (const Case& c : cases) {
        {
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file << head << std::string(c.blank_lines, '\n');
        }
        const Result r = Measure(home, reads);
        std::printf("%-24s %10.3f %14.2f %10.3f %14.2f  %d, %s\n", c.name, r.read_ms,
                    static_cast<double>(r.read_peak_kib) / 1024.0, r.save_ms,
                    static_cast<double>(r.save_peak_kib) / 1024.0, r.grid,
                    r.saved ? "saved" : "refused");
    }
    return 0;
}
