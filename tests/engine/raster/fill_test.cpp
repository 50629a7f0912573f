// Path filling: pixel centres and the top-left rule, both fill modes, Béziers, clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "raster/fill.h"
#include "raster_test_support.h"

namespace {

using namespace zk::raster;
using zktest::Bitmap;
using zktest::Joined;

// Pixels become FIX units rounded to the nearest unit.
PointFix Px(double x, double y) {
  return {static_cast<int32_t>(std::lround(x * kFixOne)), static_cast<int32_t>(std::lround(y * kFixOne))};
}

// The first point starts the figure, every later point adds a line, and the figure is closed back
// to the start.
Path Polygon(std::initializer_list<PointFix> points) {
  Path path;
  bool first = true;
  for (const PointFix& p : points) {
    if (first) path.MoveTo(p);
    else path.LineTo(p);
    first = false;
  }
  path.CloseFigure();
  return path;
}

// A solid brush of device value 1 with no pattern; the zero origin then has no effect.
const Brush kInk{1, nullptr, 0, 0, {}};

TEST(RasterFill, RectangleCoversTheCentresInsideItsLeftAndTopEdges) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    Bitmap b(bpp, 7, 5);
    const Rect all = b.view.Bounds();
    // Pixel centres sit on whole coordinates, and left and top edges include them while right and
    // bottom edges do not. The square 1..5 by 1..4 thus paints x 1 to 4 and y 1 to 3.
    ASSERT_TRUE(FillPath(b.view, {&all, 1}, Polygon({Px(1, 1), Px(5, 1), Px(5, 4), Px(1, 4)}), FillMode::Alternate,
                         kInk, kRopPatCopy));
    EXPECT_EQ(Joined(b.Mask()), Joined({".......",
                                        ".####..",
                                        ".####..",
                                        ".####..",
                                        "......."})) << "bpp " << bpp;
    EXPECT_TRUE(b.PaddingIntact()) << "bpp " << bpp;
  }
}

TEST(RasterFill, ShapesSharingEdgesPaintEachPixelOnce) {
  // XOR-painting pieces that tile a region must give the region itself: a pixel painted
  // twice or missed shows as a hole. The pieces meet on pixel centres (x = 3) and along
  // slanted edges from a fractional point.
  Bitmap b(8, 10, 9);
  const Rect all = b.view.Bounds();
  // The fractional hub makes the four triangle edges slanted lines that cross pixel rows between
  // centres.
  const PointFix hub = Px(5.3, 4.7);
  const PointFix corners[] = {Px(3, 0), Px(9, 0), Px(9, 8), Px(3, 8)};
  std::vector<Path> pieces{Polygon({Px(0, 0), Px(3, 0), Px(3, 8), Px(0, 8)})};
  // Four triangles fan from the hub to the corners of the 3..9 by 0..8 block, tiling it with the
  // 0..3 strip to the left.
  for (int i = 0; i < 4; ++i) pieces.push_back(Polygon({hub, corners[i], corners[(i + 1) % 4]}));
  // Reversed winding must not matter either.
  pieces.push_back(Polygon({Px(0, 8), Px(9, 8), Px(9, 8.5), Px(0, 8.5)}));
  // Painting with kRopPatInvert flips a pixel on each fill, so a pixel filled twice reads as a
  // hole.
  for (size_t i = 0; i < pieces.size(); ++i) {
    ASSERT_TRUE(FillPath(b.view, {&all, 1}, pieces[i], FillMode::Alternate, kInk, kRopPatInvert)) << "row " << i;
  }
  // Column 9 stays empty because x 9 is a right edge of every piece. Row 8 is filled only by the
  // thin strip, whose top edge y 8 is its one whole row.
  EXPECT_EQ(Joined(b.Mask()), Joined({"#########.",
                                      "#########.",
                                      "#########.",
                                      "#########.",
                                      "#########.",
                                      "#########.",
                                      "#########.",
                                      "#########.",
                                      "#########."}));
}

TEST(RasterFill, SelfIntersectingStarInBothModes) {
  // A pentagram drawn in one stroke: the centre pentagon is wound twice, so the alternate
  // rule leaves it empty and the winding rule fills it.
  Path star;
  for (int k = 0; k < 5; ++k) {
    // Each vertex is 144° past the last, starting at -90°, which is the top with y growing
    // downward; the radius is 9.6 around 10,10.4.
    const double a = (-90.0 + 144.0 * k) * std::numbers::pi / 180.0;
    const PointFix p = Px(10.0 + 9.6 * std::cos(a), 10.4 + 9.6 * std::sin(a));
    if (k == 0) star.MoveTo(p);
    else star.LineTo(p);
  }
  star.CloseFigure();
  const std::vector<std::string> alternate{
      ".....................",
      "..........#..........",
      "..........#..........",
      "..........#..........",
      ".........###.........",
      ".........###.........",
      ".........###.........",
      "........#####........",
      "..######.....######..",
      "....####.....####....",
      ".....###.....###.....",
      "......#.......#......",
      ".......#.....#.......",
      ".......##...##.......",
      "......####.####......",
      "......###...###......",
      "......##.....##......",
      ".....##.......##.....",
      ".....................",
      "....................."};
  const std::vector<std::string> winding{
      ".....................",
      "..........#..........",
      "..........#..........",
      "..........#..........",
      ".........###.........",
      ".........###.........",
      ".........###.........",
      "........#####........",
      "..#################..",
      "....#############....",
      ".....###########.....",
      "......#########......",
      ".......#######.......",
      ".......#######.......",
      "......#########......",
      "......###...###......",
      "......##.....##......",
      ".....##.......##.....",
      ".....................",
      "....................."};
  // Each mode fills its own blank bitmap, so the two results do not mix.
  for (FillMode mode : {FillMode::Alternate, FillMode::Winding}) {
    Bitmap b(1, 21, 20);
    const Rect all = b.view.Bounds();
    ASSERT_TRUE(FillPath(b.view, {&all, 1}, star, mode, kInk, kRopPatCopy));
    EXPECT_EQ(Joined(b.Mask()), Joined(mode == FillMode::Alternate ? alternate : winding))
        << (mode == FillMode::Alternate ? "alternate" : "winding");
  }
}

TEST(RasterFill, BezierCircleIsFlattenedCloseToTheCurve) {
  // Four cubic arcs approximating a circle of radius 6 around (8, 8).
  const double r = 6.0, k = 0.5522847498 * r, cx = 8.0, cy = 8.0;
  // 0.5522847498 times the radius is the control distance that makes four cubic arcs close to a
  // circle.
  Path circle;
  circle.MoveTo(Px(cx + r, cy));
  circle.BezierTo(Px(cx + r, cy + k), Px(cx + k, cy + r), Px(cx, cy + r));
  circle.BezierTo(Px(cx - k, cy + r), Px(cx - r, cy + k), Px(cx - r, cy));
  circle.BezierTo(Px(cx - r, cy - k), Px(cx - k, cy - r), Px(cx, cy - r));
  circle.BezierTo(Px(cx + k, cy - r), Px(cx + r, cy - k), Px(cx + r, cy));
  circle.CloseFigure();
  Bitmap b(24, 17, 17);
  const Rect all = b.view.Bounds();
  ASSERT_TRUE(FillPath(b.view, {&all, 1}, circle, FillMode::Winding, Brush{0xFFFFFF, nullptr, 0, 0, {}}, kRopPatCopy));
  for (int y = 0; y < 17; ++y) {
    for (int x = 0; x < 17; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      // (14, 8) lies on the curve's rightmost point: a right edge, so outside.
      const bool onRightEdge = x == 14 && y == 8;
      // A band 0.3 pixels wide on each side of the curve is not checked, since flattening and the
      // edge rule decide those pixels.
      if (d < r - 0.3) {
        EXPECT_EQ(b.Get(x, y), 0xFFFFFFu) << x << "," << y;
      } else if (d > r + 0.3 || onRightEdge) {
        EXPECT_EQ(b.Get(x, y), 0u) << x << "," << y;
      }
    }
  }
}

TEST(RasterFill, ClippedToTheRectangleList) {
  Bitmap b(4, 8, 4, /*bottomUp=*/true);
  // The square x 1..7 by y 0..4 is cut to 1,2 by 0,1 in the first clip rectangle and to 5,6 by
  // 1..3 in the second; x 7 is the square's right edge.
  const Rect clip[] = {{0, 0, 3, 2}, {5, 1, 8, 4}};
  ASSERT_TRUE(FillPath(b.view, clip, Polygon({Px(1, 0), Px(7, 0), Px(7, 4), Px(1, 4)}), FillMode::Winding,
                       Brush{12, nullptr, 0, 0, {}}, kRopPatCopy));
  EXPECT_EQ(Joined(b.Mask()), Joined({".##.....",
                                      ".##..##.",
                                      ".....##.",
                                      ".....##."}));
  EXPECT_TRUE(b.PaddingIntact());
}

TEST(RasterFill, CoordinatesAtTheLimitsOfFixedPoint) {
  Bitmap b(8, 4, 3);
  const Rect all = b.view.Bounds();
  Path huge;
  // The triangle spans the full 32-bit fixed-point range, and the fill is expected to cover every
  // pixel of the 4×3 bitmap.
  huge.MoveTo({INT32_MIN, INT32_MIN});
  huge.LineTo({INT32_MAX, INT32_MIN});
  huge.LineTo({0, INT32_MAX});
  huge.CloseFigure();
  ASSERT_TRUE(FillPath(b.view, {&all, 1}, huge, FillMode::Alternate, kInk, kRopPatCopy));
  EXPECT_EQ(Joined(b.Mask()), Joined({"####", "####", "####"}));
}

TEST(RasterFill, RefusesSourceRopsAndInvalidTargets) {
  Bitmap b(8, 4, 4);
  const Rect all = b.view.Bounds();
  const Path square = Polygon({Px(0, 0), Px(4, 0), Px(4, 4), Px(0, 4)});
  // A ROP that reads a source is refused, since a fill has no source.
  EXPECT_FALSE(FillPath(b.view, {&all, 1}, square, FillMode::Winding, kInk, kRopSrcCopy));
  PixelView bad = b.view;
  bad.bitsPerPixel = 2;
  // A 2-bit target is refused too, and neither refusal touches the bitmap.
  EXPECT_FALSE(FillPath(bad, {&all, 1}, square, FillMode::Winding, kInk, kRopPatCopy));
  EXPECT_EQ(Joined(b.Mask()), Joined({"....", "....", "....", "...."}));
}

}  // namespace
