// A show run on the fake backend: settings, media, a scripted generator, and a look at the tiles.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fake_platform.h"
#include "scripted_random.h"
#include "show/form_display.h"
#include "startup/program.h"

namespace orvak::showtest {

inline constexpr const char* kApp = "Orvak Screen Saver.scr";
inline constexpr const char* kPicturesFolder = "C:\\Saver\\orvak\\Pictures";
inline constexpr const char* kMusicFolder = "C:\\Saver\\orvak\\Music";

struct ShowRun {
    ShowRun() { p.facts.command_line = "/s"; }

    // Stored settings; nullptr leaves a key absent.
    void Store(const char* grid, const char* music = "0", const char* time = "0") {
        if (grid) p.settings.Put(kApp, "Settings", "Screen_Divide", grid);
        if (music) p.settings.Put(kApp, "Settings", "Music", music);
        if (time) p.settings.Put(kApp, "Settings", "Time", time);
    }
    void Pictures(const std::vector<std::string>& names) {
        p.files.AddFiles(kPicturesFolder, names);
    }
    void Music(const std::vector<std::string>& names) { p.files.AddFiles(kMusicFolder, names); }

    // Starts the program with its command line. Without a script the program's own
    // clock-seeded generator runs.
    void Start(std::optional<std::vector<double>> script = std::vector<double>{0.0}) {
        std::unique_ptr<RandomSource> r;
        if (script) {
            auto scripted = std::make_unique<fake::ScriptedRandom>(std::move(*script));
            random = scripted.get();
            r = std::move(scripted);
        }
        program = std::make_unique<Program>(p.platform, std::move(r));
        program->Main();
    }

    fake::FakeForm& show() { return p.toolkit.FakeOf(program->display()->form()); }
    bool Open() { return program->display() && show().IsOpen(); }
    SubMain& state() { return program->state(); }
    fake::FakeImage& Tile(int i) { return show().Img("Image1", i); }
    fake::FakePlayer& Player() { return show().Player("MediaPlayer1"); }
    void At(std::int64_t ms) { p.toolkit.AdvanceTo(ms); }

    // How many tiles show a picture now.
    int Filled() {
        int n = 0;
        for (int i = 0; i < 103; ++i) n += Tile(i).HasPicture() ? 1 : 0;
        return n;
    }

    fake::FakePlatform p;
    fake::ScriptedRandom* random = nullptr;
    std::unique_ptr<Program> program;
};

inline std::string PicturePath(const std::string& name) {
    return std::string(kPicturesFolder) + "\\" + name;
}
inline std::string MusicPath(const std::string& name) {
    return std::string(kMusicFolder) + "\\" + name;
}

}  // namespace orvak::showtest
