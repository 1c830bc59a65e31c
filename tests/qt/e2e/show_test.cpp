// The real program under Xvfb: the full-screen show, its input watch, the preview, the music,
// a second start, and the X screen saver host's conventions.
#include <signal.h>

#include <array>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "desktop.h"
#include "harness.h"
#include "keep_failure.h"

namespace orvak::e2e {
namespace {

const std::string kSamples = ORVAK_SAMPLES "/Music/";
const std::array<QColor, 4> kColours{QColor(230, 20, 20), QColor(20, 200, 20), QColor(20, 20, 230),
                                     QColor(230, 230, 20)};

// Which of the known colours a pixel shows; -1 for black, -2 for anything else.
int ColourIndex(QColor pixel) {
    if (IsBlack(pixel)) return -1;
    for (std::size_t i = 0; i < kColours.size(); ++i) {
        if (Near(pixel, kColours[i])) return static_cast<int>(i);
    }
    return -2;
}

class ShowTest : public testing::Test {
protected:
    void SetUp() override {
        for (std::size_t i = 0; i < kColours.size(); ++i) {
            sandbox_.AddPicture("colour " + std::to_string(i) + ".jpg", kColours[i]);
        }
        // With a music file present the show puts up no message over the tiles.
        sandbox_.AddFile(kSamples + "chimes.wav", "chimes.wav");
    }

    void TearDown() override {
        if (HasFailure()) KeepWhatFailed(x_.get(), sandbox_);
    }

    Xvfb& StartX(int width = 640, int height = 480) {
        x_ = std::make_unique<Xvfb>(width, height);
        return *x_;
    }

    std::unique_ptr<Process> StartShow(const std::vector<std::string>& args = {"/s"},
                                       const std::map<std::string, std::string>& env = {}) {
        return sandbox_.Start(*x_, args, env);
    }

    // Waits for the full-screen show's window; false when it does not come.
    bool WaitForShowWindow() {
        return WaitUntil([&] { return x_->FindTopLevel("Running Screen Saver").has_value(); }, 30s,
                         10ms);
    }

    // The show ignores input for half a second from its start; its window comes after that
    // start, so this much after the window has appeared the guard is over.
    static void PassTheGuard() { std::this_thread::sleep_for(700ms); }

    Sandbox sandbox_;
    std::unique_ptr<Xvfb> x_;
};

// --- The grid ----------------------------------------------------------------------------------

// The four tiles of a 2 x 2 grid as seen in one screenshot: for each, the index of its colour,
// -1 black, -2 not one colour all over.
std::array<int, 4> Tiles(const Screenshot& shot) {
    std::array<int, 4> tiles{};
    const int w = shot.width() / 2, h = shot.height() / 2;
    for (int tile = 0; tile < 4; ++tile) {
        const int left = (tile % 2) * w, top = (tile / 2) * h;
        int seen = ColourIndex(shot.At(left + w / 2, top + h / 2));
        // Corners just inside the tile: the picture covers the whole tile.
        for (const auto& [x, y] :
             {std::pair{left + 1, top + 1}, std::pair{left + w - 2, top + 1},
              std::pair{left + 1, top + h - 2}, std::pair{left + w - 2, top + h - 2}}) {
            if (ColourIndex(shot.At(x, y)) != seen) seen = -2;
        }
        tiles[static_cast<std::size_t>(tile)] = seen;
    }
    return tiles;
}

int FilledCount(const std::array<int, 4>& tiles) {
    int count = 0;
    for (int t : tiles) count += t >= 0 ? 1 : 0;
    return count;
}

// Time 0, a 2 x 2 grid: the tiles appear one at a time, each a whole picture, until the grid is
// full; the grid then turns black all at once, and a new pass starts with one tile.
TEST_F(ShowTest, TilesAppearOneAtATimeThenTheGridTurnsBlack) {
    sandbox_.WriteSettings(1, 0, 0);
    Xvfb& x = StartX();
    auto show = StartShow();
    ASSERT_TRUE(WaitForShowWindow());

    // The states of the grid, each taken once it has held for two screenshots in a row.
    std::vector<std::array<int, 4>> states;
    std::array<int, 4> last{-3, -3, -3, -3};
    const bool done = WaitUntil(
        [&] {
            const auto now = Tiles(x.Grab());
            if (now == last && (states.empty() || states.back() != now)) states.push_back(now);
            last = now;
            // Done at the first tile of the second pass.
            int passes = 0;
            for (std::size_t i = 1; i < states.size(); ++i) {
                if (FilledCount(states[i]) == 0 && FilledCount(states[i - 1]) == 4) ++passes;
            }
            return passes == 1 && FilledCount(states.back()) == 1;
        },
        60s, 40ms);

    std::ostringstream seen;
    for (const auto& s : states) seen << "[" << s[0] << s[1] << s[2] << s[3] << "] ";
    ASSERT_TRUE(done) << "states seen: " << seen.str();
    std::vector<int> counts;
    for (const auto& s : states) counts.push_back(FilledCount(s));
    if (counts.front() == 0) counts.erase(counts.begin());  // black before the first tick
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 0, 1})) << seen.str();
    for (std::size_t i = 0; i + 1 < states.size(); ++i) {
        for (std::size_t t = 0; t < 4; ++t) {
            EXPECT_NE(states[i][t], -2) << "a tile not filled by one picture: " << seen.str();
            // Within a pass a tile keeps its picture.
            if (FilledCount(states[i + 1]) > 0 && states[i][t] >= 0) {
                EXPECT_EQ(states[i + 1][t], states[i][t]) << seen.str();
            }
        }
    }
}

TEST_F(ShowTest, AFullGridLeavesNoGapBetweenTiles) {
    sandbox_.WriteSettings(1, 0, 0);
    sandbox_.AddPicture("colour 0 again.jpg", kColours[0]);
    Xvfb& x = StartX(641, 481);  // odd sizes: tiles of fractional width and height
    auto show = StartShow();
    ASSERT_TRUE(WaitForShowWindow());
    Screenshot full(QImage{});
    ASSERT_TRUE(WaitUntil(
        [&] {
            full = x.Grab();
            return FilledCount(Tiles(full)) == 4;
        },
        30s, 40ms));
    for (int y = 0; y < full.height(); y += 7) {
        for (int col : {0, 319, 320, 321, 640}) {
            EXPECT_GE(ColourIndex(full.At(col, y)), 0) << "at " << col << ", " << y;
        }
    }
    for (int x_at = 0; x_at < full.width(); x_at += 7) {
        for (int row : {0, 239, 240, 241, 480}) {
            EXPECT_GE(ColourIndex(full.At(x_at, row)), 0) << "at " << x_at << ", " << row;
        }
    }
}

// --- Input ---------------------------------------------------------------------------------------

struct InputCase {
    const char* name;
    std::function<void(Xvfb&)> act;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class InputEndsTheShow : public ShowTest, public testing::WithParamInterface<InputCase> {};

TEST_P(InputEndsTheShow, Ends) {
    sandbox_.WriteSettings(1, 0, 0);
    Xvfb& x = StartX();
    x.MovePointer(300, 200);
    auto show = StartShow();
    ASSERT_TRUE(WaitForShowWindow());
    PassTheGuard();
    GetParam().act(x);
    EXPECT_TRUE(show->WaitExit(15s).has_value()) << GetParam().name << " did not end the show";
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputEndsTheShow,
                         testing::Values(InputCase{"key", [](Xvfb& x) { x.Key("space"); }},
                                         InputCase{"shift", [](Xvfb& x) { x.Key("Shift_L"); }},
                                         InputCase{"click", [](Xvfb& x) { x.Click(1); }},
                                         InputCase{"right_button", [](Xvfb& x) { x.Click(3); }},
                                         InputCase{"two_pixel_move",
                                                   [](Xvfb& x) {
                                                       x.MovePointer(
                                                           310,
                                                           210);  // the first movement is recorded
                                                       std::this_thread::sleep_for(200ms);
                                                       x.MovePointer(312, 210);
                                                   }}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Movements of one pixel on each axis are only recorded, however far they lead in all.
TEST_F(ShowTest, OnePixelMovesDoNotEndTheShow) {
    sandbox_.WriteSettings(1, 0, 0);
    Xvfb& x = StartX();
    x.MovePointer(200, 200);
    auto show = StartShow();
    ASSERT_TRUE(WaitForShowWindow());
    PassTheGuard();
    int px = 201, py = 200;
    x.MovePointer(px, py);
    for (int step = 0; step < 40; ++step) {
        // Paced, so that the toolkit does not merge movements into larger ones.
        std::this_thread::sleep_for(40ms);
        px += 1;
        py += step % 2;
        x.MovePointer(px, py);
    }
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(show->Running()) << "a one-pixel movement ended the show";
    x.MovePointer(px, py + 2);
    EXPECT_TRUE(show->WaitExit(15s).has_value()) << "a two-pixel movement after them";
}

// A key in the first half second is ignored. The key is sent as soon as the window shows; when
// that comes too late to fall inside the half second for sure (a slow start), the start is tried
// again.
TEST_F(ShowTest, InputInTheFirstHalfSecondIsIgnored) {
    sandbox_.WriteSettings(1, 0, 0);
    Xvfb& x = StartX();
    for (int attempt = 0; attempt < 4; ++attempt) {
        const auto started = Clock::now();
        auto show = StartShow();
        ASSERT_TRUE(WaitForShowWindow());
        x.Key("space");
        x.Click(1);
        if (Clock::now() - started > 400ms) {
            show->Signal(SIGTERM);
            show->WaitExit(10s);
            WaitUntil([&] { return !x.FindTopLevel("Running Screen Saver"); }, 10s);
            continue;
        }
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(show->Running()) << "input within the first half second ended the show";
        x.Key("space");
        EXPECT_TRUE(show->WaitExit(15s).has_value()) << "a key after the half second";
        return;
    }
    GTEST_SKIP() << "the show's window never came within 400 ms of the start on this machine";
}

// --- A scaled screen and names that are not UTF-8
// -------------------------------------------------

// Leaves only `name` in the pictures folder.
void OnlyPicture(Sandbox& sandbox, const std::string& name, const QImage& picture,
                 const char* format) {
    fs::remove_all(sandbox.pictures());
    fs::create_directories(sandbox.pictures());
    ASSERT_TRUE(picture.save(QString::fromStdString(sandbox.pictures() / "x"), format));
    fs::rename(sandbox.pictures() / "x", sandbox.pictures() / name);
}

// At a scale factor of 2 the show's window is 320 x 240 in Qt's logical pixels; its picture is
// decoded for the 640 x 480 device pixels it covers, so a checkerboard of one-pixel squares
// keeps every square (decoded at the logical size, it would turn grey).
TEST_F(ShowTest, OnAScaledScreenAPictureShowsAllItsDetail) {
    sandbox_.WriteSettings(0, 0, 0);
    QImage board(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            board.setPixel(x, y, (x + y) % 2 != 0 ? 0xFFFFFFFFu : 0xFF000000u);
    OnlyPicture(sandbox_, "board.bmp", board, "bmp");
    Xvfb& x = StartX(640, 480);
    auto show = StartShow({"/s"}, {{"QT_SCALE_FACTOR", "2"}});
    ASSERT_TRUE(WaitForShowWindow());
    const auto shows_the_board = [&] {
        const Screenshot shot = x.Grab();
        for (int y = 200; y < 280; ++y) {
            for (int x_at = 280; x_at < 360; ++x_at) {
                const bool white = (x_at + y) % 2 != 0;
                if (!Near(shot.At(x_at, y), white ? QColor(Qt::white) : QColor(Qt::black), 24))
                    return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(WaitUntil(shows_the_board, 30s, 100ms)) << "the checkerboard lost its detail";
}

// The movement filter counts device pixels: at a scale factor of 2, a movement of two device
// pixels (one of Qt's logical pixels) ends the show.
TEST_F(ShowTest, OnAScaledScreenATwoPixelMovementEndsTheShow) {
    sandbox_.WriteSettings(1, 0, 0);
    Xvfb& x = StartX();
    x.MovePointer(300, 200);
    auto show = StartShow({"/s"}, {{"QT_SCALE_FACTOR", "2"}});
    ASSERT_TRUE(WaitForShowWindow());
    PassTheGuard();
    x.MovePointer(310, 210);  // the first movement is recorded
    std::this_thread::sleep_for(200ms);
    x.MovePointer(312, 210);
    EXPECT_TRUE(show->WaitExit(15s).has_value()) << "a two-pixel movement did not end the show";
}

// A picture whose name is written in Latin-1 (not UTF-8) is found and shown.
TEST_F(ShowTest, APictureWhoseNameIsNotUtf8Shows) {
    sandbox_.WriteSettings(0, 0, 0);
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(kColours[0]);
    OnlyPicture(sandbox_, "caf\xe9 \xe0 Paris.jpg", red, "jpg");
    Xvfb& x = StartX();
    auto show = StartShow();
    ASSERT_TRUE(WaitForShowWindow());
    EXPECT_TRUE(WaitUntil([&] { return ColourIndex(x.Grab().At(320, 240)) == 0; }, 30s, 50ms))
        << "the picture did not show";
}

// --- Preview and hosts ---------------------------------------------------------------------------

// Whether a window's area on screen shows a picture of the known colours somewhere in its 2 x 2
// grid.
bool ShowsATile(const Xvfb& x, XWindow window) {
    const Screenshot shot = x.Grab(window);
    if (shot.width() == 0) return false;
    for (int tile = 0; tile < 4; ++tile) {
        const int cx = (2 * (tile % 2) + 1) * shot.width() / 4;
        const int cy = (2 * (tile / 2) + 1) * shot.height() / 4;
        if (ColourIndex(shot.At(cx, cy)) >= 0) return true;
    }
    return false;
}

// /p <XID>: the show is embedded in the host's window at its size, ignores input, and ends when
// the host's window is destroyed.
TEST_F(ShowTest, PreviewRunsInsideTheHostWindowAndEndsWithIt) {
    sandbox_.WriteSettings(1, 0, 0);
    Xvfb& x = StartX();
    x.MovePointer(150, 150);
    const XWindow host = x.CreateHostWindow(40, 60, 320, 240);
    auto show = StartShow({"/p", std::to_string(host)});
    ASSERT_TRUE(WaitUntil([&] { return !x.Children(host).empty(); }, 30s)) << "nothing embedded";
    const XWindow embedded = x.Children(host).front();
    EXPECT_TRUE(WaitUntil(
        [&] {
            return x.SizeOf(embedded) == std::pair{320, 240};
        },
        10s))
        << "embedded at " << x.SizeOf(embedded).value_or(std::pair{0, 0}).first << " x "
        << x.SizeOf(embedded).value_or(std::pair{0, 0}).second;
    EXPECT_TRUE(WaitUntil([&] { return ShowsATile(x, host); }, 30s)) << "no tile in the preview";
    EXPECT_FALSE(x.FindTopLevel("Running Screen Saver")) << "a full-screen window as well";
    // The host grows: the preview follows it.
    x.ResizeWindow(host, 400, 300);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return x.SizeOf(embedded) == std::pair{400, 300};
        },
        10s))
        << "the preview did not follow its host to 400 x 300";

    std::this_thread::sleep_for(600ms);
    x.Key("space");
    x.Click(1);
    x.MovePointer(170, 180);
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(show->Running()) << "the preview ended on input";

    x.DestroyWindow(host);
    EXPECT_TRUE(show->WaitExit(15s).has_value()) << "the preview outlived its host window";
}

struct HostCase {
    const char* name;
    bool variable;                  // XSCREENSAVER_WINDOW names the host window
    std::vector<std::string> args;  // "ID" stands for the host window's id in hexadecimal,
                                    // "DEC" for it in decimal
};

void PrintTo(const HostCase& c, std::ostream* out) { *out << c.name; }

class HostConventions : public ShowTest, public testing::WithParamInterface<HostCase> {};

// The X screen saver daemon's ways of handing over a window: the show draws in it, and ends
// promptly on SIGTERM.
TEST_P(HostConventions, DrawsInTheHostWindowAndEndsOnSigterm) {
    sandbox_.WriteSettings(1, 0, 0);
    Xvfb& x = StartX();
    const XWindow host = x.CreateHostWindow(100, 80, 400, 300);
    std::ostringstream hex;
    hex << "0x" << std::hex << host;
    std::vector<std::string> args;
    for (const auto& a : GetParam().args) {
        args.push_back(a == "ID" ? hex.str() : a == "DEC" ? std::to_string(host) : a);
    }
    std::map<std::string, std::string> env;
    if (GetParam().variable) env["XSCREENSAVER_WINDOW"] = hex.str();
    auto show = StartShow(args, env);
    EXPECT_TRUE(WaitUntil([&] { return ShowsATile(x, host); }, 30s)) << "nothing drawn in the host";
    EXPECT_FALSE(x.FindTopLevel("Running Screen Saver")) << "a window of its own as well";
    show->Signal(SIGTERM);
    EXPECT_TRUE(show->WaitExit(5s).has_value()) << "still running after SIGTERM";
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostConventions,
    testing::Values(HostCase{"variable_alone", true, {}},
                    HostCase{"root_switch_with_variable", true, {"-root"}},
                    HostCase{"long_window_id_switch", false, {"--window-id", "ID"}},
                    HostCase{"short_window_id_switch_in_decimal", true, {"-window-id", "DEC"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ShowTest, HostedShowEndsWhenTheHostWindowGoes) {
    sandbox_.WriteSettings(1, 0, 0);
    Xvfb& x = StartX();
    const XWindow host = x.CreateHostWindow(0, 0, 300, 200);
    std::ostringstream hex;
    hex << "0x" << std::hex << host;
    auto show = StartShow({}, {{"XSCREENSAVER_WINDOW", hex.str()}});
    ASSERT_TRUE(WaitUntil([&] { return ShowsATile(x, host); }, 30s));
    x.DestroyWindow(host);
    EXPECT_TRUE(show->WaitExit(15s).has_value());
}

// --- On top -------------------------------------------------------------------------------------

// Windows mapped over the full-screen show, or raised over it, go beneath it again at once,
// with a window manager (openbox) and without one.
class StaysOnTop : public ShowTest, public testing::WithParamInterface<bool> {};

TEST_P(StaysOnTop, WindowsMappedOrRaisedOverTheShowGoBeneathIt) {
    const bool managed = GetParam();
    if (managed && !WindowManager::Available()) GTEST_SKIP() << "no openbox";
    sandbox_.WriteSettings(1, 0, 4);
    Xvfb& x = StartX();
    std::unique_ptr<WindowManager> wm;
    if (managed) wm = std::make_unique<WindowManager>(x);
    auto show = StartShow();
    ASSERT_TRUE(WaitForShowWindow());
    const XWindow shown = *x.FindTopLevel("Running Screen Saver");
    const auto on_top = [&] {
        const std::vector<XWindow> stack = x.Children(x.root());
        return !stack.empty() && stack.back() == shown;
    };
    ASSERT_TRUE(WaitUntil(on_top, 10s));

    std::vector<XWindow> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(x.CreateHostWindow(20 * i, 20 * i, 300, 200));
        EXPECT_TRUE(WaitUntil(on_top, 2s, 5ms)) << "window " << i << " stays over the show";
    }
    for (XWindow other : others) {
        x.RaiseWindow(other);
        EXPECT_TRUE(WaitUntil(on_top, 2s, 5ms)) << "a raised window stays over the show";
    }
    EXPECT_TRUE(show->Running());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, StaysOnTop, testing::Bool(), [](const auto& param_info) {
    return std::string(param_info.param ? "openbox" : "none");
});

// --- A second start ------------------------------------------------------------------------------

TEST_F(ShowTest, ASecondFullScreenStartEndsAtOnce) {
    sandbox_.WriteSettings(1, 0, 0);
    Xvfb& x = StartX();
    auto first = StartShow();
    ASSERT_TRUE(WaitForShowWindow());
    auto second = StartShow();
    EXPECT_TRUE(second->WaitExit(15s).has_value()) << "the second show runs on";
    EXPECT_TRUE(first->Running());
    EXPECT_EQ(x.TopLevels("Running Screen Saver").size(), 1u);
}

// --- Music ---------------------------------------------------------------------------------------

class MusicSounds : public ShowTest, public testing::WithParamInterface<const char*> {};

// With music on, the show's music comes out of the sound device (SDL's disk driver here).
TEST_P(MusicSounds, Audibly) {
    sandbox_.WriteSettings(1, 1, 0);
    fs::remove_all(sandbox_.music());
    fs::create_directories(sandbox_.music());
    sandbox_.AddFile(kSamples + GetParam(), GetParam());
    const fs::path raw = sandbox_.folder() / "sound.raw";
    Xvfb& x = StartX();
    auto show =
        StartShow({"/s"}, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", raw.string()}});
    ASSERT_TRUE(WaitForShowWindow());
    EXPECT_TRUE(WaitUntil([&] { return LoudestSample(raw) > 1000; }, 30s, 100ms))
        << "loudest sample " << LoudestSample(raw);
    PassTheGuard();
    x.Key("space");
    EXPECT_TRUE(show->WaitExit(15s).has_value());
}

// Without a sound device the show goes on, silent.
TEST_F(ShowTest, WithoutASoundDeviceTheShowGoesOn) {
    sandbox_.WriteSettings(1, 1, 0);
    Xvfb& x = StartX();
    auto show = StartShow({"/s"}, {{"SDL_AUDIODRIVER", "no-such-driver"}});
    ASSERT_TRUE(WaitForShowWindow());
    EXPECT_TRUE(WaitUntil([&] { return FilledCount(Tiles(x.Grab())) >= 2; }, 30s, 40ms));
    EXPECT_TRUE(show->Running());
}

INSTANTIATE_TEST_SUITE_P(Kinds, MusicSounds,
                         testing::Values("little tune.mid", "chimes.wav", "swell.mp3"),
                         [](const auto& param_info) {
                             std::string name = param_info.param;
                             return name.substr(name.rfind('.') + 1);
                         });

}  // namespace
}  // namespace orvak::e2e
