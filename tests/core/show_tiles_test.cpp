// The tile order and the tile geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "scripted_random.h"
#include "show/tile_order.h"
#include "startup/random.h"

namespace orvak {
namespace {

// Copies only the k entries the grid uses. The table is longer than a small grid needs, so
// comparing it whole would also compare cells the shuffle never fills. k must not exceed the
// table's length.
std::vector<int> OrderOf(const SubMain& s, int k) {
    return {s.Tiles.Order.begin(), s.Tiles.Order.begin() + k};
}

TEST(ShowTiles, EveryGridGetsAPermutationWithItsColumnsAndRows) {
    ClockSeededRandom random;
    for (int divide = 0; divide <= 9; ++divide) {
        for (double seed : {0.0, 1.5, 43200.125}) {
            random.Reseed(seed);
            SubMain s;
            s.Settings.ScreenDivide = static_cast<std::int16_t>(divide);
            ShuffleTiles(s, random);
            const int n = divide + 1, k = n * n;
            // Sorting and comparing with 0 to k - 1 catches a repeated cell and a missing one
            // alike, whatever order the seed gave.
            std::vector<int> sorted = OrderOf(s, k);
            std::sort(sorted.begin(), sorted.end());
            std::vector<int> cells(static_cast<std::size_t>(k));
            std::iota(cells.begin(), cells.end(), 0);
            EXPECT_EQ(sorted, cells) << n << " x " << n;
            for (int i = 0; i < k; ++i) {
                const auto u = static_cast<std::size_t>(i);
                // Cells are numbered down each column first: in a 3 x 3 grid cell 5 is column 5 /
                // 3 = 1, row 5 % 3 = 2.
                EXPECT_EQ(s.Tiles.Column[u], s.Tiles.Order[u] / n);
                EXPECT_EQ(s.Tiles.Row[u], s.Tiles.Order[u] % n);
            }
        }
    }
}

// The scripted draws pin the exact exchange sequence. With k = 4 a draw of 0.5 picks partner 2,
// and 0.75 picks 3. The second case goes from 0 1 2 3 through 2 1 0 3, then 1 2 0 3, then 1 2 3 0,
// to 1 0 3 2.
TEST(ShuffleTiles, PartnerComesFromTheWholeRangeWithOneDrawPerCell) {
    struct Case {
        std::int16_t divide;
        std::vector<double> draws;
        std::vector<int> order;
        // clang-format off
    } cases[] = {
        // Every partner 0: each step exchanges entry i with entry 0 (a shuffle drawing from i
        // on would leave the order as it was).
        {1, {0.0}, {3, 0, 1, 2}},
        // Partners 2, 0, 3, 1: the second step reaches back below itself.
        {1, {0.5, 0.0, 0.75, 0.25}, {1, 0, 3, 2}},
        {0, {0.7}, {0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        fake::ScriptedRandom random(c.draws);
        SubMain s;
        s.Settings.ScreenDivide = c.divide;
        ShuffleTiles(s, random);
        const int k = (c.divide + 1) * (c.divide + 1);
        EXPECT_EQ(OrderOf(s, k), c.order) << c.draws.front();
        // Even the single cell of a 1 x 1 grid costs a draw, and the shuffle leaves seeding to its
        // caller.
        EXPECT_EQ(random.draws, k);
        EXPECT_EQ(random.reseeds, 0);
    }
}

TEST(ShuffleTiles, LeavesEntriesPastTheGridAndUnknownGridsAlone) {
    SubMain s;
    // No cell, column or row number is negative, so a -7 that survives shows an entry that was not
    // written.
    for (auto* table : {&s.Tiles.Order, &s.Tiles.Column, &s.Tiles.Row}) table->fill(-7);
    s.Settings.ScreenDivide = 9;
    ClockSeededRandom random;
    ShuffleTiles(s, random);
    // Setting 9 means 10 x 10, which fills entries 0 to 99; 100 is the first one past the grid.
    for (std::size_t i = 100; i < 103; ++i) {
        EXPECT_EQ(s.Tiles.Order[i], -7);
        EXPECT_EQ(s.Tiles.Column[i], -7);
        EXPECT_EQ(s.Tiles.Row[i], -7);
    }
    // Taken after a valid shuffle, so the refused settings must preserve a real order and not just
    // the fill value.
    const TileOrder before = s.Tiles;
    for (std::int16_t divide : {std::int16_t{10}, std::int16_t{-1}, std::int16_t{500}}) {
        fake::ScriptedRandom counted;
        s.Settings.ScreenDivide = divide;
        ShuffleTiles(s, counted);
        EXPECT_EQ(s.Tiles.Order, before.Order) << divide;
        EXPECT_EQ(s.Tiles.Column, before.Column) << divide;
        EXPECT_EQ(s.Tiles.Row, before.Row) << divide;
        EXPECT_EQ(counted.draws, 0) << divide;
    }
}

TEST(ShowTiles, TileRectangleFollowsTheClientSizeUnrounded) {
    SubMain s;
    s.Settings.ScreenDivide = 2;  // 3 x 3
    s.Tiles.Order[4] = 5;
    s.Tiles.Column[4] = 1;
    s.Tiles.Row[4] = 2;
    ComputeTileSize(s, 1024, 768);
    EXPECT_DOUBLE_EQ(s.TileWidth, 1024.0 / 3);
    EXPECT_DOUBLE_EQ(s.TileHeight, 256.0);
    const TileRect r = TileRectOf(s, 4);
    // The expected value is worked out in double and narrowed once, so a position rounded to whole
    // pixels (341) would fail.
    EXPECT_EQ(r.left, static_cast<float>(1024.0 / 3));
    EXPECT_EQ(r.top, 512.0f);
    EXPECT_EQ(r.width, static_cast<float>(1024.0 / 3));
    EXPECT_EQ(r.height, 256.0f);

    // One tile covers the whole client area.
    s.Settings.ScreenDivide = 0;
    ComputeTileSize(s, 152, 112);
    s.Tiles.Column[0] = s.Tiles.Row[0] = 0;
    const TileRect whole = TileRectOf(s, 0);
    EXPECT_EQ(whole.left, 0.0f);
    EXPECT_EQ(whole.width, 152.0f);
    EXPECT_EQ(whole.height, 112.0f);
}

TEST(ShowTiles, ClientSizeIsReadInSinglePrecisionThenDividedInDouble) {
    SubMain s;
    s.Settings.ScreenDivide = 2;
    // 2^24 + 1 is the first whole number a float cannot hold. A float quotient would give
    // 5592405.5 where the double gives 5592405.33, so the exact comparison tells the two apart.
    ComputeTileSize(s, 16777217.0, 3.0);  // not a float: reads as 16777216
    EXPECT_EQ(s.TileWidth, 16777216.0 / 3.0);
    EXPECT_EQ(s.TileHeight, 1.0);
}

TEST(ShowTiles, NoGridMeansNoTileSize) {
    SubMain s;
    // Arbitrary sizes that must survive: a setting just outside 0 to 9 keeps the old size and does
    // not zero it.
    s.TileWidth = 11;
    s.TileHeight = 22;
    for (std::int16_t divide : {std::int16_t{-1}, std::int16_t{10}}) {
        s.Settings.ScreenDivide = divide;
        ComputeTileSize(s, 1024, 768);
        EXPECT_EQ(s.TileWidth, 11);
        EXPECT_EQ(s.TileHeight, 22);
    }
}

}  // namespace
}  // namespace orvak
