// The Linux build's benchmark (run by hand, not by ctest). It reports, side by side:
//  1. decoding a 24-megapixel JPEG into a 192 x 108 tile with DecodePicture, against
//     libjpeg-turbo's `djpeg -scale 1/8` of the same file (goal: within 1.2 x);
//  2. the peak memory (VmHWM) of the real program showing a full 10 x 10 grid of 24-megapixel
//     photos on a 1920 x 1080 virtual screen, against the idle program (goal: within 64 MiB);
//  3. how long the program takes to end on SIGTERM inside a host's window (goal: 200 ms).
// Usage: orvak-bench [--runs N] [--only decode|memory|sigterm]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "platform/qt/media/picture_decoder.h"

namespace orvak::e2e {
namespace {

// A 6000 x 4000 photo stand-in: a diagonal colour gradient with noise, so that the JPEG has
// detail everywhere, as a camera's has.
void MakePhoto(const fs::path& path, unsigned seed) {
    constexpr int kWidth = 6000, kHeight = 4000;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-24, 24);
    const int tint = static_cast<int>(seed % 5) * 40;
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int n = noise(random);
            const int r = std::clamp(x * 255 / kWidth + n, 0, 255);
            const int g = std::clamp(y * 255 / kHeight + n, 0, 255);
            const int b = std::clamp(tint + (x + y) * 40 / (kWidth + kHeight) + n, 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    image.save(QString::fromStdString(path), "jpg", 90);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Timing {
    double median_ms, best_ms;
};

template <typename F>
Timing Time(int runs, F&& run) {
    std::vector<double> ms;
    for (int i = 0; i < 2; ++i) run();  // warm the file cache and the plugins
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return {Median(ms), *std::min_element(ms.begin(), ms.end())};
}

void DecodeBenchmark(const fs::path& photo, int runs) {
    std::printf("\n1. A 6000 x 4000 JPEG (%.1f MB) into a 192 x 108 tile, %d runs\n",
                static_cast<double>(fs::file_size(photo)) / 1e6, runs);
    const QString path = QString::fromStdString(photo);
    const Timing ours = Time(runs, [&] {
        const QImage tile = qt::DecodePicture(photo.string(), {192, 108});
        if (tile.size() != QSize(192, 108)) std::fprintf(stderr, "decode failed\n");
    });
    const Timing djpeg = Time(runs, [&] {
        Process p({"/usr/bin/djpeg", "-scale", "1/8", "-outfile", "/dev/null", photo.string()},
                  {{"PATH", "/usr/bin:/bin"}});
        if (p.WaitExit(60s) != 0) std::fprintf(stderr, "djpeg failed\n");
    });
    // For reference: djpeg with its fast integer DCT.
    const Timing djpeg_fast = Time(runs, [&] {
        Process p({"/usr/bin/djpeg", "-scale", "1/8", "-dct", "fast", "-outfile", "/dev/null",
                   photo.string()},
                  {{"PATH", "/usr/bin:/bin"}});
        if (p.WaitExit(60s) != 0) std::fprintf(stderr, "djpeg failed\n");
    });
    std::printf("   %-40s %9s %9s\n", "", "median", "best");
    std::printf("   %-40s %7.1f ms %6.1f ms\n", "DecodePicture (Qt, scaled read)", ours.median_ms,
                ours.best_ms);
    std::printf("   %-40s %7.1f ms %6.1f ms\n", "djpeg -scale 1/8 (process included)",
                djpeg.median_ms, djpeg.best_ms);
    std::printf("   %-40s %7.1f ms %6.1f ms\n", "djpeg -scale 1/8 -dct fast (reference)",
                djpeg_fast.median_ms, djpeg_fast.best_ms);
    std::printf("   ratio to djpeg -scale 1/8 (median): %.2f x   goal: at most 1.20 x\n",
                ours.median_ms / djpeg.median_ms);
}

// Runs the program full screen on a 1920 x 1080 display with a 10 x 10 grid at one picture a
// second. With photos: until every tile shows one. Without: for a few seconds (idle). Gives
// VmHWM in kB.
std::optional<long> PeakOfShow(const std::vector<fs::path>& photos) {
    Xvfb x(1920, 1080);
    Sandbox sandbox;
    sandbox.WriteSettings(9, 0, 0);
    // A music file (not played: music is off), so that no message covers the tiles.
    sandbox.AddFile(ORVAK_SAMPLES "/Music/chimes.wav", "chimes.wav");
    for (std::size_t i = 0; i < photos.size(); ++i) {
        fs::copy_file(photos[i], sandbox.pictures() / ("photo " + std::to_string(i) + ".jpg"));
    }
    auto show = sandbox.Start(x, {"/s"});
    if (!WaitUntil([&] { return x.FindTopLevel("Running Screen Saver").has_value(); }, 30s)) {
        std::fprintf(stderr, "the show's window did not appear\n");
        return std::nullopt;
    }
    if (photos.empty()) {
        std::this_thread::sleep_for(3s);
    } else {
        // Each tile's centre: 10 columns and rows of 192 x 108.
        const bool full = WaitUntil(
            [&] {
                const Screenshot shot = x.Grab();
                for (int col = 0; col < 10; ++col) {
                    for (int row = 0; row < 10; ++row) {
                        if (IsBlack(shot.At(col * 192 + 96, row * 108 + 54))) return false;
                    }
                }
                return true;
            },
            300s, 250ms);
        if (!full) {
            std::fprintf(stderr, "the grid did not fill\n");
            return std::nullopt;
        }
    }
    const auto peak = show->StatusKb("VmHWM");
    show->Signal(SIGTERM);
    show->WaitExit(10s);
    return peak;
}

void MemoryBenchmark(const std::vector<fs::path>& photos) {
    std::printf("\n2. Peak memory (VmHWM), 10 x 10 grid on 1920 x 1080, %zu different photos\n",
                photos.size());
    const auto idle = PeakOfShow({});
    const auto full = PeakOfShow(photos);
    if (!idle || !full) return;
    std::printf("   %-40s %8.1f MiB\n", "idle program (no pictures)",
                static_cast<double>(*idle) / 1024);
    std::printf("   %-40s %8.1f MiB\n", "full grid of 24 MP photos",
                static_cast<double>(*full) / 1024);
    std::printf("   difference: %.1f MiB   goal: at most 64 MiB\n",
                static_cast<double>(*full - *idle) / 1024);
}

void SigtermBenchmark(int runs) {
    std::printf("\n3. SIGTERM to exit inside a host's window (XSCREENSAVER_WINDOW), %d runs\n",
                runs);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        Xvfb x(640, 480);
        Sandbox sandbox;
        sandbox.WriteSettings(1, 0, 0);
        sandbox.AddPicture("red.jpg", Qt::red);
        sandbox.AddFile(ORVAK_SAMPLES "/Music/chimes.wav", "chimes.wav");
        const XWindow host = x.CreateHostWindow(0, 0, 640, 480);
        auto show = sandbox.Start(x, {}, {{"XSCREENSAVER_WINDOW", std::to_string(host)}});
        if (!WaitUntil([&] { return !x.Children(host).empty(); }, 30s)) continue;
        std::this_thread::sleep_for(1500ms);  // a tile or two on show
        QElapsedTimer timer;
        timer.start();
        show->Signal(SIGTERM);
        if (show->WaitExit(10s)) ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    if (ms.empty()) return;
    std::printf("   median %.1f ms, worst %.1f ms   goal: 200 ms\n", Median(ms),
                *std::max_element(ms.begin(), ms.end()));
}

}  // namespace
}  // namespace orvak::e2e

int main(int argc, char** argv) {
    using namespace orvak::e2e;
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int runs = 15;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
    }
    const auto wanted = [&](const char* part) { return only.empty() || only == part; };
    TempDir dir;
    std::printf("Making four 6000 x 4000 photos...\n");
    std::vector<fs::path> photos;
    for (unsigned i = 0; i < 4; ++i) {
        photos.push_back(dir.path() / ("photo" + std::to_string(i) + ".jpg"));
        MakePhoto(photos.back(), 11 + i);
    }
    if (wanted("decode")) DecodeBenchmark(photos[0], runs);
    if (wanted("memory")) MemoryBenchmark(photos);
    if (wanted("sigterm")) SigtermBenchmark(5);
    return 0;
}
