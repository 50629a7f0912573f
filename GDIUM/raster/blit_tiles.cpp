#include "raster/blit_tiles.h"

#include <algorithm>

namespace {

// Edge `index` of an extent cut into `count` parts; the last part takes the remainder.
LONG CutEdge(LONG low, LONG extent, LONG count, LONG index) {
  if (index >= count) return low + extent;
  return static_cast<LONG>(low + LONGLONG{index} * (extent / count));
}

// One axis of a stretch: the ordered destination and source edges, and whether the
// source runs against the destination.
struct StretchAxis {
  LONG d0, d1;
  LONG s0, s1;
  bool mirrored;

  StretchAxis(LONG destinationLow, LONG destinationHigh, LONG sourceLow, LONG sourceHigh)
      : d0(std::min(destinationLow, destinationHigh)),
        d1(std::max(destinationLow, destinationHigh)),
        s0(std::min(sourceLow, sourceHigh)),
        s1(std::max(sourceLow, sourceHigh)),
        mirrored((destinationLow > destinationHigh) != (sourceLow > sourceHigh)) {}

  LONG DestinationExtent() const { return d1 - d0; }
  LONG SourceExtent() const { return s1 - s0; }

  // The source offset of destination offset `offset`, to the nearest pixel.
  LONG MapOffset(LONG offset) const {
    const LONGLONG dw = DestinationExtent(), sw = SourceExtent();
    return static_cast<LONG>((offset * sw + dw / 2) / dw);
  }

  // Fewer parts when a part would be thinner than one source pixel.
  LONG UsableCount(LONG count) const {
    const LONGLONG part = DestinationExtent() / count;
    return part * SourceExtent() < DestinationExtent() ? 1 : count;
  }

  // The destination edges (backwards when mirrored) and source edges of the part [t0, t1).
  void Part(LONG t0, LONG t1, LONG& destinationLow, LONG& destinationHigh, LONG& sourceLow, LONG& sourceHigh) const {
    destinationLow = mirrored ? t1 : t0;
    destinationHigh = mirrored ? t0 : t1;
    sourceLow = s0 + (mirrored ? MapOffset(d1 - t1) : MapOffset(t0 - d0));
    sourceHigh = s0 + (mirrored ? MapOffset(d1 - t0) : MapOffset(t1 - d0));
  }
};

}  // namespace

TILEGRID TileGrid(LONG width, LONG height, DWORD area) {
  const LONGLONG limit = area == 0 ? 1 : area;
  TILEGRID grid{1, 1};
  if (width <= 0 || height <= 0) return grid;
  for (;;) {
    const LONGLONG across = width / grid.columns, down = height / grid.rows;
    if (across * down <= limit) return grid;
    if (down >= across) ++grid.rows;
    else ++grid.columns;
  }
}

RECTL TileOf(const RECTL& whole, const TILEGRID& grid, LONG column, LONG row) {
  const LONG width = whole.right - whole.left, height = whole.bottom - whole.top;
  return RECTL{CutEdge(whole.left, width, grid.columns, column), CutEdge(whole.top, height, grid.rows, row),
               CutEdge(whole.left, width, grid.columns, column + 1), CutEdge(whole.top, height, grid.rows, row + 1)};
}

BOOL ForEachTile(const RECTL& whole, const TILEGRID& grid, const std::function<BOOL(const RECTL&)>& visit) {
  for (LONG row = 0; row < grid.rows; ++row)
    for (LONG column = 0; column < grid.columns; ++column)
      if (!visit(TileOf(whole, grid, column, row))) return FALSE;
  return TRUE;
}

BOOL ForEachStretchTile(const RECTL& destination, const RECTL& source, DWORD area,
                        const std::function<BOOL(const STRETCHPART&)>& visit) {
  const StretchAxis x(destination.left, destination.right, source.left, source.right);
  const StretchAxis y(destination.top, destination.bottom, source.top, source.bottom);
  if (x.DestinationExtent() == 0 || y.DestinationExtent() == 0 || x.SourceExtent() == 0 || y.SourceExtent() == 0)
    return visit(STRETCHPART{destination, source});
  TILEGRID grid = TileGrid(x.DestinationExtent(), y.DestinationExtent(), area);
  grid.columns = x.UsableCount(grid.columns);
  grid.rows = y.UsableCount(grid.rows);
  const RECTL ordered{x.d0, y.d0, x.d1, y.d1};
  return ForEachTile(ordered, grid, [&](const RECTL& tile) -> BOOL {
    STRETCHPART part{};
    x.Part(tile.left, tile.right, part.destination.left, part.destination.right, part.source.left, part.source.right);
    y.Part(tile.top, tile.bottom, part.destination.top, part.destination.bottom, part.source.top, part.source.bottom);
    return visit(part);
  });
}
