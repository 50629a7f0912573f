// Large blits cut into tiles for the engine: the grid rule, tiles that cover the rectangle
// exactly (the last column and row take the remainder), and stretches whose tiles each get
// the part of the source that maps onto them, mirrored like the whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "raster/blit_tiles.h"

namespace {

TEST(BlitTilesTest, TheGridGrowsAlongTheLongerSideUntilATileFitsTheArea) {
  struct Case {
    LONG width, height;
    DWORD area;
    TILEGRID expected;
  };
  const Case cases[] = {
      {100, 100, 10000, {1, 1}},   // exactly the area
      {100, 101, 10000, {1, 2}},   // a tile as high as wide: a row first
      {400, 100, 10000, {4, 1}},   // wide: columns
      {1000, 3, 100, {30, 1}},     // 33 × 3 fits
      {512, 512, 0x10000, {2, 2}},
      {3000, 2000, 0x10000, {12, 8}},
      {7, 5, 0, {4, 3}},           // an area of 0 counts as 1: tiles of 1 × 1 dot, the last
                                   // column and row taking the remainder
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const TILEGRID grid = TileGrid(c.width, c.height, c.area);
    EXPECT_EQ(grid.columns, c.expected.columns) << "row " << i;
    EXPECT_EQ(grid.rows, c.expected.rows) << "row " << i;
    EXPECT_LE(LONGLONG{c.width / grid.columns} * (c.height / grid.rows), c.area == 0 ? 1 : LONGLONG{c.area})
        << "row " << i;
  }
}

// Every pixel of `whole` lies in exactly one tile.
void ExpectExactCover(const RECTL& whole, const std::vector<RECTL>& tiles, const char* what) {
  std::vector<int> hits(static_cast<size_t>((whole.right - whole.left) * (whole.bottom - whole.top)), 0);
  for (const RECTL& tile : tiles) {
    ASSERT_LT(tile.left, tile.right) << what;
    ASSERT_LT(tile.top, tile.bottom) << what;
    for (LONG y = tile.top; y < tile.bottom; ++y)
      for (LONG x = tile.left; x < tile.right; ++x) {
        ASSERT_TRUE(x >= whole.left && x < whole.right && y >= whole.top && y < whole.bottom) << what;
        ++hits[static_cast<size_t>((y - whole.top) * (whole.right - whole.left) + (x - whole.left))];
      }
  }
  for (size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i], 1) << what << " pixel " << i;
}

TEST(BlitTilesTest, TilesCoverTheRectangleExactlyTheLastTakingTheRemainder) {
  const RECTL whole{10, 20, 10 + 1003, 20 + 301};
  const TILEGRID grid = TileGrid(1003, 301, 1000);
  std::vector<RECTL> tiles;
  ASSERT_TRUE(ForEachTile(whole, grid, [&](const RECTL& tile) -> BOOL {
    tiles.push_back(tile);
    return TRUE;
  }));
  ASSERT_EQ(tiles.size(), static_cast<size_t>(grid.columns * grid.rows));
  ExpectExactCover(whole, tiles, "tiles");
  // The last column and row are the ones that are wider.
  const RECTL last = tiles.back();
  EXPECT_EQ(last.right, whole.right);
  EXPECT_EQ(last.bottom, whole.bottom);
  EXPECT_EQ(last.right - last.left, 1003 - (grid.columns - 1) * (1003 / grid.columns));
  EXPECT_EQ(last.bottom - last.top, 301 - (grid.rows - 1) * (301 / grid.rows));

  // The first failing tile ends the walk.
  int visited = 0;
  EXPECT_FALSE(ForEachTile(whole, grid, [&](const RECTL&) -> BOOL { return ++visited < 3; }));
  EXPECT_EQ(visited, 3);
}

std::vector<STRETCHPART> StretchTiles(const RECTL& destination, const RECTL& source, DWORD area) {
  std::vector<STRETCHPART> parts;
  EXPECT_TRUE(ForEachStretchTile(destination, source, area, [&](const STRETCHPART& part) -> BOOL {
    parts.push_back(part);
    return TRUE;
  }));
  return parts;
}

RECTL OrderedRect(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

TEST(BlitTilesTest, StretchTilesMapTheirEdgesBackToTheNearestSourcePixel) {
  // 300 × 100 dots from 100 × 50 source pixels, in tiles of at most 5000 dots.
  const RECTL destination{0, 0, 300, 100};
  const RECTL source{5, 7, 105, 57};
  const std::vector<STRETCHPART> parts = StretchTiles(destination, source, 5000);
  ASSERT_GT(parts.size(), 1u);
  std::vector<RECTL> tiles;
  for (size_t i = 0; i < parts.size(); ++i) {
    const STRETCHPART& part = parts[i];
    tiles.push_back(part.destination);
    // Not mirrored: both rectangles run forwards.
    ASSERT_LT(part.destination.left, part.destination.right) << "tile " << i;
    const auto map = [](LONG d, LONG dw, LONG sw) { return (d * sw + dw / 2) / dw; };
    EXPECT_EQ(part.source.left, 5 + map(part.destination.left, 300, 100)) << "tile " << i;
    EXPECT_EQ(part.source.right, 5 + map(part.destination.right, 300, 100)) << "tile " << i;
    EXPECT_EQ(part.source.top, 7 + map(part.destination.top, 100, 50)) << "tile " << i;
    EXPECT_EQ(part.source.bottom, 7 + map(part.destination.bottom, 100, 50)) << "tile " << i;
  }
  ExpectExactCover(destination, tiles, "stretch tiles");
}

TEST(BlitTilesTest, AMirroredStretchKeepsItsMirroringInEveryTile) {
  // Right to left: destination pixel 0 shows source column 39.
  const RECTL destination{80, 0, 0, 40};
  const RECTL source{0, 0, 40, 20};
  const std::vector<STRETCHPART> parts = StretchTiles(destination, source, 400);
  ASSERT_GT(parts.size(), 1u);
  std::vector<RECTL> tiles;
  for (size_t i = 0; i < parts.size(); ++i) {
    const STRETCHPART& part = parts[i];
    EXPECT_GT(part.destination.left, part.destination.right) << "tile " << i;
    EXPECT_LT(part.destination.top, part.destination.bottom) << "tile " << i;
    EXPECT_LT(part.source.left, part.source.right) << "tile " << i;
    // The tile's right edge (its first drawn column) maps from the source's left part.
    EXPECT_EQ(part.source.left, (80 - part.destination.left) / 2) << "tile " << i;
    EXPECT_EQ(part.source.right, (80 - part.destination.right) / 2) << "tile " << i;
    tiles.push_back(OrderedRect(part.destination));
  }
  ExpectExactCover(RECTL{0, 0, 80, 40}, tiles, "mirrored tiles");

  // A source running backwards mirrors as well; both running backwards cancel out.
  for (const STRETCHPART& part : StretchTiles(RECTL{80, 0, 0, 40}, RECTL{40, 0, 0, 20}, 400))
    EXPECT_LT(part.destination.left, part.destination.right);
}

TEST(BlitTilesTest, AnAxisWhoseTilesWouldBeThinnerThanASourcePixelIsNotCut) {
  // 1000 dots across from 3 source pixels: columns of a few dots would map to no pixel.
  const std::vector<STRETCHPART> parts = StretchTiles(RECTL{0, 0, 1000, 1000}, RECTL{0, 0, 3, 1000}, 10000);
  ASSERT_GT(parts.size(), 1u);
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i].destination.left, 0) << "tile " << i;
    EXPECT_EQ(parts[i].destination.right, 1000) << "tile " << i;
    EXPECT_EQ(parts[i].source.left, 0) << "tile " << i;
    EXPECT_EQ(parts[i].source.right, 3) << "tile " << i;
    EXPECT_GT(parts[i].source.bottom, parts[i].source.top) << "tile " << i;
  }
  // An empty stretch is handed on whole, for the engine to judge.
  const std::vector<STRETCHPART> empty = StretchTiles(RECTL{0, 0, 0, 10}, RECTL{0, 0, 5, 5}, 1);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].destination.right, 0);
}

}  // namespace
