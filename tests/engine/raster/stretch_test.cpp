// Stretching: each stretch mode when shrinking, enlarging, mirroring, masks and ROPs.
#include <gtest/gtest.h>

#include "raster/stretch.h"
#include "raster_test_support.h"

namespace {

using namespace zk::raster;
using zktest::Bitmap;
using zktest::Joined;

// Each of the 2 destination pixels has two source columns to merge.
TEST(RasterStretch, ShrinkingCombinesByMode) {
  // White is 1 on the 1-bit palette: "#..#" is white, black, black, white.
  const Bitmap source = Bitmap::FromMask(1, {"#..#",
                                             "#..#"});
  struct Row { StretchMode mode; std::string want; };
  const Row rows[] = {
      {StretchMode::BlackOnWhite, ".."},  // AND: black survives
      {StretchMode::WhiteOnBlack, "##"},  // OR: white survives
      {StretchMode::ColorOnColor, ".#"},  // the pixel under each centre: columns 1 and 3
      {StretchMode::Halftone, "##"},      // the average, 0x808080, is nearer white than black
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Bitmap dest(1, 2, 1);
    const Rect all = dest.view.Bounds();
    // The source rectangle is the whole 4x2 bitmap and the destination the whole 2x1, halving both
    // axes.
    ASSERT_TRUE(StretchBlt(dest.view, {&all, 1}, all, {source.view, source.view.Bounds(), {}}, nullptr, nullptr,
                           Rop4FromRop3(kRopSrcCopy), rows[i].mode)) << "row " << i;
    EXPECT_EQ(dest.Mask()[0], rows[i].want) << "row " << i;
  }
}

// Pixel (1, 1) is never set, so it keeps the 0 from the constructor's Fill and counts as black in
// the four-pixel average.
TEST(RasterStretch, HalftoneAveragesColours) {
  Bitmap source(24, 2, 2);
  source.Set(0, 0, 0xFFFFFF);
  source.Set(1, 0, 0xFF0000);  // red
  source.Set(0, 1, 0x0000FF);  // blue
  Bitmap dest(24, 1, 1);
  const Rect all = dest.view.Bounds();
  ASSERT_TRUE(StretchBlt(dest.view, {&all, 1}, all, {source.view, source.view.Bounds(), {}}, nullptr, nullptr,
                         Rop4FromRop3(kRopSrcCopy), StretchMode::Halftone));
  EXPECT_EQ(dest.Get(0, 0), 0x804080u);  // (255+255)/4, 255/4, (255+255)/4 rounded
}

// Each source pixel becomes a 2x2 block on the 6x4 destination. Swapping a rectangle's left and
// right, or top and bottom, mirrors that axis.
TEST(RasterStretch, EnlargingAndMirroring) {
  const Bitmap source = Bitmap::FromMask(8, {"#..",
                                             "##."}, 9);
  struct Row { Rect dest; std::vector<std::string> want; };
  const Row rows[] = {
      {{0, 0, 6, 4}, {"##....", "##....", "####..", "####.."}},
      {{6, 0, 0, 4}, {"....##", "....##", "..####", "..####"}},  // mirrored left to right
      {{0, 4, 6, 0}, {"####..", "####..", "##....", "##...."}},  // mirrored top to bottom
      {{0, 0, 3, 4}, {"#..", "#..", "##.", "##."}},              // one axis only
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // With nothing to merge when enlarging, the three modes are expected to agree.
    for (StretchMode mode : {StretchMode::ColorOnColor, StretchMode::BlackOnWhite, StretchMode::Halftone}) {
      // A bottom-up destination makes the stretch write through a negative stride.
      Bitmap dest(8, 6, 4, /*bottomUp=*/true);
      const Rect all = dest.view.Bounds();
      ASSERT_TRUE(StretchBlt(dest.view, {&all, 1}, rows[i].dest, {source.view, source.view.Bounds(), {}}, nullptr,
                             nullptr, Rop4FromRop3(kRopSrcCopy), mode)) << "row " << i;
      std::vector<std::string> got = dest.Mask();
      // The last row stretches into only 3 columns, so each row is cut to the width its
      // expectation covers.
      for (auto& r : got) r.resize(rows[i].want[0].size());
      EXPECT_EQ(Joined(got), Joined(rows[i].want)) << "row " << i << " mode " << static_cast<int>(mode);
    }
  }
}

// The 2x2 source becomes 3x2 blocks on the 6x4 destination, so rows 0 and 1 read '###...', which
// XOR with the all-set destination turns into '...###'. Rows 2 and 3 lie where the mask is clear,
// and column 5 lies outside the clip.
TEST(RasterStretch, RopMaskAndClipApplyToTheStretchedImage) {
  const Bitmap source = Bitmap::FromMask(1, {"#.", ".#"});
  const Bitmap mask = Bitmap::FromMask(1, {"##", ".."});
  Bitmap dest = Bitmap::FromMask(1, {"######", "######", "######", "######"});
  const Rect clip{0, 0, 5, 4};
  const StretchMask m{mask.view, 0, 0};
  // Where the mask is set the source is XORed in; elsewhere the destination stays.
  ASSERT_TRUE(StretchBlt(dest.view, {&clip, 1}, Rect{0, 0, 6, 4}, {source.view, source.view.Bounds(), {}}, &m,
                         nullptr, MakeRop4(kRopSrcInvert, kRopDest), StretchMode::ColorOnColor));
  EXPECT_EQ(Joined(dest.Mask()), Joined({"...###", "...###", "######", "######"}));
  EXPECT_TRUE(dest.PaddingIntact());
}

TEST(RasterStretch, RefusesBadSourceRectangles) {
  const Bitmap source(8, 4, 4);
  Bitmap dest(8, 4, 4);
  const Rect all = dest.view.Bounds();
  // On the 4x4 source, in order: right edge 5 past the width, zero width, right less than left,
  // negative left.
  const Rect bad[] = {{0, 0, 5, 4}, {2, 2, 2, 4}, {3, 0, 1, 4}, {-1, 0, 2, 2}};
  for (size_t i = 0; i < std::size(bad); ++i) {
    EXPECT_FALSE(StretchBlt(dest.view, {&all, 1}, all, {source.view, bad[i], {}}, nullptr, nullptr,
                            Rop4FromRop3(kRopSrcCopy), StretchMode::ColorOnColor)) << "row " << i;
  }
  // A mode made by casting 9 is refused as well.
  EXPECT_FALSE(StretchBlt(dest.view, {&all, 1}, all, {source.view, all, {}}, nullptr, nullptr,
                          Rop4FromRop3(kRopSrcCopy), static_cast<StretchMode>(9)));
}

}  // namespace
