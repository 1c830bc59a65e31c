// The tile grid: the shuffled order in which a pass fills the cells, and where a tile lies.
#pragma once

#include "startup/random.h"
#include "startup/sub_main.h"

namespace orvak {

// The grid size N for a grid choice 0..9 (1 x 1 .. 10 x 10); 0 for any other value, which has
// no grid.
int GridSize(int screen_divide);

// A new order for the grid of state.Settings.ScreenDivide: cells 0 .. K-1 (K = N x N), each
// step exchanging entry i with an entry drawn from the whole range 0 .. K-1, then Column and
// Row of every entry. Draws exactly K values and does not re-seed. Entries from K on are left
// alone; a grid choice outside 0..9 changes nothing and draws nothing.
void ShuffleTiles(SubMain& state, RandomSource& random);

// TileWidth and TileHeight from a client size in pixels, read in single precision and divided
// by N in double precision. Nothing changes for a grid choice outside 0..9.
void ComputeTileSize(SubMain& state, double client_width, double client_height);

struct TileRect {
    float left = 0, top = 0, width = 0, height = 0;
};

// The rectangle of step `step` of the pass: TileWidth x Column, TileHeight x Row, formed in
// double precision and given in single precision.
TileRect TileRectOf(const SubMain& state, int step);

}  // namespace orvak
