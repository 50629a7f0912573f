// Glyph images drawn in a colour, clipped, leaving clear bits alone.
#include <gtest/gtest.h>

#include "raster/glyph.h"
#include "raster_test_support.h"

namespace {

using namespace zk::raster;
using zktest::Bitmap;
using zktest::Joined;

// The mirrored rectangles in the stretch test show Rect reads left, top, right, bottom. So this
// clip covers rows 0 to 2 in full but only columns 0 to 3 below, and the glyph at (2, 1) loses the
// '#' at column 6 of its last row.
TEST(RasterGlyph, SetBitsTakeTheColourInsideTheClip) {
  const Bitmap glyph = Bitmap::FromMask(1, {"#.#.#",
                                            ".###.",
                                            "#...#"});
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    Bitmap dest(bpp, 8, 5);
    dest.Fill(2);  // the background stays where the glyph is clear
    const Rect clip[] = {{0, 0, 8, 3}, {0, 3, 4, 5}};
    ASSERT_TRUE(DrawGlyph(dest.view, clip, glyph.view, 2, 1, Brush{1, nullptr, 0, 0, {}})) << "bpp " << bpp;
    std::vector<std::string> shown;
    for (int y = 0; y < 5; ++y) {
      std::string row;
      // At 1 bit per pixel Fill(2) is masked to 2 & 1 = 0, so the clear background reads 0 there.
      // At other depths it stays 2, and any other value shows as '?'.
      for (int x = 0; x < 8; ++x) row += dest.Get(x, y) == 1 ? '#' : dest.Get(x, y) == (bpp == 1 ? 0u : 2u) ? '.' : '?';
      shown.push_back(row);
    }
    EXPECT_EQ(Joined(shown), Joined({"........",
                                     "..#.#.#.",
                                     "...###..",
                                     "..#.....",
                                     "........"})) << "bpp " << bpp;
    EXPECT_TRUE(dest.PaddingIntact()) << "bpp " << bpp;
  }
}

// The 2x2 glyph at (-1, 2) spans columns -1 to 0 and rows 2 to 3 of a 3x3 surface, so only pixel
// (0, 2) lies on it.
TEST(RasterGlyph, GlyphPartlyOffTheSurface) {
  const Bitmap glyph = Bitmap::FromMask(1, {"##", "##"});
  Bitmap dest(8, 3, 3);
  const Rect all = dest.view.Bounds();
  ASSERT_TRUE(DrawGlyph(dest.view, {&all, 1}, glyph.view, -1, 2, Brush{5, nullptr, 0, 0, {}}));
  EXPECT_EQ(Joined(dest.Mask()), Joined({"...", "...", "#.."}));
  // A glyph source of 8 bits per pixel, not 1, makes DrawGlyph return false.
  Bitmap notMono(8, 2, 2);
  EXPECT_FALSE(DrawGlyph(dest.view, {&all, 1}, notMono.view, 0, 0, Brush{5, nullptr, 0, 0, {}}));
}

}  // namespace
