// Regions: their arithmetic checked pixel by pixel against hand-drawn masks, painting
// them on a memory context, clipping to them, and pattern and hatch brushes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gdi/canvas.h"
#include "windows.h"

namespace {

using zktest::Canvas;
using Picture = std::vector<std::string>;

constexpr DWORD kSentinel = 0xDEADBEEF;
constexpr COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0);

// The region as rows of '#' (inside, by PtInRegion) and '.' over width by height pixels.
Picture Membership(HRGN region, int width, int height) {
  Picture rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) row += PtInRegion(region, x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(RegionTest, CombineRgnModes) {
  const struct {
    int mode;
    int kind;
    Picture pixels;
  } rows[] = {
      {RGN_AND, SIMPLEREGION, {"......", "......", "..##..", "..##..", "......", "......"}},
      {RGN_OR, COMPLEXREGION, {"####..", "####..", "######", "######", "..####", "..####"}},
      {RGN_XOR, COMPLEXREGION, {"####..", "####..", "##..##", "##..##", "..####", "..####"}},
      {RGN_DIFF, COMPLEXREGION, {"####..", "####..", "##....", "##....", "......", "......"}},
      {RGN_COPY, SIMPLEREGION, {"####..", "####..", "####..", "####..", "......", "......"}},
  };
  const HRGN a = CreateRectRgn(0, 0, 4, 4);
  const HRGN b = CreateRectRgn(6, 6, 2, 2);  // corners in either order
  for (size_t i = 0; i < std::size(rows); ++i) {
    const HRGN out = CreateRectRgn(0, 0, 0, 0);
    SetLastError(kSentinel);
    EXPECT_EQ(CombineRgn(out, a, b, rows[i].mode), rows[i].kind) << "row " << i;
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
    EXPECT_EQ(Membership(out, 6, 6), rows[i].pixels) << "row " << i;
    DeleteObject(out);
  }
  SetLastError(kSentinel);
  EXPECT_EQ(CombineRgn(a, a, b, 6), ERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CombineRgn(a, a, reinterpret_cast<HRGN>(GetStockObject(BLACK_PEN)), RGN_OR), ERROR);
  // The destination may be a source; the same pixels make equal regions.
  const HRGN both = CreateRectRgn(0, 0, 4, 4);
  EXPECT_EQ(CombineRgn(both, both, b, RGN_OR), COMPLEXREGION);
  const HRGN rebuilt = CreateRectRgn(0, 0, 4, 2);
  const HRGN lower = CreateRectRgn(0, 2, 6, 4);
  const HRGN corner = CreateRectRgn(2, 4, 6, 6);
  CombineRgn(rebuilt, rebuilt, lower, RGN_OR);
  CombineRgn(rebuilt, rebuilt, corner, RGN_OR);
  EXPECT_TRUE(EqualRgn(both, rebuilt));
  EXPECT_FALSE(EqualRgn(both, a));
  for (HRGN r : {a, b, both, rebuilt, lower, corner}) DeleteObject(r);
}

TEST(RegionTest, PolygonRegionsFollowTheFillMode) {
  // A square with a square inside, both drawn clockwise: the inside is crossed twice.
  const POINT nested[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
  const POINT triangle[] = {{0, 0}, {6, 0}, {0, 6}};
  const struct {
    const POINT* points;
    int count, mode;
    Picture pixels;
  } rows[] = {
      {nested, 10, ALTERNATE, {"######", "######", "##..##", "##..##", "######", "######"}},
      {nested, 10, WINDING, {"######", "######", "######", "######", "######", "######"}},
      // Centres on the slanted edge stay outside, as those on a right edge do.
      {triangle, 3, ALTERNATE, {"#####.", "####..", "###...", "##....", "#.....", "......", "......"}},
      {triangle, 2, WINDING, {"......", "......", "......", "......", "......", "......", "......"}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const HRGN region = CreatePolygonRgn(rows[i].points, rows[i].count, rows[i].mode);
    ASSERT_NE(region, nullptr) << "row " << i;
    EXPECT_EQ(Membership(region, 6, static_cast<int>(rows[i].pixels.size())), rows[i].pixels) << "row " << i;
    DeleteObject(region);
  }
  SetLastError(kSentinel);
  EXPECT_EQ(CreatePolygonRgn(triangle, 3, 3), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(RegionTest, BoxesOffsetsAndRectangleTests) {
  const HRGN region = CreateRectRgn(1, 2, 5, 4);
  RECT box;
  EXPECT_EQ(OffsetRgn(region, 10, -2), SIMPLEREGION);
  EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 11);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 15);
  EXPECT_EQ(box.bottom, 2);
  const struct {
    RECT rect;
    BOOL inside;
  } rows[] = {
      {{0, 0, 11, 2}, FALSE},  // touches the left edge only
      {{14, 1, 20, 9}, TRUE},
      {{20, 9, 14, 1}, TRUE},  // reversed
      {{15, 0, 16, 2}, FALSE},
  };
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(RectInRegion(region, &rows[i].rect), rows[i].inside) << "row " << i;
  const HRGN empty = CreateRectRgn(3, 3, 3, 9);
  std::memset(&box, 0xCC, sizeof box);
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  EXPECT_EQ(box.left | box.top | box.right | box.bottom, 0);
  SetLastError(kSentinel);
  EXPECT_EQ(GetRgnBox(reinterpret_cast<HRGN>(0x42), &box), ERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DeleteObject(region);
  DeleteObject(empty);
}

TEST(RegionTest, PaintingRegions) {
  const HRGN ring = CreateRectRgn(0, 0, 6, 6);
  const HRGN hole = CreateRectRgn(2, 2, 4, 4);
  CombineRgn(ring, ring, hole, RGN_DIFF);
  const HBRUSH red = CreateSolidBrush(kRed);
  {
    Canvas canvas(6, 6);
    ASSERT_TRUE(FillRgn(canvas.Dc(), ring, red));
    EXPECT_EQ(canvas.Mask(kRed), (Picture{"######", "######", "##..##", "##..##", "######", "######"}));
  }
  {
    Canvas canvas(6, 6);
    const HRGN square = CreateRectRgn(1, 1, 5, 5);
    ASSERT_TRUE(FrameRgn(canvas.Dc(), square, red, 1, 1));
    EXPECT_EQ(canvas.Mask(kRed), (Picture{"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
    DeleteObject(square);
  }
  {
    Canvas canvas(6, 6);
    ASSERT_TRUE(InvertRgn(canvas.Dc(), hole));
    EXPECT_EQ(canvas.Mask(kBlack), (Picture{"......", "......", "..##..", "..##..", "......", "......"}));
    // PaintRgn: the selected brush by the mix mode.
    SelectObject(canvas.Dc(), red);
    SetROP2(canvas.Dc(), R2_MERGEPEN);
    ASSERT_TRUE(PaintRgn(canvas.Dc(), ring));
    EXPECT_EQ(canvas.At(0, 0), kWhite);
    EXPECT_EQ(canvas.At(2, 2), kBlack);
    SetROP2(canvas.Dc(), R2_COPYPEN);
    ASSERT_TRUE(PaintRgn(canvas.Dc(), ring));
    EXPECT_EQ(canvas.At(0, 0), kRed);
  }
  DeleteObject(red);
  DeleteObject(ring);
  DeleteObject(hole);
}

TEST(RegionTest, ClippingCutsEveryDrawing) {
  Canvas canvas(6, 6);
  const HDC dc = canvas.Dc();
  const HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  const HRGN region = CreateRectRgn(0, 0, 4, 4);
  EXPECT_EQ(SelectObject(dc, region), reinterpret_cast<HGDIOBJ>(SIMPLEREGION));
  OffsetRgn(region, 2, 2);  // the context keeps its own copy
  EXPECT_EQ(ExcludeClipRect(dc, 1, 1, 3, 3), COMPLEXREGION);
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 6, 3), COMPLEXREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(box.bottom, 3);
  ASSERT_TRUE(PatBlt(dc, 0, 0, 6, 6, PATCOPY));
  EXPECT_EQ(canvas.Mask(kRed), (Picture{"####..", "#..#..", "#..#..", "......", "......", "......"}));
  ASSERT_EQ(ExtSelectClipRgn(dc, region, RGN_COPY), SIMPLEREGION);
  ASSERT_TRUE(Rectangle(dc, 0, 0, 6, 6));  // the black pen frames the region's last row and column
  EXPECT_EQ(canvas.At(3, 3), kRed);
  EXPECT_EQ(canvas.At(5, 5), kBlack);
  EXPECT_EQ(canvas.At(1, 1), kWhite);
  SetLastError(kSentinel);
  EXPECT_EQ(ExtSelectClipRgn(dc, nullptr, RGN_OR), ERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 6);
  DeleteObject(red);
  DeleteObject(region);
}

TEST(RegionTest, HatchAndPatternBrushes) {
  const struct {
    int style;
    Picture pixels;
  } rows[] = {
      {HS_HORIZONTAL, {"........", "........", "........", "........", "########", "........", "........", "........"}},
      {HS_CROSS, {"....#...", "....#...", "....#...", "....#...", "########", "....#...", "....#...", "....#..."}},
      {HS_FDIAGONAL, {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
      {HS_BDIAGONAL, {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Canvas canvas(8, 8, kRed);
    const HBRUSH hatch = CreateHatchBrush(rows[i].style, kBlack);
    SelectObject(canvas.Dc(), hatch);
    ASSERT_TRUE(PatBlt(canvas.Dc(), 0, 0, 8, 8, PATCOPY)) << "row " << i;
    EXPECT_EQ(canvas.Mask(kBlack), rows[i].pixels) << "row " << i;
    EXPECT_EQ(canvas.At(1, 7), kWhite) << "row " << i;  // the gaps take the background colour
    DeleteObject(hatch);
  }
  SetLastError(kSentinel);
  EXPECT_EQ(CreateHatchBrush(HS_DIAGCROSS + 1, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // A 2-by-2 colour pattern tiles from the origin; the brush keeps a copy of the bitmap.
  Canvas tile(2, 2, kWhite);
  tile.Set(0, 0, kRed);
  tile.Set(1, 1, kRed);
  const HGDIOBJ bitmap = GetCurrentObject(tile.Dc(), OBJ_BITMAP);
  const HBRUSH pattern = CreatePatternBrush(static_cast<HBITMAP>(bitmap));
  ASSERT_NE(pattern, nullptr);
  tile.Set(0, 0, kBlack);
  Canvas canvas(4, 3);
  SelectObject(canvas.Dc(), pattern);
  ASSERT_TRUE(PatBlt(canvas.Dc(), 0, 0, 4, 3, PATCOPY));
  EXPECT_EQ(canvas.Mask(kRed), (Picture{"#.#.", ".#.#", "#.#."}));
  DeleteObject(pattern);
}

}  // namespace
