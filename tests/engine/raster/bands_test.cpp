// A page drawn whole and drawn in bands (each band its own bitmap, the drawing moved up by
// the band's top) must give the same pixels: every operation is exact under moves by whole
// pixels.
#include <gtest/gtest.h>

#include "raster/fill.h"
#include "raster/glyph.h"
#include "raster/stretch.h"
#include "raster/stroke.h"
#include "raster_test_support.h"

namespace {

using namespace zk::raster;
using zktest::Bitmap;

// Rounding happens before the band's top is subtracted, and the subtraction is a whole number of
// kFixOne, so every band sees the same fractional positions the whole page does.
PointFix Px(double x, double y, int dy) {
  return {static_cast<int32_t>(std::lround(x * kFixOne)), static_cast<int32_t>(std::lround(y * kFixOne)) - dy * kFixOne};
}

// Draws the test scene moved up by dy pixels.
void DrawScene(const PixelView& target, int dy) {
  const Rect all = target.Bounds();
  const ClipRects clip{&all, 1};
  const Bitmap pattern = Bitmap::FromMask(24, {"#..", ".#.", "..."}, 0x2040C0);
  // The brush origin moves up with the band too (2 - dy), which keeps the pattern tiles fixed to
  // the page rather than to the band.
  const Brush patterned{0, &pattern.view, 1, 2 - dy, {}};
  const Brush ink{0x00A0FF, nullptr, 0, 0, {}};

  Path blob;
  blob.MoveTo(Px(4.3, 17.7, dy));
  blob.BezierTo(Px(4.3, 3.1, dy), Px(30.6, 5.2, dy), Px(22.9, 17.4, dy));
  blob.BezierTo(Px(16.1, 29.9, dy), Px(37.2, 36.3, dy), Px(4.3, 17.7, dy));
  blob.CloseFigure();
  ASSERT_TRUE(FillPath(target, clip, blob, FillMode::Winding, patterned, kRopPatCopy));

  Path zigzag;
  zigzag.MoveTo(Px(2.4, 30.3, dy));
  zigzag.LineTo(Px(12.7, 21.1, dy));
  zigzag.LineTo(Px(19.3, 34.6, dy));
  zigzag.LineTo(Px(33.8, 8.2, dy));
  StrokeAttributes wide;
  wide.geometric = true;
  wide.width = 3.5;
  wide.cap = LineCap::Square;
  wide.join = LineJoin::Round;
  wide.style = {5.5, 2.25};
  ASSERT_TRUE(StrokePath(target, clip, zigzag, wide, ink, kRopPatInvert));
  wide.style.clear();
  wide.join = LineJoin::Miter;
  wide.width = 1.75;
  ASSERT_TRUE(StrokePath(target, clip, zigzag, wide, patterned, kRopPatCopy));

  StrokeAttributes dotted;
  dotted.style = {3, 2};
  dotted.styleStepY = 2;
  ASSERT_TRUE(StrokePath(target, clip, zigzag, dotted, ink, kRopPatInvert));

  Bitmap source(24, 5, 3);
  std::mt19937 rng(5);
  source.Randomise(rng);
  // Both vertical edges of the stretch target move by dy, the same as the paths, so the halftoned
  // source lands on the same page pixels in every band.
  ASSERT_TRUE(StretchBlt(target, clip, Rect{36, 38 - dy, 21, 12 - dy}, {source.view, source.view.Bounds(), {}},
                         nullptr, nullptr, Rop4FromRop3(kRopSrcInvert), StretchMode::Halftone));

  const Bitmap glyph = Bitmap::FromMask(1, {"#.#", ".#.", "#.#", "###"});
  ASSERT_TRUE(DrawGlyph(target, clip, glyph.view, 30, 12 - dy, ink));
}

TEST(RasterBands, ThreeBandsGiveTheSamePixelsAsOnePage) {
  constexpr int kWidth = 40, kHeight = 40;
  Bitmap page(24, kWidth, kHeight);
  DrawScene(page.view, 0);
  // The 40 rows split into bands of 13, 14 and 13 rows; the middle band is stored bottom-up, so
  // its memory row order differs from the page.
  const int tops[] = {0, 13, 27, kHeight};
  for (int band = 0; band < 3; ++band) {
    Bitmap strip(24, kWidth, tops[band + 1] - tops[band], /*bottomUp=*/band == 1);
    DrawScene(strip.view, tops[band]);
    int painted = 0;
    for (int y = 0; y < strip.view.height; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        ASSERT_EQ(strip.Get(x, y), page.Get(x, y + tops[band])) << "band " << band << " at " << x << "," << y;
        painted += strip.Get(x, y) != 0;
      }
    }
    // Each band must paint over 20 pixels, so the comparison cannot pass on two blank images.
    EXPECT_GT(painted, 20) << "band " << band;
  }
}

}  // namespace
