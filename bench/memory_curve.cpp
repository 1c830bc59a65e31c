// The memory of a long show (run by hand, not by ctest): the Linux show at 4 x 4 and one second
// a picture on a 1920 x 1080 virtual screen unless told, over a library like a real one
// (bench/make-library.sh: photos of up to 24 megapixels, bitmaps of up to 36 MB, GIFs), for an hour
// unless told. It prints the resident memory (VmRSS) once a minute, the most it reached in that
// minute and its peak so far (VmHWM), against what the show held after its first pass. Goal: no
// more than 64 MiB above that after an hour.
//
//   build/linux/bench/orvak-memory-curve [--minutes N] [--grid N] [--library FOLDER]
//                                        [--program PATH] [--env NAME=VALUE]... [--screen WxH]
//
// --program runs another build of the program (an older one, to compare), --env runs it with
// more in its environment (GLIBC_TUNABLES, say); the library is made once into
// build/bench-library unless another folder is named.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "harness.h"

namespace orvak::e2e {
namespace {

double MiB(long kb) { return static_cast<double>(kb) / 1024; }

int Run(int minutes, int grid, const fs::path& library, const std::string& program,
        const std::map<std::string, std::string>& env, int width, int height) {
    if (std::system(("bash '" ORVAK_SOURCE_DIR "/bench/make-library.sh' '" + library.string() + "'")
                        .c_str()) != 0) {
        std::fprintf(stderr, "the library was not made\n");
        return 1;
    }
    Xvfb x(width, height);
    Sandbox sandbox;
    if (!program.empty())
        fs::copy_file(program, sandbox.program(), fs::copy_options::overwrite_existing);
    sandbox.WriteSettings(grid - 1, 0, 0);
    // A music file (not played: music is off), so that no message lies over the tiles.
    sandbox.AddFile(ORVAK_SAMPLES "/Music/chimes.wav", "chimes.wav");
    int files = 0;
    for (const auto& entry : fs::directory_iterator(library)) {
        if (!entry.is_regular_file()) continue;
        const fs::path to = sandbox.pictures() / entry.path().filename();
        std::error_code linked;
        fs::create_hard_link(entry.path(), to, linked);
        if (linked) fs::copy_file(entry.path(), to);
        ++files;
    }
    auto show = sandbox.Start(x, {"/s"}, env);
    if (!WaitUntil([&] { return x.FindTopLevel("Running Screen Saver").has_value(); }, 30s)) {
        std::fprintf(stderr, "no show window\n");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // A pass: a tile a second, then the grid full for a second and black for half of one. What
    // the show holds is the least of its samples (four a second) over a while that has no decode
    // under way in it: the last second of a pass, and over a minute of passes.
    const double pass = grid * grid + 1.5;
    std::printf(
        "The show at %d x %d on %d x %d, 1 s a picture, %d files of %s; a pass every %.1f s\n",
        grid, grid, width, height, files, library.c_str(), pass);
    const auto least_until = [&](double until, long& most) -> std::optional<long> {
        std::optional<long> least;
        while (since() < until) {
            const auto rss = show->StatusKb("VmRSS");
            if (!rss) return std::nullopt;
            if (since() >= until - 60.0) least = std::min(least.value_or(*rss), *rss);
            most = std::max(most, *rss);
            std::this_thread::sleep_for(250ms);
        }
        return least;
    };
    long ignored = 0;
    std::this_thread::sleep_for(std::chrono::duration<double>(pass - 1));
    const auto first = least_until(pass, ignored);
    if (!first) return 1;
    std::printf("held after the first pass: %.1f MiB\n", MiB(*first));
    std::printf("%8s %12s %14s %12s %16s\n", "minute", "held", "most in it", "VmHWM",
                "held above 1st");
    long held_late = 0;
    for (int minute = 1; minute <= minutes; ++minute) {
        long most = 0;
        const auto held = least_until(minute * 60.0, most);
        const auto peak = show->StatusKb("VmHWM");
        if (!held || !peak) {
            std::fprintf(stderr, "the show ended\n");
            return 1;
        }
        std::printf("%8d %8.1f MiB %10.1f MiB %8.1f MiB %+12.1f MiB\n", minute, MiB(*held),
                    MiB(most), MiB(*peak), MiB(*held - *first));
        if (minute > minutes / 2) held_late = std::max(held_late, *held);
    }
    std::printf("held in the second half: at most %+.1f MiB above the first pass (goal: 64)\n",
                MiB(held_late - *first));
    show->Signal(SIGTERM);
    show->WaitExit(10s);
    return 0;
}

}  // namespace
}  // namespace orvak::e2e

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int minutes = 60, grid = 4;
    std::filesystem::path library = ORVAK_BINARY_DIR "/../bench-library";
    std::string program;
    std::map<std::string, std::string> env;
    int width = 1920, height = 1080;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--env") == 0 && std::strchr(argv[i + 1], '=')) {
            const std::string pair = argv[i + 1];
            env[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
        }
        if (std::strcmp(argv[i], "--minutes") == 0) minutes = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--grid") == 0) grid = std::clamp(std::atoi(argv[i + 1]), 1, 10);
        if (std::strcmp(argv[i], "--library") == 0) library = argv[i + 1];
        if (std::strcmp(argv[i], "--program") == 0) program = argv[i + 1];
        if (std::strcmp(argv[i], "--screen") == 0 &&
            std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2)
            width = 1920, height = 1080;
    }
    return orvak::e2e::Run(minutes, grid, library.lexically_normal(), program, env, width, height);
}
