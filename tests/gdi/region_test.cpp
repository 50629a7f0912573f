// Regions: their arithmetic checked pixel by pixel against hand-drawn masks, painting
// them on a memory context, clipping to them, and pattern and hatch brushes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gdi/canvas.h"
#include "windows.h"

namespace {

using zktest::Canvas;
using Picture = std::vector<std::string>;

// A value no call here sets, so a last error still equal to it shows that a call left the error
// alone.
constexpr DWORD kSentinel = 0xDEADBEEF;
constexpr COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0);

// The region as rows of '#' (inside, by PtInRegion) and '.' over width by height pixels.
Picture Membership(HRGN region, int width, int height) {
  Picture rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    // Asks PtInRegion at each integer point (x, y), row by row, so the picture reads in screen
    // order.
    for (int x = 0; x < width; ++x) row += PtInRegion(region, x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(RegionTest, CombineRgnModes) {
  // The rectangle a is 0,0-4,4 and b is 2,2-6,6; they overlap in 2,2-4,4. AND is that one square,
  // so SIMPLEREGION; RGN_COPY takes a alone and ignores b.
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
    // A fresh empty destination for each mode, so no mode sees another's result.
    const HRGN out = CreateRectRgn(0, 0, 0, 0);
    SetLastError(kSentinel);
    EXPECT_EQ(CombineRgn(out, a, b, rows[i].mode), rows[i].kind) << "row " << i;
    // A successful combine leaves the last error untouched.
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
    EXPECT_EQ(Membership(out, 6, 6), rows[i].pixels) << "row " << i;
    DeleteObject(out);
  }
  SetLastError(kSentinel);
  // Mode 6 is past RGN_COPY, the highest mode, so it fails; a pen handle given as a source region
  // fails too.
  EXPECT_EQ(CombineRgn(a, a, b, 6), ERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CombineRgn(a, a, reinterpret_cast<HRGN>(GetStockObject(BLACK_PEN)), RGN_OR), ERROR);
  // The destination may be a source; the same pixels make equal regions.
  const HRGN both = CreateRectRgn(0, 0, 4, 4);
  EXPECT_EQ(CombineRgn(both, both, b, RGN_OR), COMPLEXREGION);
  // Three strips cover rows 0-1 at x 0-3, rows 2-3 at x 0-5 and rows 4-5 at x 2-5. These are the
  // pixels of a OR b, so EqualRgn holds though the regions were built differently.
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
  // ALTERNATE fills where an odd number of edges are crossed, so the inner square, crossed twice,
  // stays out. WINDING fills where edges turn round the point, and the two squares turn the same
  // way, so the inner square is filled. In the triangle, pixel (5, 0) has its centre (5.5, 0.5) on
  // the edge x + y = 6 and stays out. Two points alone give an empty region, not a failure.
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
  // Fill mode 3 is neither ALTERNATE nor WINDING.
  EXPECT_EQ(CreatePolygonRgn(triangle, 3, 3), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(RegionTest, BoxesOffsetsAndRectangleTests) {
  const HRGN region = CreateRectRgn(1, 2, 5, 4);
  RECT box;
  // Offsetting 1,2-5,4 by (10, -2) gives 11,0-15,2.
  EXPECT_EQ(OffsetRgn(region, 10, -2), SIMPLEREGION);
  EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 11);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 15);
  EXPECT_EQ(box.bottom, 2);
  // Rectangles are half open: {0,0,11,2} ends at x 11, where the region starts, and {15,0,16,2}
  // starts at its end. Neither shares a pixel with it; reversed corners are put in order first.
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
  // Zero width, 3 to 3, makes the region empty though its height is 6.
  const HRGN empty = CreateRectRgn(3, 3, 3, 9);
  // Filling the box with 0xCC first shows that GetRgnBox writes zeros for an empty region rather
  // than leaving the box alone.
  std::memset(&box, 0xCC, sizeof box);
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  EXPECT_EQ(box.left | box.top | box.right | box.bottom, 0);
  SetLastError(kSentinel);
  // A made-up handle that names no region fails with ERROR_INVALID_HANDLE.
  EXPECT_EQ(GetRgnBox(reinterpret_cast<HRGN>(0x42), &box), ERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DeleteObject(region);
  DeleteObject(empty);
}

TEST(RegionTest, PaintingRegions) {
  const HRGN ring = CreateRectRgn(0, 0, 6, 6);
  const HRGN hole = CreateRectRgn(2, 2, 4, 4);
  // The ring is 0,0-6,6 with the 2,2-4,4 hole taken out.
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
    // A 1-by-1 frame paints the region's own border pixels, leaving its 2-by-2 middle untouched.
    ASSERT_TRUE(FrameRgn(canvas.Dc(), square, red, 1, 1));
    EXPECT_EQ(canvas.Mask(kRed), (Picture{"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
    DeleteObject(square);
  }
  {
    Canvas canvas(6, 6);
    // Inverting the white canvas turns the hole's pixels black.
    ASSERT_TRUE(InvertRgn(canvas.Dc(), hole));
    EXPECT_EQ(canvas.Mask(kBlack), (Picture{"......", "......", "..##..", "..##..", "......", "......"}));
    // PaintRgn: the selected brush by the mix mode.
    SelectObject(canvas.Dc(), red);
    SetROP2(canvas.Dc(), R2_MERGEPEN);
    ASSERT_TRUE(PaintRgn(canvas.Dc(), ring));
    // R2_MERGEPEN ORs the brush into the canvas, so white OR red stays white at (0, 0). Pixel (2,
    // 2) lies in the hole, outside the ring, and keeps the black from InvertRgn.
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
  // Selecting a region as the clip returns its kind, not a previous object.
  EXPECT_EQ(SelectObject(dc, region), reinterpret_cast<HGDIOBJ>(SIMPLEREGION));
  OffsetRgn(region, 2, 2);  // the context keeps its own copy
  // Excluding 1,1-3,3 from 0,0-4,4 punches a hole. Intersecting with 0,0-6,3 then keeps rows 0-2,
  // so the box becomes 0,0-4,3.
  EXPECT_EQ(ExcludeClipRect(dc, 1, 1, 3, 3), COMPLEXREGION);
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 6, 3), COMPLEXREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(box.bottom, 3);
  ASSERT_TRUE(PatBlt(dc, 0, 0, 6, 6, PATCOPY));
  // PatBlt paints only inside the clip: row 0 whole, and rows 1-2 without the hole's columns 1-2.
  EXPECT_EQ(canvas.Mask(kRed), (Picture{"####..", "#..#..", "#..#..", "......", "......", "......"}));
  // RGN_COPY replaces the clip with the region as offset, 2,2-6,6.
  ASSERT_EQ(ExtSelectClipRgn(dc, region, RGN_COPY), SIMPLEREGION);
  ASSERT_TRUE(Rectangle(dc, 0, 0, 6, 6));  // the black pen frames the region's last row and column
  // Pixel (3, 3) is fill and (5, 5) is the pen. Pixel (1, 1) was outside the first clip and is
  // outside this one, so it stays white.
  EXPECT_EQ(canvas.At(3, 3), kRed);
  EXPECT_EQ(canvas.At(5, 5), kBlack);
  EXPECT_EQ(canvas.At(1, 1), kWhite);
  SetLastError(kSentinel);
  // A null region is accepted only with RGN_COPY; with RGN_OR it fails.
  EXPECT_EQ(ExtSelectClipRgn(dc, nullptr, RGN_OR), ERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A null region removes the clip, so the box is the whole 6-by-6 bitmap again.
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
    // The canvas starts red, so both the black hatch lines and the gaps that cover it can be told
    // from untouched pixels.
    Canvas canvas(8, 8, kRed);
    const HBRUSH hatch = CreateHatchBrush(rows[i].style, kBlack);
    SelectObject(canvas.Dc(), hatch);
    ASSERT_TRUE(PatBlt(canvas.Dc(), 0, 0, 8, 8, PATCOPY)) << "row " << i;
    EXPECT_EQ(canvas.Mask(kBlack), rows[i].pixels) << "row " << i;
    EXPECT_EQ(canvas.At(1, 7), kWhite) << "row " << i;  // the gaps take the background colour
    DeleteObject(hatch);
  }
  SetLastError(kSentinel);
  // One past HS_DIAGCROSS, the last hatch style, is refused.
  EXPECT_EQ(CreateHatchBrush(HS_DIAGCROSS + 1, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // A 2-by-2 colour pattern tiles from the origin; the brush keeps a copy of the bitmap.
  Canvas tile(2, 2, kWhite);
  tile.Set(0, 0, kRed);
  tile.Set(1, 1, kRed);
  const HGDIOBJ bitmap = GetCurrentObject(tile.Dc(), OBJ_BITMAP);
  const HBRUSH pattern = CreatePatternBrush(static_cast<HBITMAP>(bitmap));
  ASSERT_NE(pattern, nullptr);
  // Changing the tile after the brush is made does not reach the brush: (0, 0) still paints red
  // below.
  tile.Set(0, 0, kBlack);
  Canvas canvas(4, 3);
  SelectObject(canvas.Dc(), pattern);
  ASSERT_TRUE(PatBlt(canvas.Dc(), 0, 0, 4, 3, PATCOPY));
  // The pattern repeats every 2 pixels from the origin, so pixel (x, y) is red when x + y is even.
  EXPECT_EQ(canvas.Mask(kRed), (Picture{"#.#.", ".#.#", "#.#."}));
  DeleteObject(pattern);
}

// Reverses each row, mirroring the picture left to right.
Picture MirroredAcross(Picture rows) {
  for (std::string& row : rows) row.assign(row.rbegin(), row.rend());
  return rows;
}

// Reverses the order of the rows, mirroring the picture top to bottom.
Picture MirroredDown(const Picture& rows) { return Picture(rows.rbegin(), rows.rend()); }

int Count(const Picture& rows) {
  int count = 0;
  // Counts the '#' pixels, those inside the region.
  for (const std::string& row : rows) count += static_cast<int>(std::count(row.begin(), row.end(), '#'));
  return count;
}

TEST(RegionTest, EllipticAndRoundedRegions) {
  // The regions are made in the table and each is checked and deleted in the loop. Corners may
  // come in either order, as (7, 5, 0, 0) shows. Rows with an empty picture check the count alone:
  // 940 for the 40-by-30 ellipse and 312 for the last rounded box.
  const struct {
    HRGN region;
    int width, height;
    Picture pixels;  // empty: compare the count only
    int count;
  } rows[] = {
      {CreateEllipticRgn(0, 0, 1, 1), 1, 1, {"#"}, 1},
      {CreateEllipticRgn(0, 0, 4, 4), 4, 4, {".##.", "####", "####", ".##."}, 12},
      {CreateEllipticRgn(7, 5, 0, 0), 7, 5, {".#####.", "#######", "#######", "#######", ".#####."}, 31},
      {CreateEllipticRgn(0, 0, 8, 8), 8, 8,
       {"..####..", ".######.", "########", "########", "########", "########", ".######.", "..####.."}, 52},
      {CreateEllipticRgn(0, 0, 0, 5), 1, 5, {".", ".", ".", ".", "."}, 0},  // an empty box
      // 40 by 30: close to pi * 20 * 15 = 942.5.
      {CreateEllipticRgn(0, 0, 40, 30), 40, 30, {}, 940},
      {CreateRoundRectRgn(0, 0, 8, 6, 4, 4), 8, 6, {".######.", "########", "########", "########", "########", ".######."}, 44},
      // Corners larger than the box are cut to it: the region is the ellipse of the box.
      {CreateRoundRectRgn(0, 0, 7, 5, 80, -80), 7, 5, {".#####.", "#######", "#######", "#######", ".#####."}, 31},
      {CreateRoundRectRgn(0, 0, 6, 4, 0, 3), 6, 4, {"######", "######", "######", "######"}, 24},  // square corners
      {CreateRoundRectRgn(0, 0, 21, 16, 12, 9), 21, 16, {}, 312},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    ASSERT_NE(rows[i].region, nullptr) << "row " << i;
    const Picture pixels = Membership(rows[i].region, rows[i].width, rows[i].height);
    // An empty picture skips only the pixel comparison; the count, symmetry and box checks still
    // run.
    if (!rows[i].pixels.empty()) {
      EXPECT_EQ(pixels, rows[i].pixels) << "row " << i;
    }
    EXPECT_EQ(Count(pixels), rows[i].count) << "row " << i;
    // Symmetric about both axes of the box, and nothing outside it.
    EXPECT_EQ(pixels, MirroredAcross(pixels)) << "row " << i;
    EXPECT_EQ(pixels, MirroredDown(pixels)) << "row " << i;
    RECT box;
    GetRgnBox(rows[i].region, &box);
    // The region's box must stay within the width-by-height box it was made in.
    EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= rows[i].width && box.bottom <= rows[i].height) << "row " << i;
    DeleteObject(rows[i].region);
  }
  SetLastError(kSentinel);
  EXPECT_EQ(CreateEllipticRgn(0, 0, 1 << 28, 4), nullptr);  // beyond device coordinates
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A null rectangle pointer gives no region.
  EXPECT_EQ(CreateEllipticRgnIndirect(nullptr), nullptr);
}

TEST(RegionTest, PolyPolygonRegionsTakeThePolygonsTogether) {
  // Two overlapping squares drawn the same way round: ALTERNATE leaves their overlap out.
  const POINT squares[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
  // Two polygons of 4 points each, taken from squares in order.
  const INT counts[] = {4, 4};
  const struct {
    int mode;
    Picture pixels;
  } rows[] = {
      {ALTERNATE, {"####..", "####..", "##..##", "##..##", "..####", "..####"}},
      {WINDING, {"####..", "####..", "######", "######", "..####", "..####"}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const HRGN region = CreatePolyPolygonRgn(squares, counts, 2, rows[i].mode);
    ASSERT_NE(region, nullptr) << "row " << i;
    EXPECT_EQ(Membership(region, 6, 6), rows[i].pixels) << "row " << i;
    DeleteObject(region);
  }
  // A polygon with a single point, or with a negative count, is refused.
  const INT bad[][2] = {{4, 1}, {4, -4}};
  for (const auto& countsRow : bad) {
    SetLastError(kSentinel);
    EXPECT_EQ(CreatePolyPolygonRgn(squares, countsRow, 2, WINDING), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // Points beyond device coordinates would be scanned over billions of rows.
  const POINT far[] = {{0, 0}, {4, 0}, {0, 2147483647}};
  const INT farCount[] = {3};
  SetLastError(kSentinel);
  // The third point lies at the largest int.
  EXPECT_EQ(CreatePolygonRgn(far, 3, WINDING), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(kSentinel);
  EXPECT_EQ(CreatePolyPolygonRgn(far, farCount, 1, WINDING), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Zero polygons, and fill mode 3, both give no region.
  EXPECT_EQ(CreatePolyPolygonRgn(squares, counts, 0, WINDING), nullptr);
  EXPECT_EQ(CreatePolyPolygonRgn(squares, counts, 2, 3), nullptr);

  // SetRectRgn replaces whatever the region held.
  const HRGN region = CreatePolyPolygonRgn(squares, counts, 2, WINDING);
  // The corners 3,1,1,2 are put in order as 1,1-3,2, one row of two pixels, replacing both
  // squares.
  EXPECT_TRUE(SetRectRgn(region, 3, 1, 1, 2));
  EXPECT_EQ(Membership(region, 4, 3), (Picture{"....", ".##.", "...."}));
  // A stock brush is not a region, so SetRectRgn fails.
  EXPECT_FALSE(SetRectRgn(reinterpret_cast<HRGN>(GetStockObject(WHITE_BRUSH)), 0, 0, 1, 1));
  DeleteObject(region);
}

// RGNDATA bytes: a header and its rectangles.
std::vector<BYTE> RegionBytes(DWORD dwSize, DWORD iType, DWORD nCount, DWORD nRgnSize, const std::vector<RECT>& rects) {
  // Lays out a header, with a zero bounding box, followed by the rectangles, as ExtCreateRegion
  // reads them. Each header field is passed in, so a malformed row can change one at a time.
  RGNDATAHEADER header{dwSize, iType, nCount, nRgnSize, RECT{}};
  std::vector<BYTE> bytes(sizeof header + rects.size() * sizeof(RECT));
  std::memcpy(bytes.data(), &header, sizeof header);
  // With no rectangles nothing is copied, so rects.data() never reaches memcpy.
  if (!rects.empty()) std::memcpy(bytes.data() + sizeof header, rects.data(), rects.size() * sizeof(RECT));
  return bytes;
}

// A view of the bytes as RGNDATA, valid only while the vector lives.
const RGNDATA* AsData(const std::vector<BYTE>& bytes) { return reinterpret_cast<const RGNDATA*>(bytes.data()); }

TEST(RegionTest, RegionDataRoundTrip) {
  const HRGN ring = CreateRectRgn(0, 0, 6, 6);
  const HRGN hole = CreateRectRgn(2, 2, 4, 4);
  CombineRgn(ring, ring, hole, RGN_DIFF);
  SetLastError(kSentinel);
  // With a null buffer the call returns the size needed. The ring is one rectangle for rows 0-1,
  // two for rows 2-3 either side of the hole and one for rows 4-5. That makes 32 + 4 * 16 = 96
  // bytes.
  const DWORD needed = GetRegionData(ring, 0, nullptr);
  EXPECT_EQ(needed, sizeof(RGNDATAHEADER) + 4 * sizeof(RECT));  // four bands' rectangles
  // Too small, exact and larger buffers; a short one is left untouched.
  for (const DWORD size : {needed - 1, needed, needed + 20}) {
    // Each buffer has 20 spare bytes past the largest size, filled with 0xCC, so anything written
    // can be seen.
    std::vector<BYTE> buffer(needed + 20, 0xCC);
    SetLastError(kSentinel);
    const DWORD answer = GetRegionData(ring, size, reinterpret_cast<RGNDATA*>(buffer.data()));
    if (size < needed) {
      EXPECT_EQ(answer, 0u) << size;
      EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER) << size;
      EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xCC), static_cast<long>(buffer.size())) << size;
      continue;
    }
    // Success returns the size passed in, 116 for the largest buffer, not the bytes written.
    EXPECT_EQ(answer, size);
    RGNDATAHEADER header;
    std::memcpy(&header, buffer.data(), sizeof header);
    EXPECT_EQ(header.dwSize, sizeof(RGNDATAHEADER));
    EXPECT_EQ(header.iType, static_cast<DWORD>(RDH_RECTANGLES));
    EXPECT_EQ(header.nCount, 4u);
    EXPECT_EQ(header.nRgnSize, 4 * sizeof(RECT));
    EXPECT_EQ(header.rcBound.right, 6);
    EXPECT_EQ(header.rcBound.bottom, 6);
    EXPECT_EQ(buffer[needed], 0xCC);  // nothing past the rectangles
    // The region rebuilt from those bytes has the ring's pixels.
    const HRGN copy = ExtCreateRegion(nullptr, needed, reinterpret_cast<RGNDATA*>(buffer.data()));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(EqualRgn(copy, ring));
    DeleteObject(copy);
  }

  // Through an XFORM: scale and translation exactly, a quarter turn by the pixels inside.
  const std::vector<BYTE> square = RegionBytes(sizeof(RGNDATAHEADER), RDH_RECTANGLES, 1, 0, {RECT{0, 0, 2, 1}});
  // Maps x to 2x + 1 and y to 3y + 1, so 0,0-2,1 becomes 1,1-5,4: four columns over three rows.
  const XFORM scaled{2, 0, 0, 3, 1, 1};
  // Corner (0, 0) goes to (4, 0) and (2, 1) to (3, 2), so the rectangle becomes column 3, rows
  // 0-1.
  const XFORM turned{0, 1, -1, 0, 4, 0};  // (x, y) -> (4 - y, x)
  const struct {
    const XFORM* xform;
    Picture pixels;
  } xforms[] = {
      {&scaled, {"......", ".####.", ".####.", ".####.", "......"}},
      {&turned, {"...#..", "...#..", "......", "......", "......"}},
  };
  for (size_t i = 0; i < std::size(xforms); ++i) {
    const HRGN mapped = ExtCreateRegion(xforms[i].xform, static_cast<DWORD>(square.size()), AsData(square));
    ASSERT_NE(mapped, nullptr) << "row " << i;
    EXPECT_EQ(Membership(mapped, 6, 5), xforms[i].pixels) << "row " << i;
    DeleteObject(mapped);
  }
  DeleteObject(ring);
  DeleteObject(hole);
}

TEST(RegionTest, MalformedRegionDataIsRefused) {
  const std::vector<RECT> two = {RECT{0, 0, 2, 2}, RECT{4, 0, 6, 2}};
  constexpr DWORD kHeader = sizeof(RGNDATAHEADER);
  const XFORM huge{1e9F, 0, 0, 1, 0, 0};
  const XFORM notANumber{std::numeric_limits<FLOAT>::quiet_NaN(), 0, 0, 1, 0, 0};
  // A count of 0x10000000 rectangles at 16 bytes each is 2^32 bytes, which wraps to 0 in 32 bits.
  // An nRgnSize of 0 is accepted elsewhere, so only a nonzero size too small for the rectangles
  // fails. A scale of 1e9 sends x 6 far beyond device coordinates, and NaN gives no position at
  // all.
  const struct {
    std::vector<BYTE> bytes;
    DWORD size;  // as given to ExtCreateRegion
    const XFORM* xform;
  } rows[] = {
      {RegionBytes(kHeader, RDH_RECTANGLES, 3, 0, two), kHeader + 2 * sizeof(RECT), nullptr},  // nCount too large
      {RegionBytes(kHeader, RDH_RECTANGLES, 0x10000000, 0, two), kHeader + 2 * sizeof(RECT), nullptr},
      {RegionBytes(kHeader - 4, RDH_RECTANGLES, 2, 0, two), kHeader + 2 * sizeof(RECT), nullptr},  // dwSize wrong
      {RegionBytes(kHeader + 16, RDH_RECTANGLES, 2, 0, two), kHeader + 2 * sizeof(RECT), nullptr},
      {RegionBytes(kHeader, RDH_RECTANGLES + 1, 2, 0, two), kHeader + 2 * sizeof(RECT), nullptr},  // not rectangles
      {RegionBytes(kHeader, RDH_RECTANGLES, 2, sizeof(RECT), two), kHeader + 2 * sizeof(RECT), nullptr},  // nRgnSize short
      {RegionBytes(kHeader, RDH_RECTANGLES, 2, 0, two), kHeader + sizeof(RECT), nullptr},  // size short
      {RegionBytes(kHeader, RDH_RECTANGLES, 0, 0, {}), kHeader - 1, nullptr},
      {RegionBytes(kHeader, RDH_RECTANGLES, 2, 0, two), kHeader + 2 * sizeof(RECT), &huge},  // beyond the device
      {RegionBytes(kHeader, RDH_RECTANGLES, 2, 0, two), kHeader + 2 * sizeof(RECT), &notANumber},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_EQ(ExtCreateRegion(rows[i].xform, rows[i].size, AsData(rows[i].bytes)), nullptr) << "row " << i;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "row " << i;
  }
  // Null data is refused whatever size is given.
  EXPECT_EQ(ExtCreateRegion(nullptr, 100, nullptr), nullptr);
  // The same data well formed, and an empty region.
  const std::vector<BYTE> good = RegionBytes(kHeader, RDH_RECTANGLES, 2, 2 * sizeof(RECT), two);
  const HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(good.size()), AsData(good));
  ASSERT_NE(region, nullptr);
  // Two 2-by-2 squares with a gap at x 2-3.
  EXPECT_EQ(Membership(region, 6, 2), (Picture{"##..##", "##..##"}));
  DeleteObject(region);
  const std::vector<BYTE> none = RegionBytes(kHeader, RDH_RECTANGLES, 0, 0, {});
  // Zero rectangles make an empty region, not an error.
  const HRGN empty = ExtCreateRegion(nullptr, kHeader, AsData(none));
  RECT box;
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  DeleteObject(empty);
}

}  // namespace
