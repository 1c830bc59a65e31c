// The memory that hostile media files cost the Linux build (run by hand, not by ctest): for each
// file, in a process of its own, the peak resident memory (VmHWM) above that process before it,
// while the player opens and plays a music file for a second, or the decoder decodes a picture
// for a full-screen tile, and the time it takes. Goals: a music file within 64 MiB, a picture
// within its 256 MiB budget, a JPEG behind any number of comments at once. Then the walks of
// files shaped to make the readers of src/media work (gigabytes of comments, fill bytes, GIF
// sub-blocks of one byte): the time of the header read alone (what admits a picture) and of
// the decode, each the best of three.
//
// Then what MIDI files of a few shapes cost SDL_mixer and FluidSynth played straight, without the
// player's judgement, for 5 s each (the figures the player's bounds are drawn from): the peak
// above a process that has played a short tune (so without the soundfont and the device), the
// CPU time, the longest that SDL's audio lock was held (a thread asks SDL_mixer whether music
// plays every 10 ms), and how much FluidSynth would have printed.
//   build/linux/bench/orvak-media-budget-bench [folder for the files, /tmp unless told]
// The files are sparse where they can be (a 2 GB WAV takes a few kilobytes of disk).
#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "made_music.h"
#include "media/music_sniff.h"
#include "odd_pictures.h"
#include "peak_memory.h"
#include "platform/qt/media/audio_player.h"
#include "media/picture_header.h"
#include "platform/qt/media/picture_decoder.h"
#include "platform/qt/media/unique_fd.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using orvak::bench::PeakKiB;

void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// `head`, then zeros (a hole) up to `size` bytes.
void WriteSparse(const fs::path& path, const Bytes& head, std::uintmax_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(head.data()),
               static_cast<std::streamsize>(head.size()));
    fs::resize_file(path, size);
}

// A RIFF WAVE header of 16-bit stereo at 44.1 kHz, its fmt chunk, then a chunk `id` claiming
// `length` bytes.
Bytes Wave(const char* id, std::uint32_t length) {
    Bytes b{'R', 'I', 'F', 'F'};
    Put32(b, 0xFFFFFFF0u);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 2);
    Put32(b, 44100);
    Put32(b, 44100 * 4);
    Put16(b, 4);
    Put16(b, 16);
    b.insert(b.end(), id, id + 4);
    Put32(b, length);
    return b;
}

// A MIDI file's header and one track claiming `length` bytes, of one note.
Bytes Midi(std::uint32_t length) {
    Bytes b{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    b.insert(b.end(), {0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0});
    return b;
}

// A MIDI file of one track of notes a tick apart, `size` bytes in all, for what the player holds
// of the events it parses.
Bytes NotesMidi(std::uint32_t size) {
    const std::uint32_t events = (size - 22 - 4) / 4;
    Bytes b{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    const std::uint32_t length = events * 4 + 4;
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    for (std::uint32_t i = 0; i < events; ++i)  // a note on, then off, a tick apart
        b.insert(b.end(), {1, static_cast<std::uint8_t>(i % 2 ? 0x80 : 0x90),
                           static_cast<std::uint8_t>(40 + (i / 2) % 40), 100});
    b.insert(b.end(), {0, 0xFF, 0x2F, 0});
    return b;
}

// An RLE8 bitmap of width x height whose every pixel is coded as a run of one (two bytes a
// pixel): a stream of some 2 x width x height bytes, read while the picture is drawn.
void WriteRleBitmap(const fs::path& path, std::uint32_t width, std::uint32_t height) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::uint64_t stream = (2ull * width + 2) * height + 2;
    Bytes head{'B', 'M'};
    Put32(head, static_cast<std::uint32_t>(54 + 1024 + stream));
    Put32(head, 0);
    Put32(head, 54 + 1024);
    Put32(head, 40);
    Put32(head, width);
    Put32(head, height);
    Put16(head, 1);
    Put16(head, 8);
    Put32(head, 1);
    Put32(head, static_cast<std::uint32_t>(stream));
    Put32(head, 2835);
    Put32(head, 2835);
    Put32(head, 256);
    Put32(head, 0);
    for (int i = 0; i < 256; ++i) Put32(head, 0x00406080u);
    out.write(reinterpret_cast<const char*>(head.data()),
              static_cast<std::streamsize>(head.size()));
    Bytes row;
    for (std::uint32_t x = 0; x < width; ++x)
        row.insert(row.end(), {1, static_cast<std::uint8_t>(x)});
    row.insert(row.end(), {0, 0});
    for (std::uint32_t y = 0; y < height; ++y)
        out.write(reinterpret_cast<const char*>(row.data()),
                  static_cast<std::streamsize>(row.size()));
    out.put(0).put(1);
}

// A file written piece by piece where each piece lies, with holes (zeros) between them: a
// sparse file of gigabytes takes the disk of its pieces only.
class SparseWriter {
public:
    explicit SparseWriter(const fs::path& path) : out_(path, std::ios::binary | std::ios::trunc) {}
    void At(std::uint64_t offset, const Bytes& bytes) {
        out_.seekp(static_cast<std::streamoff>(offset));
        out_.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // `bytes` written `times` times from where the last piece ended, in large writes.
    void Repeat(const Bytes& bytes, std::uint64_t times) {
        Bytes chunk;
        const std::uint64_t per = std::max<std::uint64_t>(1, (1u << 20) / bytes.size());
        for (std::uint64_t i = 0; i < per; ++i)
            chunk.insert(chunk.end(), bytes.begin(), bytes.end());
        for (std::uint64_t left = times; left > 0;) {
            const std::uint64_t n = std::min(left, per);
            out_.write(reinterpret_cast<const char*>(chunk.data()),
                       static_cast<std::streamsize>(n * bytes.size()));
            left -= n;
        }
    }
    void Then(const Bytes& bytes) { At(static_cast<std::uint64_t>(out_.tellp()), bytes); }

private:
    std::ofstream out_;
};

// The blue 8 x 8 JPEG of the shared table without its start of image.
Bytes BlueJpegBody() {
    const Bytes jpeg = orvak::test_pictures::odd_detail::BlueJpeg();
    return Bytes(jpeg.begin() + 2, jpeg.end());
}

// A JPEG whose frame comes after `count` comment segments of 64 KiB (a sparse file: each
// comment's four bytes of marker and length, then a hole).
void WriteJpegBehindComments(const fs::path& path, std::uint64_t count) {
    SparseWriter out(path);
    out.At(0, {0xFF, 0xD8});
    for (std::uint64_t i = 0; i < count; ++i) out.At(2 + i * 65537, {0xFF, 0xFE, 0xFF, 0xFF});
    out.At(2 + count * 65537, BlueJpegBody());
}

// A JPEG whose first scan comes after `count` comment segments of 64 KiB that follow its
// frame header and tables.
void WriteJpegScanBehindComments(const fs::path& path, std::uint64_t count) {
    const Bytes body = BlueJpegBody();
    const Bytes sos{0xFF, 0xDA};
    const auto scan = std::search(body.begin(), body.end(), sos.begin(), sos.end());
    SparseWriter out(path);
    Bytes head{0xFF, 0xD8};
    head.insert(head.end(), body.begin(), scan);
    out.At(0, head);
    for (std::uint64_t i = 0; i < count; ++i)
        out.At(head.size() + i * 65537, {0xFF, 0xFE, 0xFF, 0xFF});
    out.At(head.size() + count * 65537, Bytes(scan, body.end()));
}

// A JPEG whose first scan's coded data runs on for `size` bytes of zeros (a hole).
void WriteJpegOfLongScan(const fs::path& path, std::uint64_t size) {
    const Bytes body = BlueJpegBody();
    SparseWriter out(path);
    Bytes jpeg{0xFF, 0xD8};
    jpeg.insert(jpeg.end(), body.begin(), body.end() - 2);  // without its end of image
    out.At(0, jpeg);
    out.At(size - 2, {0xFF, 0xD9});
}

// A JPEG whose frame comes after `count` fill bytes (FF) before a marker.
void WriteJpegBehindFill(const fs::path& path, std::uint64_t count) {
    SparseWriter out(path);
    out.At(0, {0xFF, 0xD8});
    out.Repeat({0xFF}, count);
    out.Then(BlueJpegBody());
}

// A GIF of two frames of 1 x 1, the second coded in `count` sub-blocks of one byte each.
void WriteGifOfTinySubBlocks(const fs::path& path, std::uint64_t count) {
    SparseWriter out(path);
    out.At(0, {'G',  'I',  'F',  '8',  '9',  'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0,
               0,    0,    0,    0xFF, 0x2C, 0,   0, 0, 0, 1, 0,    1, 0, 0,    0x02,
               0x02, 0x44, 0x01, 0x00, 0x2C, 0,   0, 0, 0, 1, 0,    1, 0, 0,    0x02});
    out.Repeat({0x01, 0x44}, count);
    out.Then({0x00, 0x3B});
}

// An RLE8 bitmap of 64 x 64 whose stream is `count` runs of 255 pixels that each begin past the
// end of their row, then the end of the bitmap.
void WriteRleOfRunsPastTheRow(const fs::path& path, std::uint64_t count) {
    Bytes head{'B', 'M'};
    const std::uint64_t stream = 2 * count + 4;
    Put32(head, static_cast<std::uint32_t>(std::min<std::uint64_t>(54 + 8 + stream, 0xFFFFFFFFu)));
    Put32(head, 0);
    Put32(head, 54 + 8);
    Put32(head, 40);
    Put32(head, 64);
    Put32(head, 64);
    Put16(head, 1);
    Put16(head, 8);
    Put32(head, 1);
    Put32(head, 0);
    Put32(head, 2835);
    Put32(head, 2835);
    Put32(head, 2);
    Put32(head, 0);
    Put32(head, 0x00406080u);
    Put32(head, 0x00FFFFFFu);
    head.insert(head.end(), {64, 1});  // the first row, drawn whole
    SparseWriter out(path);
    out.At(0, head);
    out.Repeat({255, 1}, count);
    out.Then({0, 1});
}

struct Case {
    std::string name;
    std::function<std::string()> run;  // what came of it
};

// Runs the case in a process of its own; its peak above that process's idle figure, in KiB.
void Measure(const Case& c) {
    int out[2];
    if (::pipe(out) != 0) std::exit(2);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        const long idle = PeakKiB();
        const auto start = std::chrono::steady_clock::now();
        const std::string outcome = c.run();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char line[256];
        std::snprintf(line, sizeof line, "%-52s %-10s %8.1f MiB %6.2f s\n", c.name.c_str(),
                      outcome.c_str(), static_cast<double>(PeakKiB() - idle) / 1024.0, s);
        if (::write(out[1], line, std::char_traits<char>::length(line)) < 0) ::_exit(1);
        ::_exit(0);
    }
    ::close(out[1]);
    char buffer[256];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer - 1);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (n > 0) {
        buffer[n] = 0;
        std::fputs(buffer, stdout);
    } else {
        std::printf("%-52s failed (status %d)\n", c.name.c_str(), status);
    }
    std::fflush(stdout);
}

double CpuSeconds() {
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// The bytes FluidSynth would have printed (all but its debugging messages), counted instead.
void CountLog(int level, const char* message, void* count) {
    if (level != FLUID_DBG)
        *static_cast<std::uint64_t*>(count) += std::char_traits<char>::length(message) + 13;
}

// Plays the MIDI file through SDL_mixer for `seconds`, in this process; what it cost.
std::string PlayStraight(const std::string& path, int seconds) {
    std::uint64_t printed = 0;
    for (int level = 0; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function(level, &CountLog, &printed);
    SDL_Init(SDL_INIT_AUDIO);
    Mix_Init(MIX_INIT_MID);
    Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 2048);
    Mix_SetSoundFonts("/usr/share/sounds/sf2/TimGM6mb.sf2");
    Mix_Music* tune = Mix_LoadMUS(ORVAK_SAMPLES "/Music/little tune.mid");
    Mix_PlayMusic(tune, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Mix_HaltMusic();
    Mix_FreeMusic(tune);
    const long idle = PeakKiB();
    const double cpu = CpuSeconds();
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) return "not loaded";
    Mix_PlayMusic(music, 0);
    std::atomic<bool> done{false};
    std::atomic<long long> longest{0};
    std::thread probe([&] {
        while (!done) {
            const auto asked = std::chrono::steady_clock::now();
            Mix_PlayingMusic();
            const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - asked)
                                  .count();
            longest = std::max<long long>(longest, held);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    done = true;
    probe.join();
    char line[160];
    std::snprintf(line, sizeof line, "%7.1f MiB %5.2f s CPU %6lld ms lock %10llu B log",
                  static_cast<double>(PeakKiB() - idle) / 1024.0, CpuSeconds() - cpu,
                  longest.load(), static_cast<unsigned long long>(printed));
    return line;
}

// The player's verdict on the file.
const char* Verdict(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    orvak::media::MemorySource source(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    switch (orvak::media::JudgeMusicCost(source)) {
        case orvak::media::MusicCost::kWithin: return "played";
        case orvak::media::MusicCost::kTooLarge: return "too large";
        case orvak::media::MusicCost::kTooDense: return "too dense";
        case orvak::media::MusicCost::kTooManyParts: return "too many parts";
        case orvak::media::MusicCost::kDamaged: return "damaged";
    }
    return "?";
}

// What MIDI files of a few shapes cost the synthesizer, each in a process of its own.
void MidiShapes(const fs::path& dir) {
    using orvak::test::NotePairs;
    using orvak::test::NotesAtOnce;
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    const std::size_t pairs_within =
        orvak::media::kMusicBudget / (2 * (2 * 3 + orvak::media::kMidiEventBytes)) - 100;
    const struct {
        const char* name;
        std::string bytes;
    } shapes[] = {
        {"a long piece of ordinary density, 3 MiB", orvak::test::OrdinaryMidi(3 * kMiB)},
        {"notes a tick apart, as many as the memory holds", NotePairs(pairs_within, 1)},
        {"256 notes at once, held", NotesAtOnce(256)},
        {"2048 notes at once, held", NotesAtOnce(2048)},
        {"16384 notes at once, held", NotesAtOnce(16384)},
        {"2 MiB of note pairs at one instant", NotePairs(2 * kMiB / 6 - 8, 0)},
        {"the same, a 32767th of a microsecond apart", NotePairs(2 * kMiB / 6 - 8, 1, 0x7FFF, 1)},
    };
    std::printf(
        "\nMIDI files played straight for 5 s, with the player's verdict: the peak above a process"
        "\nthat has played a short tune, the CPU time, the longest hold of SDL's audio lock, what"
        "\nFluidSynth would have printed; then the peak above the idle process, and the time\n");
    for (const auto& shape : shapes) {
        const std::string path = (dir / "shape.mid").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << shape.bytes;
        std::printf("%s (%s)\n", shape.name, Verdict(path));
        Measure({"", [path] { return PlayStraight(path, 5); }});
    }
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = fs::path(argc > 1 ? argv[1] : "/tmp") / "orvak-media-budget-bench";
    fs::create_directories(dir);
    constexpr std::uintmax_t k2GB = std::uintmax_t{2} << 30;
    WriteSparse(dir / "list 4 GB.wav", Wave("LIST", 0xFFFFFFF0u), k2GB);
    WriteSparse(dir / "data 2 GB.wav", Wave("data", static_cast<std::uint32_t>(k2GB - 44)), k2GB);
    WriteSparse(dir / "2 GB.mid", Midi(static_cast<std::uint32_t>(k2GB - 22)), k2GB);
    WriteSparse(dir / "2 MiB of notes.mid", NotesMidi(2u << 20), 2u << 20);
    WriteRleBitmap(dir / "rle 8000.bmp", 8000, 8000);
    const auto write = [&dir](const char* name, const Bytes& b) {
        std::ofstream(dir / name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    using orvak::test_pictures::odd_detail::GifBehindComments;
    write("gif 16000 behind comments.gif", GifBehindComments(300 * 1024, 16000, 16000));
    write("gif 1 behind comments.gif", GifBehindComments(300 * 1024, 1, 1));
    using orvak::test_pictures::odd_detail::JpegAfter;
    using orvak::test_pictures::odd_detail::Segments;
    write("jpeg behind comments.jpg", JpegAfter(Segments(0xFE, 140000, 2)));

    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    const auto play = [&dir](const char* name) {
        return [path = (dir / name).string()] {
            orvak::qt::SdlAudio audio;
            auto player = audio.CreatePlayer();
            const bool opened = player->Open(path);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            return std::string(opened ? "played" : "refused");
        };
    };
    const auto decode = [&dir](const char* name) {
        return [path = (dir / name).string()] {
            orvak::qt::LimitReaderAllocations();
            return std::string(orvak::qt::DecodePicture(path, {1920, 1080}).isNull() ? "refused"
                                                                                     : "shown");
        };
    };
    const std::vector<Case> cases = {
        {"WAV of 2 GB whose LIST chunk claims 4 GB", play("list 4 GB.wav")},
        {"WAV of 2 GB of sound (streamed)", play("data 2 GB.wav")},
        {"MIDI file of 2 GB", play("2 GB.mid")},
        {"MIDI file of 2 MiB of notes a tick apart", play("2 MiB of notes.mid")},
        {"RLE8 bitmap 8000 x 8000, a stream of 128 MB", decode("rle 8000.bmp")},
        {"GIF frame 16000 x 16000 behind 300 KB of comments",
         decode("gif 16000 behind comments.gif")},
        {"GIF frame 1 x 1 behind 300 KB of comments", decode("gif 1 behind comments.gif")},
        {"JPEG behind 140,000 empty comments", decode("jpeg behind comments.jpg")},
    };
    std::printf("%-52s %-10s %12s %8s\n", "file", "outcome", "peak above", "time");
    for (const Case& c : cases) Measure(c);

    std::printf("\nThe walks of hostile shapes, best of three\n");
    std::printf("%-58s %10s %10s %-8s\n", "file", "header", "decode", "outcome");
    constexpr std::uint64_t k4GB = std::uint64_t{65536} * 65537;
    const struct {
        const char* name;
        const char* file;
        std::function<void(const fs::path&)> make;
    } walks[] = {
        {"JPEG behind 65,536 comments of 64 KiB (4 GB, sparse)", "comments.jpg",
         [](const fs::path& p) { WriteJpegBehindComments(p, 65536); }},
        {"JPEG behind 400 MB of fill bytes", "fill.jpg",
         [](const fs::path& p) { WriteJpegBehindFill(p, 400'000'000); }},
        {"GIF of 200 MB of one-byte sub-blocks", "sub-blocks.gif",
         [](const fs::path& p) { WriteGifOfTinySubBlocks(p, 100'000'000); }},
        {"JPEG scan behind 65,536 comments of 64 KiB (4 GB, sparse)", "scan-comments.jpg",
         [](const fs::path& p) { WriteJpegScanBehindComments(p, 65536); }},
        {"JPEG of 8 x 8 whose scan is 4 GB long (sparse)", "long-scan.jpg",
         [&](const fs::path& p) { WriteJpegOfLongScan(p, k4GB); }},
        {"RLE8 bitmap 64 x 64 of 100 MB of runs past its rows", "runs.bmp",
         [](const fs::path& p) { WriteRleOfRunsPastTheRow(p, 50'000'000); }},
        // The most that a walk within its limits costs.
        {"JPEG behind 2,000,000 empty comments (within the limits)", "empty-comments.jpg",
         [](const fs::path& p) {
             SparseWriter out(p);
             out.At(0, {0xFF, 0xD8});
             out.Repeat({0xFF, 0xFE, 0x00, 0x02}, 2'000'000);
             out.Then(BlueJpegBody());
         }},
        {"JPEG behind 16,000,000 fill bytes (within the limits)", "some-fill.jpg",
         [](const fs::path& p) { WriteJpegBehindFill(p, 16'000'000); }},
        {"GIF of 2,000,000 one-byte sub-blocks (within the limits)", "some-sub-blocks.gif",
         [](const fs::path& p) { WriteGifOfTinySubBlocks(p, 2'000'000); }},
    };
    for (const auto& w : walks) {
        const fs::path path = dir / w.file;
        w.make(path);
        double header_s = 1e9, decode_s = 1e9;
        bool shown = false;
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            {
                const orvak::qt::UniqueFd fd = orvak::qt::OpenRegularFile(path.string());
                orvak::qt::FdSource source(fd);
                (void)orvak::picture::ReadHeader(source);
            }
            const auto read = std::chrono::steady_clock::now();
            shown = !orvak::qt::DecodePicture(path.string(), {480, 270}).isNull();
            const auto end = std::chrono::steady_clock::now();
            header_s = std::min(header_s, std::chrono::duration<double>(read - start).count());
            decode_s = std::min(decode_s, std::chrono::duration<double>(end - read).count());
        }
        std::printf("%-58s %7.1f ms %7.1f ms %-8s\n", w.name, header_s * 1e3, decode_s * 1e3,
                    shown ? "shown" : "refused");
        std::fflush(stdout);
        fs::remove(path);
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    MidiShapes(dir);
    fs::remove_all(dir);
    return 0;
}
