// Large bit-block transfers of the raster pipeline cut into tiles, so that the engine never
// works on more than the printer's "Division" area at once. Tiles cover the rectangle
// exactly: every column and row but the last is (extent / count) wide, the last takes the
// remainder.
#pragma once

#include <functional>

#include "windows.h"

struct TILEGRID {
  LONG columns;
  LONG rows;
};

// The grid of a `width` × `height` rectangle for tiles of at most `area` dots: from 1 × 1,
// a row is added while a tile is at least as high as it is wide, else a column, until
// (width / columns) × (height / rows) is within the area. An area of 0 counts as 1.
TILEGRID TileGrid(LONG width, LONG height, DWORD area);

// Tile (column, row) of the ordered rectangle `whole` cut by `grid`.
RECTL TileOf(const RECTL& whole, const TILEGRID& grid, LONG column, LONG row);

// Calls `visit` with each tile of the ordered rectangle `whole`, row by row; stops at the
// first visit that returns FALSE and returns FALSE then.
BOOL ForEachTile(const RECTL& whole, const TILEGRID& grid, const std::function<BOOL(const RECTL&)>& visit);

// One stretch as the engine takes it: the destination (mirrored along an axis where its
// edges run backwards) and the well-ordered source rectangle drawn into it.
struct STRETCHPART {
  RECTL destination;
  RECTL source;
};

// The stretch of `source` into `destination` (either may run backwards along an axis;
// both running backwards cancel out) cut into tiles of at most `area` dots. Each tile's
// source is mapped back from its destination edges, rounded to the nearest source pixel:
// s0 + ((d - d0) × source extent + destination extent / 2) / destination extent. An axis
// whose tiles would be thinner than one source pixel is not cut. The parts keep the
// mirroring of the whole. FALSE at the first visit that returns FALSE.
BOOL ForEachStretchTile(const RECTL& destination, const RECTL& source, DWORD area,
                        const std::function<BOOL(const STRETCHPART&)>& visit);
