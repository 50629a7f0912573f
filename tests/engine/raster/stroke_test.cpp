// Path stroking: cosmetic lines (last pixel left out, rounding, styles) and geometric
// lines with each cap and join, the miter limit and dashes.
#include <gtest/gtest.h>

#include "raster/stroke.h"
#include "raster_test_support.h"

namespace {

using namespace zk::raster;
using zktest::Bitmap;
using zktest::Joined;

Path Polyline(std::initializer_list<std::pair<int, int>> points, bool closed = false) {
  Path path;
  bool first = true;
  for (const auto& [x, y] : points) {
    if (first) path.MoveTo(FixFromPixels(x, y));
    else path.LineTo(FixFromPixels(x, y));
    first = false;
  }
  if (closed) path.CloseFigure();
  return path;
}

const Brush kInk{1, nullptr, 0, 0, {}};

std::vector<std::string> Stroke(const Path& path, const StrokeAttributes& attributes, int width, int height,
                                int bpp = 1, Rop3 rop = kRopPatCopy) {
  Bitmap b(bpp, width, height);
  const Rect all = b.view.Bounds();
  EXPECT_TRUE(StrokePath(b.view, {&all, 1}, path, attributes, kInk, rop));
  EXPECT_TRUE(b.PaddingIntact());
  return b.Mask();
}

TEST(RasterStroke, CosmeticLinesLeaveOutTheLastPixel) {
  struct Row { Path path; std::vector<std::string> want; };
  const Row rows[] = {
      {Polyline({{1, 1}, {6, 1}}), {"........", ".#####..", "........"}},
      // Slope 2/5: minor offsets 0, 0.4, 0.8, 1.2, 1.6 rounded to nearest.
      {Polyline({{0, 0}, {5, 2}}), {"##......", "..##....", "....#..."}},
      // Slope 1/2: the halves (0.5, 1.5) round towards the start.
      {Polyline({{0, 0}, {4, 2}}), {"##......", "..##....", "........"}},
      // The same line drawn backwards rounds its halves the other way.
      {Polyline({{4, 2}, {0, 0}}), {"........", ".##.....", "...##..."}},
      {Polyline({{2, 0}, {2, 3}}), {"..#.....", "..#.....", "..#....."}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(Joined(Stroke(rows[i].path, {}, 8, 3)), Joined(rows[i].want)) << "row " << i;
  }
  // Fractional ends go to the nearest pixel, halves up: (4.5, 1.5) to (1.5, 0.5) runs
  // from pixel (5, 2) to (2, 1).
  Path fractional;
  fractional.MoveTo({72, 24});
  fractional.LineTo({24, 8});
  EXPECT_EQ(Joined(Stroke(fractional, {}, 8, 3)), Joined({"........", "...#....", "....##.."}));
}

TEST(RasterStroke, CosmeticPolygonPaintsEachCornerOnce) {
  // Drawn with XOR, a corner painted twice would vanish.
  const Path triangle = Polyline({{1, 1}, {6, 1}, {6, 4}}, /*closed=*/true);
  // The closing edge from (6, 4) back to (1, 1) steps x by -1 with y offsets 0, 0.6,
  // 1.2, 1.8, 2.4 rounded.
  EXPECT_EQ(Joined(Stroke(triangle, {}, 8, 6, 8, kRopPatInvert)), Joined({"........",
                                                                          ".######.",
                                                                          "..##..#.",
                                                                          "....###.",
                                                                          "......#.",
                                                                          "........"}));
}

TEST(RasterStroke, CosmeticStylesCountPixelsAlongTheLine) {
  struct Row { std::vector<double> style; bool startsWithGap; double offset; double stepX; std::string want; };
  const Row rows[] = {
      {{2, 1}, false, 0, 1, "##.##.##.##."},
      {{2, 1}, true, 0, 1, "..#..#..#..#"},
      {{2, 1}, false, 1, 1, "#.##.##.##.#"},
      {{3}, false, 0, 1, "###...###..."},  // an odd list repeats with dash and gap swapped
      {{4, 2}, false, 0, 2, "##.##.##.##."},  // two style units per pixel step
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    StrokeAttributes a;
    a.style = rows[i].style;
    a.startsWithGap = rows[i].startsWithGap;
    a.styleOffset = rows[i].offset;
    a.styleStepX = rows[i].stepX;
    EXPECT_EQ(Stroke(Polyline({{0, 0}, {12, 0}}), a, 13, 1)[0], rows[i].want + ".") << "row " << i;
  }
  // A y-major line advances by the vertical step.
  StrokeAttributes vertical;
  vertical.style = {2, 2};
  vertical.styleStepY = 2;
  EXPECT_EQ(Joined(Stroke(Polyline({{0, 0}, {0, 5}}), vertical, 1, 6)), Joined({"#", ".", "#", ".", "#", "."}));
}

TEST(RasterStroke, LinesFarOutsideTheSurfaceKeepTheirStylePhase) {
  // 1000 pixels before the surface, the style {2, 1} is one pixel into a dash at x = 0.
  StrokeAttributes a;
  a.style = {2, 1};
  EXPECT_EQ(Stroke(Polyline({{-1000, 0}, {12, 0}}), a, 13, 1)[0], "#.##.##.##.#.");
  // Ends near the limits of 28.4 finish at once and draw what lies on the surface.
  Path huge;
  huge.MoveTo({INT32_MIN + 1, 16});
  huge.LineTo({INT32_MAX - 1, 16});
  EXPECT_EQ(Joined(Stroke(huge, {}, 4, 2)), Joined({"....", "####"}));
  a.geometric = true;
  a.width = 2;
  a.style.clear();
  EXPECT_EQ(Joined(Stroke(huge, a, 4, 3)), Joined({"####", "####", "...."}));
}

TEST(RasterStroke, GeometricCaps) {
  // A line from (3, 5) to (11, 5), 5 pixels wide: rows 3 to 7 between x = 3 and 11.
  struct Row { LineCap cap; std::vector<std::string> want; };
  const Row rows[] = {
      {LineCap::Flat, {"...............", "...............", "...............",
                       "...########....", "...########....", "...########....", "...########....",
                       "...########....", "...............", "..............."}},
      {LineCap::Square, {"...............", "...............", "...............",
                         ".#############.", ".#############.", ".#############.", ".#############.",
                         ".#############.", "...............", "..............."}},
      // Round caps add the pixels within 2.5 of each end.
      {LineCap::Round, {"...............", "...............", "...............",
                        "..###########..", ".#############.", ".#############.", ".#############.",
                        "..###########..", "...............", "..............."}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    StrokeAttributes a;
    a.geometric = true;
    a.width = 5;
    a.cap = rows[i].cap;
    for (int bpp : {1, 24}) {
      EXPECT_EQ(Joined(Stroke(Polyline({{3, 5}, {11, 5}}), a, 15, 10, bpp)), Joined(rows[i].want))
          << "row " << i << " bpp " << bpp;
    }
  }
}

TEST(RasterStroke, GeometricJoinsAndTheMiterLimit) {
  // East from (3, 3) to (11, 3), then south to (11, 11), 5 wide with flat ends: the outer
  // corner is the north-east one, its miter tip at (13.5, 0.5).
  struct Row { LineJoin join; double miterLimit; std::vector<std::string> top; };
  const Row rows[] = {
      {LineJoin::Miter, 10.0, {"...........###", "...........###"}},  // rows 1 and 2 from x = 11
      {LineJoin::Miter, 1.2, {"...........#..", "...........##."}},   // 1.41 > 1.2: bevelled
      {LineJoin::Bevel, 10.0, {"...........#..", "...........##."}},
      {LineJoin::Round, 10.0, {"...........##.", "...........###"}},  // within 2.5 of (11, 3)
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    StrokeAttributes a;
    a.geometric = true;
    a.width = 5;
    a.cap = LineCap::Flat;
    a.join = rows[i].join;
    a.miterLimit = rows[i].miterLimit;
    std::vector<std::string> want{
        "..............",
        "...########" + rows[i].top[0].substr(11),
        "...########" + rows[i].top[1].substr(11),
        "...###########",
        "...###########",
        "...###########",
        ".........#####",
        ".........#####",
        ".........#####",
        ".........#####",
        ".........#####",
        ".............."};
    EXPECT_EQ(Joined(Stroke(Polyline({{3, 3}, {11, 3}, {11, 11}}), a, 14, 12, 8, kRopPatInvert)), Joined(want))
        << "row " << i;
  }
}

TEST(RasterStroke, GeometricDashesGetCapsAtBothEnds) {
  StrokeAttributes a;
  a.geometric = true;
  a.width = 2;
  a.cap = LineCap::Square;
  a.style = {2, 4};
  // Dashes [1, 3) and [7, 9) of a line along y = 2, each with a 1-pixel square cap.
  EXPECT_EQ(Joined(Stroke(Polyline({{1, 2}, {13, 2}}), a, 14, 4)), Joined({"..............",
                                                                          "####..####....",
                                                                          "####..####....",
                                                                          ".............."}));
}

TEST(RasterStroke, RefusesInvalidAttributes) {
  Bitmap b(8, 4, 4);
  const Rect all = b.view.Bounds();
  StrokeAttributes zeroWidth;
  zeroWidth.geometric = true;
  zeroWidth.width = 0;
  StrokeAttributes negativeStyle;
  negativeStyle.style = {2, -1};
  StrokeAttributes emptyStyle;
  emptyStyle.style = {0, 0};
  StrokeAttributes lowMiter;
  lowMiter.geometric = true;
  lowMiter.miterLimit = 0.5;
  StrokeAttributes negativeStep;
  negativeStep.styleStepY = -1;
  const StrokeAttributes* rows[] = {&zeroWidth, &negativeStyle, &emptyStyle, &lowMiter, &negativeStep};
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_FALSE(StrokePath(b.view, {&all, 1}, Polyline({{0, 0}, {3, 3}}), *rows[i], kInk, kRopPatCopy)) << "row " << i;
  }
  EXPECT_FALSE(StrokePath(b.view, {&all, 1}, Polyline({{0, 0}, {3, 3}}), {}, kInk, kRopSrcCopy));
  EXPECT_EQ(Joined(b.Mask()), Joined({"....", "....", "....", "...."}));
}

}  // namespace
