/*
 * Fills the tile order and tile size that the shared state holds for the chosen grid, and turns a
 * step of the pass into a rectangle from them. Both must have been computed for the same grid
 * choice before a rectangle is asked for.
 */
#include "show/tile_order.h"

#include <cstddef>
#include <utility>

namespace orvak {

namespace {

// A size read as a single-precision number. The conversion goes through a volatile: g++ 12 at
// -O2 vectorises the two divisions below and drops a plain (double)(float) round trip.
double ReadAsSingle(double value) {
    volatile float single = static_cast<float>(value);
    return single;
}

}  // namespace

int GridSize(int screen_divide) {
    return screen_divide >= 0 && screen_divide <= 9 ? screen_divide + 1 : 0;
}

void ShuffleTiles(SubMain& state, RandomSource& random) {
    const int n = GridSize(state.Settings.ScreenDivide);
    if (n == 0) return;
    const auto k = static_cast<std::size_t>(n * n);
    auto& t = state.Tiles;
    // Starting again from 0 .. K-1 makes the result depend on the draws alone; the swaps keep each
    // cell in it exactly once.
    for (std::size_t i = 0; i < k; ++i) t.Order[i] = static_cast<int>(i);
    for (std::size_t i = 0; i < k; ++i) {
        const auto j = static_cast<std::size_t>(PickIndex(random.Next(), static_cast<int>(k)));
        std::swap(t.Order[i], t.Order[j]);
    }
    // Cells are numbered down the columns: on a 3 x 3 grid, cell 5 is column 1, row 2.
    for (std::size_t i = 0; i < k; ++i) {
        t.Column[i] = t.Order[i] / n;
        t.Row[i] = t.Order[i] % n;
    }
}

void ComputeTileSize(SubMain& state, double client_width, double client_height) {
    const int n = GridSize(state.Settings.ScreenDivide);
    if (n == 0) return;
    state.TileWidth = ReadAsSingle(client_width) / n;
    state.TileHeight = ReadAsSingle(client_height) / n;
}

TileRect TileRectOf(const SubMain& state, int step) {
    // The limit is kTileSlots, not the current grid's K, so later steps use entries the shuffle
    // left alone.
    if (step < 0 || step >= kTileSlots) return {};
    const auto i = static_cast<std::size_t>(step);
    return TileRect{
        .left = static_cast<float>(state.TileWidth * state.Tiles.Column[i]),
        .top = static_cast<float>(state.TileHeight * state.Tiles.Row[i]),
        .width = static_cast<float>(state.TileWidth),
        .height = static_cast<float>(state.TileHeight),
    };
}

}  // namespace orvak
