// The show's sequencing: load handling, the placement, the tick's timeline, passes and grids.
#include <gtest/gtest.h>

#include <cstdio>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "show/tile_order.h"
#include "show_fixture.h"

namespace orvak {
namespace {

using showtest::PicturePath;
using showtest::ShowRun;

struct Moment {
    std::int64_t ms;
    int filled;
};

void ExpectTimeline(ShowRun& run, const std::vector<Moment>& moments) {
    for (const Moment& m : moments) {
        run.At(m.ms);
        EXPECT_EQ(run.Filled(), m.filled) << "at " << m.ms << " ms";
    }
}

TEST(ShowSequencer, TwoByTwoAtOneSecondFillsClearsAndStartsAgain) {
    ShowRun run;
    run.Store("1", "0", "0");
    run.Pictures({"a.jpg", "b.jpg"});
    run.Start();
    // clang-format off
    ExpectTimeline(run, {{999, 0},   {1000, 1},  {1999, 1},  {2000, 2},  {3000, 3},  {4000, 4},
                         {4999, 4},  {5000, 0},  {5499, 0},  {5500, 1},  {6500, 2},  {7500, 3},
                         {8500, 4},  {9499, 4},  {9500, 0},  {9999, 0},  {10000, 1}});
    // clang-format on
    // The grid's tiles stay shown while black; the rest of the images are never shown.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(run.Tile(i).Visible()) << i;
    EXPECT_FALSE(run.Tile(4).Visible());
}

TEST(ShowSequencer, OneByOneAtFiveSecondsShowsAnotherPictureAfterTheBlackPause) {
    ShowRun run;
    run.Store("0", "0", "4");
    run.Pictures({"a.jpg", "b.jpg", "c.jpg"});
    // Draws: shuffle, first pick (b), first tick's own pick (unused), shuffle, second pick (c).
    run.Start(std::vector<double>{0.0, 0.5, 0.0, 0.0, 0.9});
    // clang-format off
    ExpectTimeline(run, {{4999, 0}, {5000, 1}, {9999, 1}, {10000, 0}, {10499, 0}, {10500, 1},
                         {15499, 1}, {15500, 0}, {16000, 1}});
    // clang-format on
    run.At(10500);
    fake::FakeImage& tile = run.Tile(0);
    EXPECT_EQ(tile.left, 0);
    EXPECT_EQ(tile.top, 0);
    EXPECT_EQ(tile.width, 1024);
    EXPECT_EQ(tile.height, 768);
    const std::vector<std::string> shown(run.p.toolkit.picture_log.begin(),
                                         run.p.toolkit.picture_log.begin() + 2);
    EXPECT_EQ(shown, (std::vector<std::string>{PicturePath("b.jpg"), PicturePath("c.jpg")}));
}

TEST(ShowSequencer, FirstTileShowsTheLoadsPickAndLaterTilesTheirOwn) {
    ShowRun run;
    run.Store("1");
    run.Pictures({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    // Four shuffle draws, FirstPick 0.5 (c), then the ticks' own picks: 0.0 (a, not shown on
    // the first tick), 0.99 (d), 0.3 (b).
    run.Start(std::vector<double>{0, 0, 0, 0, 0.5, 0.0, 0.99, 0.3});
    run.At(3000);
    EXPECT_EQ(run.Tile(0).picture, PicturePath("c.jpg"));
    EXPECT_EQ(run.Tile(1).picture, PicturePath("d.jpg"));
    EXPECT_EQ(run.Tile(2).picture, PicturePath("b.jpg"));
    EXPECT_EQ(run.state().FirstPick, 2);
}

TEST(ShowSequencer, GeneratorOfZerosOrdersATwoByTwoGrid3012) {
    ShowRun run;
    run.Store("1");
    run.Pictures({"a.jpg"});
    run.Start();
    const TileOrder& t = run.state().Tiles;
    EXPECT_EQ(std::vector<int>(t.Order.begin(), t.Order.begin() + 4),
              (std::vector<int>{3, 0, 1, 2}));
    // Cells run down the columns: cell 3 is column 1, row 1.
    run.At(4000);
    const std::pair<double, double> places[] = {{512, 384}, {0, 0}, {0, 384}, {512, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(run.Tile(i).left, places[i].first) << i;
        EXPECT_EQ(run.Tile(i).top, places[i].second) << i;
        EXPECT_EQ(run.Tile(i).width, 512);
        EXPECT_EQ(run.Tile(i).height, 384);
    }
}

TEST(ShowSequencer, RandomGridIsOneToNineAndNeverReachesTheStore) {
    struct Case {
        const char* stored;  // nullptr: nothing stored, the default is Random
        double draw;
        int divide;
    } cases[] = {{"10", 0.0, 0}, {"10", 0.5, 4}, {"10", 0.9999, 8}, {nullptr, 0.9999, 8}};
    for (const Case& c : cases) {
        ShowRun run;
        run.Store(c.stored);
        run.Pictures({"a.jpg"});
        run.Start(std::vector<double>{c.draw, 0.0});
        EXPECT_EQ(run.state().Settings.ScreenDivide, c.divide) << c.draw;
        EXPECT_EQ(run.p.settings.writes, 0);
        EXPECT_EQ(run.p.settings.Get(showtest::kApp, "Settings", "Screen_Divide"),
                  c.stored ? std::optional<std::string>(c.stored) : std::nullopt);
    }
    // The program's own generator, from many start times: never 10 x 10.
    for (int start = 0; start < 300; ++start) {
        ShowRun run;
        run.p.clock.start_seconds = start * 287.3;
        run.Start(std::nullopt);
        const int divide = run.state().Settings.ScreenDivide;
        EXPECT_GE(divide, 0);
        EXPECT_LE(divide, 8) << "start " << start;
    }
}

TEST(ShowSequencer, SettingsTheShowCannotUseFallBackToTheStoreDefaults) {
    struct Case {
        const char *grid, *music, *time;
        int divide;  // -1: Random, picked by the draw 0.5 (4)
        int music_value;
        int interval;
        // clang-format off
    } cases[] = {
        {"12", "0", "2", -1, 0, 3000},    // no such grid
        {"-1", "0", "2", -1, 0, 3000},
        {"3", "0", "7", 3, 0, 1000},      // no such pace
        {"3", "0", "-1", 3, 0, 1000},     // would stop the timer
        {"3", "x", "4", 3, 1, 1000},      // a failed read: music and pace take the defaults
        {"grid", "0", "4", -1, 1, 1000},  // fails at once: everything from the defaults
        {"3", "0", "", 3, 0, 1000},       // an empty text is no number either
    };
    // clang-format on
    for (const Case& c : cases) {
        ShowRun run;
        run.Store(c.grid, c.music, c.time);
        run.Pictures({"a.jpg"});
        run.Start(std::vector<double>{0.5});
        const int divide = c.divide < 0 ? 4 : c.divide;
        const std::string label = std::string(c.grid) + "/" + c.music + "/" + c.time;
        EXPECT_EQ(run.state().Settings.ScreenDivide, divide) << label;
        EXPECT_EQ(run.state().Settings.Music, c.music_value) << label;
        EXPECT_EQ(run.show().Tmr("Timer1").interval, c.interval) << label;
        EXPECT_EQ(run.p.settings.writes, 0) << label;
        // A whole pass and its clearing at the fallen-back pace, within the grid's images.
        const int k = (divide + 1) * (divide + 1);
        run.At(static_cast<std::int64_t>(k) * c.interval);
        EXPECT_EQ(run.Filled(), k) << label;
        run.At(static_cast<std::int64_t>(k + 1) * c.interval);
        EXPECT_EQ(run.Filled(), 0) << label;
        EXPECT_EQ(run.state().TileIndex, 0) << label;
    }
}

TEST(ShowSequencer, EmptyPictureFolderShowsTheMessageAndDrawsNothing) {
    ShowRun run;
    run.Store("2", "0", "1");
    run.Music({"song.mp3"});
    run.Start();
    fake::FakeForm& show = run.show();
    fake::FakeLabel& message = show.Lbl("Label2");
    EXPECT_TRUE(message.visible);
    EXPECT_EQ(message.text,
              "No Picture files present in the directory C:\\Saver\\orvak\\pictures !!!");
    const ControlSpec* spec = show.SpecOf("Label2");
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->left / 15, 80);
    EXPECT_EQ(spec->top / 15, 408);
    EXPECT_EQ(spec->fore, (Color{255, 255, 0}));
    EXPECT_EQ(spec->font.points, 13.5);
    EXPECT_EQ(show.spec.back, (Color{0, 0, 0}));
    EXPECT_FALSE(show.Lbl("Label3").visible) << "music was found";

    run.At(20000);
    EXPECT_TRUE(run.p.toolkit.picture_log.empty());
    for (int i = 0; i < 103; ++i) EXPECT_FALSE(run.Tile(i).Visible()) << i;
    EXPECT_EQ(show.Tmr("Timer1").interval, 2000) << "the pace is left as loaded";
    EXPECT_EQ(run.state().TickCount, 10) << "ticks go on at the pace";
}

// The show keeps the same names as the dialog counts: many other files before the pictures in
// name order do not hide them.
TEST(ShowSequencer, FindsThePicturesBehindManyOtherFiles) {
    ShowRun run;
    run.Store("0", "0");
    std::vector<std::string> names;
    char name[32];
    for (int i = 0; i < 1200; ++i) {
        std::snprintf(name, sizeof name, "a%04d.txt", i);
        names.push_back(name);
    }
    for (int i = 0; i < 300; ++i) {
        std::snprintf(name, sizeof name, "p%04d.jpg", i);
        names.push_back(name);
    }
    run.Pictures(names);
    run.Start();
    EXPECT_FALSE(run.show().Lbl("Label2").visible);
    EXPECT_EQ(run.show().List("List1").Count(), 300);
    run.At(1000);
    EXPECT_EQ(run.Filled(), 1);
}

// Where case matters the message names the folder as it is read, capital P and all.
TEST(ShowSequencer, NoPicturesMessageNamesTheFolderReadWhereCaseMatters) {
    ShowRun run;
    run.p.facts.case_sensitive = true;
    run.p.facts.media = MediaFolders{"/home/ann/Pictures/Orvak", "/home/ann/Music/Orvak"};
    run.Start();
    EXPECT_EQ(run.show().Lbl("Label2").text,
              "No Picture files present in the directory /home/ann/Pictures/Orvak !!!");
    EXPECT_EQ(run.show().Lbl("Label3").text,
              "No sound files present in the directory /home/ann/Music/Orvak !!!");
}

TEST(ShowSequencer, EmptyMusicFolderShowsItsMessageBesideThePictures) {
    ShowRun run;
    run.Store("0", "1");
    run.Pictures({"a.jpg"});
    run.Start();
    EXPECT_TRUE(run.show().Lbl("Label3").visible);
    EXPECT_EQ(run.show().Lbl("Label3").text,
              "No sound files present in the directory C:\\Saver\\orvak\\Music !!!");
    EXPECT_FALSE(run.show().Lbl("Label2").visible);
    run.At(1000);
    EXPECT_EQ(run.Filled(), 1);
}

TEST(ShowSequencer, AFailingLoadStepIsSkippedAndTheRestOfTheLoadRuns) {
    struct Case {
        const char* label;
        const char* failing_folder;
        bool pictures_found, music_plays;
        // clang-format off
    } cases[] = {
        {"pictures", showtest::kPicturesFolder, false, true},
        {"music", showtest::kMusicFolder, true, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        ShowRun run;
        run.Store("1", "1");
        run.Pictures({"a.jpg"});
        run.Music({"one.mp3"});
        run.p.toolkit.listing_throws.insert(c.failing_folder);
        run.Start();
        EXPECT_TRUE(run.Open()) << c.label;
        EXPECT_EQ(run.show().Lbl("Label2").visible, !c.pictures_found) << c.label;
        EXPECT_EQ(run.show().Lbl("Label3").visible, !c.music_plays) << c.label;
        EXPECT_EQ(run.Player().opened.size(), c.music_plays ? 1u : 0u) << c.label;
        EXPECT_EQ(
            std::vector<int>(run.state().Tiles.Order.begin(), run.state().Tiles.Order.begin() + 4),
            (std::vector<int>{3, 0, 1, 2}))
            << c.label << ": the order is built all the same";
        run.At(1000);
        EXPECT_EQ(run.Filled(), c.pictures_found ? 1 : 0) << c.label;
    }
}

TEST(ShowSequencer, TenByTenPassesFillEveryCellOnceAndNeverTheSpareImages) {
    ShowRun run;
    run.Store("9");
    std::vector<std::string> names;
    for (char c = 'a'; c <= 'z'; ++c) names.push_back(std::string(1, c) + ".jpg");
    run.Pictures(names);
    run.Start(std::nullopt);
    std::set<std::vector<std::pair<double, double>>> orders;
    for (int pass = 0; pass < 3; ++pass) {
        const std::int64_t full = pass * 100500 + 100000;  // a pass is 100 s and 500 ms of black
        run.At(full);
        EXPECT_EQ(run.Filled(), 100) << "pass " << pass;
        std::set<std::pair<double, double>> cells;
        std::vector<std::pair<double, double>> order;
        for (int i = 0; i < 100; ++i) {
            cells.insert({run.Tile(i).left, run.Tile(i).top});
            order.push_back({run.Tile(i).left, run.Tile(i).top});
        }
        EXPECT_EQ(cells.size(), 100u) << "pass " << pass;
        orders.insert(order);
        for (int i = 100; i < 103; ++i) {
            EXPECT_FALSE(run.Tile(i).HasPicture()) << i;
            EXPECT_FALSE(run.Tile(i).Visible()) << i;
        }
        run.At(full + 1000);
        EXPECT_EQ(run.Filled(), 0);
    }
    EXPECT_GT(orders.size(), 1u) << "a new order for each pass";
}

TEST(ShowSequencer, APictureThatCannotBeLoadedLeavesItsTileBlack) {
    ShowRun run;
    run.Store("1");
    run.Pictures({"a.jpg", "b.jpg"});
    run.p.files.Add(showtest::kPicturesFolder, {.name = "c.jpg", .damaged = true});
    // FirstPick a; then b, c (damaged), a (gone by then).
    run.Start(std::vector<double>{0, 0, 0, 0, 0.0, 0.0, 0.5, 0.9, 0.0});
    run.At(1000);
    run.p.files.Remove(showtest::kPicturesFolder, "a.jpg");
    run.At(4000);
    EXPECT_TRUE(run.Tile(0).HasPicture());
    EXPECT_EQ(run.Tile(1).picture, PicturePath("b.jpg"));
    EXPECT_FALSE(run.Tile(2).HasPicture());
    EXPECT_FALSE(run.Tile(3).HasPicture());
    EXPECT_TRUE(run.Tile(2).Visible()) << "black, where the picture would be";
    EXPECT_TRUE(run.p.desktop.messages.empty());
    run.At(5500);
    EXPECT_EQ(run.show().Tmr("Timer1").interval, 1000) << "the show goes on at its pace";
    EXPECT_TRUE(run.Open());
}

TEST(ShowSequencer, TileGeometryComesFromThePlacementAndTheFirstTick) {
    ShowRun run;
    run.Store("1");
    run.Pictures({"a.jpg"});
    run.p.desktop.monitors = 2;
    run.p.desktop.virtual_screen = {-1280, 0, 2560, 1024};
    run.Start();
    // Load measures the window as created.
    EXPECT_EQ(run.state().TileWidth, 512);
    EXPECT_EQ(run.state().TileHeight, 384);
    // The placement measures it once shown over both monitors and places the first tile
    // (order 3, 0, 1, 2: cell 3 is column 1, row 1).
    run.At(10);
    EXPECT_EQ(run.state().TileWidth, 1280);
    EXPECT_EQ(run.state().TileHeight, 512);
    EXPECT_EQ(run.Tile(0).left, 1280);
    EXPECT_EQ(run.Tile(0).top, 512);
    EXPECT_EQ(run.show().Tmr("Timer2").interval, 0) << "the placement runs once";
    // The window changes size before the first tick: the tiles follow, once.
    run.show().SetOuterBounds({0, 0, 2000, 1000});
    run.At(1000);
    // The first tile is placed by the size the placement measured, then the size is measured
    // anew for every tile's width and height.
    EXPECT_EQ(run.Tile(0).left, 1280);
    EXPECT_EQ(run.Tile(0).top, 512);
    for (int i : {0, 57, 102}) {
        EXPECT_EQ(run.Tile(i).width, 1000) << i;
        EXPECT_EQ(run.Tile(i).height, 500) << i;
    }
    run.show().SetOuterBounds({0, 0, 800, 600});
    run.At(4000);
    EXPECT_EQ(run.Tile(2).top, 500);    // cell 1: column 0, row 1
    EXPECT_EQ(run.Tile(3).left, 1000);  // cell 2: column 1, row 0
    EXPECT_EQ(run.Tile(2).width, 1000);
    EXPECT_EQ(run.state().TileWidth, 1000) << "never measured again after the first tick";
}

TEST(ShowSequencer, PreviewTilesAreSizedFromThePreviewWindow) {
    ShowRun run;
    run.p.facts.command_line = "/p 4321";
    run.p.desktop.host_windows[4321] = {0, 0, 152, 112};
    run.Store("1");
    run.Pictures({"a.jpg"});
    run.Start();
    run.At(2000);
    EXPECT_EQ(run.Filled(), 2);
    EXPECT_EQ(run.Tile(1).width, 76);
    EXPECT_EQ(run.Tile(1).height, 56);
    EXPECT_EQ(run.Tile(0).loaded_width, 76) << "decoded at the tile's size";
}

TEST(ShowSequencer, GeneratorIsReseededFromTheClockAtLoadAndEveryTick) {
    ShowRun run;
    run.p.clock.start_seconds = 3600;
    run.Store("10");  // Random: one more re-seed before the grid is picked
    run.Pictures({"a.jpg"});
    run.Start();
    run.At(1000);
    run.At(2000);
    EXPECT_EQ(run.random->reseed_times, (std::vector<double>{3600, 3600, 3600, 3601, 3602}));
}

TEST(ShowSequencer, TickCountStopsAtItsLimitAndTheShowGoesOn) {
    ShowRun run;
    run.Store("0", "1");
    run.Pictures({"a.jpg"});
    run.Music({"song.mp3"});
    run.Start();
    run.At(1000);
    run.state().TickCount = 32766;
    run.Player().state = 0;
    run.At(3000);
    EXPECT_EQ(run.state().TickCount, 32767);
    ASSERT_EQ(run.Player().opened.size(), 2u);
    run.Player().state = 0;
    run.At(4000);
    EXPECT_EQ(run.Player().opened.size(), 3u) << "the count still reads above 0";
}

// Between two ticks nothing counts down but the tick, and, until the first placement, the
// placement timer: whatever the grid, the pace, the music, and through the black between passes.
TEST(ShowSequencer, NoTimerButTheTickRunsBetweenTicks) {
    struct Case {
        const char* grid;
        const char* music;
        const char* time;
        bool pictures;
    };
    for (const Case& c :
         {Case{"0", "0", "4", true}, Case{"9", "0", "4", true}, Case{"0", "1", "0", true},
          Case{"1", "1", "0", true}, Case{"0", "1", "2", false}}) {
        SCOPED_TRACE(std::string(c.grid) + " " + c.music + " " + c.time);
        ShowRun run;
        run.Store(c.grid, c.music, c.time);
        if (c.pictures) run.Pictures({"a.jpg", "b.jpg"});
        run.Music({"song.mp3"});
        run.Start();
        EXPECT_EQ(run.p.toolkit.ArmedTimers(),
                  (std::vector<std::string>{"FormDisplay.Timer1", "FormDisplay.Timer2"}));
        for (std::int64_t ms = 10; ms <= 12000; ms += 50) {
            run.At(ms);
            if (ms == 4010) run.Player().state = 0;  // the song ends; the next tick starts another
            ASSERT_EQ(run.p.toolkit.ArmedTimers(), (std::vector<std::string>{"FormDisplay.Timer1"}))
                << "at " << ms << " ms";
        }
        if (std::string(c.music) == "1") {
            EXPECT_GE(run.Player().opened.size(), 2u);
        }
    }
}

}  // namespace
}  // namespace orvak
