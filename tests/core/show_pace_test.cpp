// The show's pace follows its pictures: the interval after a tick that fills a tile counts from
// the moment the tile's picture is on show or has failed, on the fake backend whose decodes take
// virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show_fixture.h"

namespace orvak {
namespace {

using showtest::kPicturesFolder;
using showtest::PicturePath;
using showtest::ShowRun;

struct Moment {
    std::int64_t ms;
    int ticks;  // ticks of Timer1 so far
    int shown;  // tiles that show a picture
};

int Shown(ShowRun& run) {
    int n = 0;
    for (int i = 0; i < 103; ++i) n += run.Tile(i).picture.empty() ? 0 : 1;
    return n;
}

struct PaceCase {
    const char* label;
    int decode_ms;
    bool fails;
    std::vector<Moment> moments;
    bool never_ends = false;
};

// A 2 x 2 grid at 1 s, every picture taking the same decode.
TEST(ShowPace, TheNextIntervalCountsFromThePicturesArrival) {
    // clang-format off
    const PaceCase cases[] = {
        {"quick pictures: the timeline as without decodes", 0, false,
         {{999, 0, 0}, {1000, 1, 1}, {1999, 1, 1}, {2000, 2, 2}, {4000, 4, 4}, {4999, 4, 4},
          {5000, 5, 0}, {5499, 5, 0}, {5500, 6, 1}}},
        {"half a second each", 500, false,
         {{1000, 1, 0}, {1499, 1, 0}, {1500, 1, 1}, {2499, 1, 1}, {2500, 2, 1}, {3000, 2, 2},
          {6000, 4, 4}, {6999, 4, 4}, {7000, 5, 0}, {7500, 6, 0}, {8000, 6, 1}}},
        {"a slow photo: every tile still shows, the full grid for one interval", 2300, false,
         {{1000, 1, 0}, {3299, 1, 0}, {3300, 1, 1}, {4299, 1, 1}, {4300, 2, 1}, {6600, 2, 2},
          {13200, 4, 4}, {14199, 4, 4}, {14200, 5, 0}, {14700, 6, 0}, {17000, 6, 1}}},
        {"a failing picture: the next interval counts from its failure, later loads refused",
         300, true,
         {{1000, 1, 0}, {1299, 1, 0}, {2299, 1, 0}, {2300, 2, 0}, {3300, 3, 0}, {4300, 4, 0},
          {5300, 5, 0}, {5800, 6, 0}}},
        {"a decode past the deadline fails 10 s after its tick; tried again once it has ended",
         12000, false,
         {{1000, 1, 0}, {10999, 1, 0}, {11999, 1, 0}, {12000, 2, 0}, {13000, 3, 0},
          {22999, 3, 0}, {24000, 4, 0}}},
        {"a load whose end never comes holds the show up 15 s at most", 0, false,
         {{1000, 1, 0}, {15999, 1, 0}, {16000, 2, 0}, {30999, 2, 0}, {31000, 3, 0}}, true},
    };
    // clang-format on
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.label);
        ShowRun run;
        run.Store("1", "0", "0");
        run.p.files.Add(kPicturesFolder, {.name = "a.jpg",
                                          .decode_ms = c.decode_ms,
                                          .decode_fails = c.fails,
                                          .load_never_ends = c.never_ends});
        run.Start();
        for (const Moment& m : c.moments) {
            run.At(m.ms);
            EXPECT_EQ(run.state().TickCount, m.ticks) << "at " << m.ms << " ms";
            EXPECT_EQ(Shown(run), m.shown) << "at " << m.ms << " ms";
        }
        if (c.decode_ms > 10000) {
            // Refused while its first decode still runs (the tick at 12 s), loaded again after.
            const std::string path = PicturePath("a.jpg");
            EXPECT_EQ(run.p.toolkit.picture_log,
                      (std::vector<std::string>{path, "!" + path, path, "!" + path}));
        }
        if (c.fails) {
            // Decoded once; every later tile of it is refused at once and stays black.
            const std::vector<std::string>& log = run.p.toolkit.picture_log;
            ASSERT_GE(log.size(), 2u);
            const std::string path = PicturePath("a.jpg");
            EXPECT_EQ(log[0], path);
            for (std::size_t i = 1; i < log.size(); ++i) {
                EXPECT_EQ(log[i].substr(0, 1), "!") << i;
                EXPECT_EQ(log[i].substr(1), path) << i;
            }
        }
    }
}

// The show counts only the PictureDone of the tile it waits for: one of a tile given up, or
// of no tile, neither hurries it nor makes it wait.
TEST(ShowPace, APictureDoneOfATileNotWaitedForChangesNothing) {
    ShowRun run;
    run.Store("1", "0", "0");
    run.p.files.Add(kPicturesFolder, {.name = "a.jpg", .load_never_ends = true});
    run.Start();
    run.At(1000);
    int given_up = -1;
    for (int i = 0; i < 4; ++i)
        if (run.Tile(i).HasPicture()) given_up = i;
    ASSERT_NE(given_up, -1);
    run.At(16000);
    ASSERT_EQ(run.state().TickCount, 2);
    run.show().Send(Event{.kind = EventKind::PictureDone, .control = "Image1", .index = given_up});
    run.show().Send(Event{.kind = EventKind::PictureDone, .control = "Image1", .index = 102});
    run.At(30999);
    EXPECT_EQ(run.state().TickCount, 2);
    run.At(31000);
    EXPECT_EQ(run.state().TickCount, 3);
}

// While a tile waits for its picture, input is answered at once and the show ends.
TEST(ShowPace, InputEndsTheShowWhileAPictureIsOnItsWay) {
    ShowRun run;
    run.Store("1", "0", "0");
    run.p.files.Add(kPicturesFolder, {.name = "a.jpg", .decode_ms = 2300});
    run.Start();
    run.At(2000);
    ASSERT_TRUE(run.Open());
    run.show().Key();
    EXPECT_FALSE(run.Open());
    run.At(5000);  // the picture of a closed show comes to nobody
    EXPECT_FALSE(run.Open());
}

}  // namespace
}  // namespace orvak
