// The real program on the desktops a user may have besides a bare X display: under a window
// manager (openbox), and in a Wayland session, with XWayland and without X.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <thread>

#include "desktop.h"
#include "harness.h"
#include "keep_failure.h"

namespace orvak::e2e {
namespace {

const QColor kPeach(255, 192, 128);

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class DesktopTest : public testing::Test {
protected:
    void TearDown() override {
        if (HasFailure()) KeepWhatFailed(x_.get(), sandbox_);
    }

    Sandbox sandbox_;
    fs::path work_ = sandbox_.folder() / "ocr";
    std::unique_ptr<Xvfb> x_;
};

// --- Under a window manager ------------------------------------------------------------------

// The settings dialog asks for a frame that only moves, and stays open whatever the window
// manager does to close it (openbox keeps its close button and Alt+F4); the About box has an
// ordinary frame that closes.
TEST_F(DesktopTest, TheSettingsDialogClosesOnlyThroughItsOwnButtons) {
    if (!WindowManager::Available()) GTEST_SKIP() << "no openbox";
    fs::create_directories(work_);
    x_ = std::make_unique<Xvfb>(1280, 1024);
    WindowManager manager(*x_);
    auto program = sandbox_.Start(*x_, {"/c"});
    std::optional<XWindow> dialog;
    ASSERT_TRUE(WaitUntil(
        [&] { return (dialog = FindClient(*x_, "Orvak Screen Saver Options")).has_value(); }, 30s));

    // Motif hints: functions and decorations given; the only function is moving; a border and a
    // title, and no resize handles, menu, minimise or maximise.
    const auto hints = Property32(*x_, *dialog, "_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 3u) << "no Motif hints";
    EXPECT_EQ(hints[0] & 3u, 3u) << "flags";
    EXPECT_EQ(hints[1], 4u) << "functions: move only";
    EXPECT_EQ(hints[2], 2u | 8u) << "decorations: border and title";
    // The window manager offers neither resizing nor maximising.
    ASSERT_TRUE(WaitUntil(
        [&] { return !Property32(*x_, *dialog, "_NET_WM_ALLOWED_ACTIONS").empty(); }, 10s));
    const auto allowed = AtomNames(*x_, Property32(*x_, *dialog, "_NET_WM_ALLOWED_ACTIONS"));
    for (const char* action :
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(Has(allowed, action)) << action;

    // Alt+F4, then the close request itself.
    std::this_thread::sleep_for(300ms);
    Chord(*x_, {"Alt_L", "F4"});
    AskToClose(*x_, *dialog);
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(program->Running());
    EXPECT_TRUE(FindClient(*x_, "Orvak Screen Saver Options")) << "the dialog closed";

    // The About box has an ordinary frame: the window manager's close closes it, and only it.
    const auto about_button = FindButton(x_->Grab(*dialog), kPeach, "About", work_);
    ASSERT_TRUE(about_button);
    ClickAt(*x_, OriginOf(*x_, *dialog) + about_button->center());
    std::optional<XWindow> about;
    ASSERT_TRUE(WaitUntil(
        [&] { return (about = FindClient(*x_, "About Orvak Screen Saver")).has_value(); }, 30s));
    const auto about_hints = Property32(*x_, *about, "_MOTIF_WM_HINTS");
    EXPECT_TRUE(about_hints.empty() || (about_hints[0] & 1u) == 0 || (about_hints[1] & 1u) ||
                (about_hints[1] & 32u))
        << "the About box may be closed";
    AskToClose(*x_, *about);
    EXPECT_TRUE(WaitUntil([&] { return !FindClient(*x_, "About Orvak Screen Saver"); }, 15s));
    EXPECT_TRUE(program->Running());

    // Its own Cancel closes the dialog, and the program ends.
    const auto cancel = FindButton(x_->Grab(*dialog), kPeach, "Cancel", work_);
    ASSERT_TRUE(cancel);
    ClickAt(*x_, OriginOf(*x_, *dialog) + cancel->center());
    EXPECT_EQ(program->WaitExit(15s), std::optional<int>(0));
}

// --- In a Wayland session ------------------------------------------------------------------

class WaylandTest : public DesktopTest {
protected:
    void SetUp() override {
        if (!Compositor::Available())
            GTEST_SKIP() << "no weston with its X backend, or no Qt Wayland";
        // Two screens of a compositor, each a window on an X display the program is not told of.
        x_ = std::make_unique<Xvfb>(1320, 500);
        compositor_ = std::make_unique<Compositor>(*x_, 2, 640, 480);
        const QColor colours[] = {QColor(230, 20, 20), QColor(20, 200, 20), QColor(20, 20, 230),
                                  QColor(230, 230, 20)};
        for (int i = 0; i < 4; ++i)
            sandbox_.AddPicture("colour " + std::to_string(i) + ".jpg", colours[i]);
        sandbox_.AddFile(ORVAK_SAMPLES "/Music/chimes.wav", "chimes.wav");
        sandbox_.WriteSettings(1, 0, 0);
    }
    // The session's environment: the compositor's, and an X display only with `with_x`.
    std::unique_ptr<Process> Start(const std::vector<std::string>& args, bool with_x) {
        auto env = sandbox_.Environment(*x_, compositor_->Environment());
        env["XDG_SESSION_TYPE"] = "wayland";
        env.erase("QT_QPA_PLATFORM");
        if (!with_x) env.erase("DISPLAY");
        std::vector<std::string> argv{sandbox_.program().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<Process>(argv, env, sandbox_.log());
    }
    // Whether a screen shows a picture's colour in a tile.
    bool ShowsTiles(XWindow output) {
        const Screenshot shot = x_->Grab(output);
        for (const QPoint at :
             {QPoint(160, 120), QPoint(480, 120), QPoint(160, 360), QPoint(480, 360)})
            if (!IsBlack(shot.At(at.x(), at.y()))) return true;
        return false;
    }
    // Waits until both screens show the show's tiles.
    bool WaitForTheShow() {
        return WaitUntil(
            [&] {
                const auto& o = compositor_->outputs();
                return ShowsTiles(o[0]) && ShowsTiles(o[1]);
            },
            30s, 100ms);
    }

    std::unique_ptr<Compositor> compositor_;
};

// Without X each screen has a full-screen window of the show, which lies over both screens as
// one window over the X desktop does: a grid of one tile stretches one picture, red on its left
// half and blue on its right, over both, the red filling the left screen to its edges and the
// blue the right one.
TEST_F(WaylandTest, OneTileSpansBothScreens) {
    fs::remove_all(sandbox_.pictures());
    fs::create_directories(sandbox_.pictures());
    QImage halves(64, 24, QImage::Format_RGB32);
    halves.fill(QColor(230, 20, 20));
    for (int y = 0; y < halves.height(); ++y)
        for (int x = 32; x < halves.width(); ++x) halves.setPixelColor(x, y, QColor(20, 20, 230));
    ASSERT_TRUE(halves.save(QString::fromStdString(sandbox_.pictures() / "halves.bmp")));
    sandbox_.WriteSettings(0, 0, 0);
    auto show = Start({"/s"}, false);
    // The picture is smoothed where its halves meet: the points keep 40 pixels off that seam.
    const auto filled = [&](XWindow output, QColor colour, std::initializer_list<int> xs) {
        const Screenshot shot = x_->Grab(output);
        for (const int x : xs)
            for (const int y : {4, 240, 475})
                if (!Near(shot.At(x, y), colour)) return false;
        return true;
    };
    const auto& o = compositor_->outputs();
    EXPECT_TRUE(WaitUntil(
        [&] {
            return filled(o[0], QColor(230, 20, 20), {4, 320, 595}) &&
                   filled(o[1], QColor(20, 20, 230), {45, 320, 635});
        },
        30s, 100ms))
        << "the one tile does not lie over both screens";
    EXPECT_TRUE(show->Running());
}

struct WaylandInput {
    const char* name;
    bool on_the_second_screen;
    std::function<void(Xvfb&, QPoint)> act;
};

void PrintTo(const WaylandInput& c, std::ostream* out) { *out << c.name; }

class WaylandInputEndsTheShow : public WaylandTest,
                                public testing::WithParamInterface<WaylandInput> {};

// Without X the show is full screen on both screens; input on either ends it.
TEST_P(WaylandInputEndsTheShow, OnEveryScreen) {
    auto show = Start({"/s"}, false);
    ASSERT_TRUE(WaitForTheShow()) << "the screens do not both show the tiles";
    const std::size_t screen = GetParam().on_the_second_screen ? 1 : 0;
    const QPoint origin = OriginOf(*x_, compositor_->outputs()[screen]);
    std::this_thread::sleep_for(700ms);  // past the half second in which input is ignored
    // The pointer comes onto the screen (the window under it hears of its entering, not of a
    // movement), then a step of one pixel is recorded.
    x_->MovePointer(origin.x() + 300, origin.y() + 200);
    std::this_thread::sleep_for(200ms);
    x_->MovePointer(origin.x() + 301, origin.y() + 200);
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(show->Running()) << "a one-pixel step ended the show";
    GetParam().act(*x_, origin);
    EXPECT_TRUE(show->WaitExit(15s).has_value()) << GetParam().name << " did not end the show";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, WaylandInputEndsTheShow,
    testing::Values(
        WaylandInput{"key", false, [](Xvfb& x, QPoint) { x.Key("space"); }},
        WaylandInput{"key_over_the_second_screen", true, [](Xvfb& x, QPoint) { x.Key("space"); }},
        WaylandInput{"click_on_the_second_screen", true, [](Xvfb& x, QPoint) { x.Click(1); }},
        WaylandInput{"move_over_the_second_screen", true,
                     [](Xvfb& x, QPoint o) { x.MovePointer(o.x() + 340, o.y() + 200); }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(WaylandTest, WithoutXThePreviewEndsAtOnce) {
    auto preview = Start({"/p", "1234"}, false);
    EXPECT_EQ(preview->WaitExit(15s), std::optional<int>(0));
}

// With XWayland the program runs on X, where its show is a window of the X display.
TEST_F(WaylandTest, WithXWaylandTheShowRunsOnX) {
    auto show = Start({"/s"}, true);
    EXPECT_TRUE(
        WaitUntil([&] { return x_->FindTopLevel("Running Screen Saver").has_value(); }, 30s))
        << "the show did not open on the X display";
    EXPECT_TRUE(show->Running());
}

}  // namespace
}  // namespace orvak::e2e
