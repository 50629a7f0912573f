// Bit-block transfers: every ROP3 and ROP4 against the truth table, bit by bit; format
// conversion; patterns and their origin; overlapping copies; refused operands.
#include <gtest/gtest.h>

#include "raster/blit.h"
#include "raster_test_support.h"

namespace {

using namespace zk::raster;
using zktest::Bitmap;

// The ROP's result for one bit of each operand, straight from the truth table.
uint32_t ExpectedBits(Rop3 rop, uint32_t p, uint32_t s, uint32_t d, int bits) {
  // The truth-table index is the pattern bit times 4, plus the source bit times 2, plus the
  // destination bit. For 0xCC with p 0, s 1, d 0 the index is 2, and bit 2 of 0xCC is 1.
  uint32_t out = 0;
  for (int b = 0; b < bits; ++b) {
    const int index = static_cast<int>((((p >> b) & 1) << 2) | (((s >> b) & 1) << 1) | ((d >> b) & 1));
    out |= ((rop >> index) & 1u) << b;
  }
  return out;
}

// A fresh destination, source, 8×8 pattern and 1-bit mask are filled at random, and the
// destination's pixels are saved in before so Check can compute each expected value. The 8-bit
// destination is stored bottom-up.
struct RopFixture {
  int bpp;
  Bitmap dest, source, pattern, mask;
  std::vector<uint32_t> before;
  static constexpr int kWidth = 37, kHeight = 9;
  static constexpr Rect kArea{3, 1, 34, 8};  // odd edges inside bytes for the small formats

  RopFixture(int bitsPerPixel, std::mt19937& rng)
      : bpp(bitsPerPixel), dest(bpp, kWidth, kHeight, /*bottomUp=*/bpp == 8), source(bpp, kWidth, kHeight),
        pattern(bpp, 8, 8), mask(1, kWidth, kHeight) {
    dest.Randomise(rng);
    source.Randomise(rng);
    pattern.Randomise(rng);
    mask.Randomise(rng);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) before.push_back(dest.Get(x, y));
  }

  // Checks every pixel: inside the area the ROP4 applied, elsewhere unchanged.
  void Check(Rop4 rop, const std::string& what) {
    // These offsets must match those Run passes: the source starts 2 right and 1 up, the brush
    // origin is 5,3, and the mask starts 1 right.
    const int sourceDx = 2, sourceDy = -1, originX = 5, originY = 3, maskDx = 1, maskDy = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t d = before[static_cast<size_t>(y * kWidth + x)];
        uint32_t want = d;
        if (x >= kArea.left && x < kArea.right && y >= kArea.top && y < kArea.bottom) {
          const uint32_t s = source.Get(x + sourceDx, y + sourceDy);
          // The double modulo keeps negative offsets inside the tile: at x 3, (3 - 5) % 8 is -2,
          // which wraps to column 6.
          const uint32_t p = pattern.Get(((x - originX) % 8 + 8) % 8, ((y - originY) % 8 + 8) % 8);
          const bool m = mask.Get(x + maskDx, y + maskDy) != 0;
          // A set mask bit selects the foreground ROP3 of the ROP4, a clear one the background
          // ROP3.
          want = ExpectedBits(m ? Foreground(rop) : Background(rop), p, s, d, bpp);
        }
        ASSERT_EQ(dest.Get(x, y), want) << what << " bpp " << bpp << " at " << x << "," << y;
      }
    }
    ASSERT_TRUE(dest.PaddingIntact()) << what << " bpp " << bpp;
  }

  bool Run(Rop4 rop) {
    // The source and mask origins are given for the area's top-left corner, 3,1, so they read from
    // 5,0 and 4,1.
    const Source s{source.view, kArea.left + 2, kArea.top - 1, {}};
    const Mask m{mask.view, kArea.left + 1, kArea.top};
    const Brush brush{0, &pattern.view, 5, 3, {}};
    // The clip splits the area so that both clip rectangles meet inside a byte.
    const Rect clip[] = {{0, 0, 20, kHeight}, {20, 0, kWidth, kHeight}};
    return BitBlt(dest.view, clip, kArea, &s, &m, &brush, rop);
  }
};

TEST(RasterBlit, EveryRop3MatchesItsTruthTableOnRandomBits) {
  std::mt19937 rng(1);
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    for (int rop = 0; rop < 256; ++rop) {
      // Each ROP gets a new fixture, so every check starts from its own random data; the shared
      // generator makes the data differ from ROP to ROP.
      RopFixture f(bpp, rng);
      ASSERT_TRUE(f.Run(Rop4FromRop3(static_cast<Rop3>(rop)))) << "rop " << rop;
      f.Check(Rop4FromRop3(static_cast<Rop3>(rop)), "rop " + std::to_string(rop));
    }
  }
}

TEST(RasterBlit, Rop4TakesForegroundWhereMaskIsSetAndBackgroundElsewhere) {
  std::mt19937 rng(2);
  // Transparent copy, pattern over inverted source, and random pairs.
  std::vector<Rop4> rops{MakeRop4(kRopSrcCopy, kRopDest), MakeRop4(kRopPatCopy, kRopSrcInvert),
                         MakeRop4(kRopPatInvert, kRopBlackness)};
  for (int i = 0; i < 40; ++i) rops.push_back(static_cast<Rop4>(rng()));
  for (int bpp : {1, 4, 24}) {
    for (size_t i = 0; i < rops.size(); ++i) {
      RopFixture f(bpp, rng);
      ASSERT_TRUE(f.Run(rops[i])) << "row " << i;
      f.Check(rops[i], "row " + std::to_string(i));
    }
  }
}

TEST(RasterBlit, NamedRopsMeanWhatTheirNamesSay) {
  // Formulas written out independently of the truth-table reading.
  struct Row { Rop3 rop; uint32_t (*f)(uint32_t p, uint32_t s, uint32_t d); };
  // 0xB8 takes the destination bit where the source bit is set and the pattern bit elsewhere; 0xE2
  // swaps those roles.
  const Row rows[] = {
      {0xCC, [](uint32_t, uint32_t s, uint32_t) { return s; }},
      {0x88, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
      {0x66, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
      {0xEE, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
      {0x5A, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
      {0xF0, [](uint32_t p, uint32_t, uint32_t) { return p; }},
      {0xB8, [](uint32_t p, uint32_t s, uint32_t d) { return (s & d) | (~s & p); }},
      {0xE2, [](uint32_t p, uint32_t s, uint32_t d) { return (s & p) | (~s & d); }},
      {0x33, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
      {0xBB, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
  };
  std::mt19937 rng(3);
  for (size_t i = 0; i < std::size(rows); ++i) {
    for (int n = 0; n < 50; ++n) {
      const uint32_t p = rng() & 0xFF, s = rng() & 0xFF, d = rng() & 0xFF;
      EXPECT_EQ(ExpectedBits(rows[i].rop, p, s, d, 8), rows[i].f(p, s, d) & 0xFF) << "row " << i;
    }
  }
}

TEST(RasterBlit, MixCodesBecomePatternDestinationRops) {
  // Mix code m maps to ((m - 1) >> 2) · 0x50 + ((m - 1) & 3) · 0x05. Mix 13 gives 3 · 0x50 = 0xF0,
  // the pattern copy.
  const Rop3 want[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                         0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
  for (uint32_t mix = 1; mix <= 16; ++mix) EXPECT_EQ(Rop3FromMix(mix), want[mix - 1]) << "row " << mix;
  // The low byte 0x0D is mix 13, giving 0xF0 as the foreground; the high byte 0x0B is mix 11,
  // giving 0xAA, the destination, as the background.
  EXPECT_EQ(Rop4FromMix(0x0B0D), MakeRop4(kRopPatCopy, kRopDest));  // R2_COPYPEN over R2_NOP
}

TEST(RasterBlit, ConvertsBetweenFormats) {
  struct Row { int sourceBpp; ChannelMasks sourceMasks; uint32_t sourceValue; int destBpp; ChannelMasks destMasks; uint32_t want; };
  // Each row sets source pixel 1,1 to a value and copies it to destination pixel 2,0. The
  // destination pixel must get the converted value while its neighbour 1,0 stays 0.
  const Row rows[] = {
      {1, {}, 1, 24, {}, 0xFFFFFF},                       // white index to white
      {1, {}, 0, 32, {}, 0x000000},
      {24, {}, 0xFF0000, 16, kMasks565, 0xF800},          // red (blue-green-red bytes)
      {24, {}, 0x00FF00, 16, kMasks555, 0x03E0},
      {24, {}, 0x0000FF, 4, {}, 12},                       // blue: palette entry 0xFF0000
      {24, {}, 0x7F7F7F, 4, {}, 8},                        // mid grey: nearest is 0x808080
      {24, {}, 0xFE4001, 8, {}, 254},                      // exact entry of the 8-bit palette
      {16, kMasks565, 0x001F, 32, {}, 0x0000FF},
      {16, kMasks555, 0x7FFF, 24, {}, 0xFFFFFF},
      {4, {}, 9, 24, {}, 0xFF0000},                        // palette red to red
      {32, {}, 0xFFFFFF, 1, {}, 1},
      {32, {}, 0x101010, 1, {}, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Bitmap source(rows[i].sourceBpp, 3, 2);
    source.view.masks = rows[i].sourceMasks;
    source.Set(1, 1, rows[i].sourceValue);
    Bitmap dest(rows[i].destBpp, 3, 2, /*bottomUp=*/true);
    dest.view.masks = rows[i].destMasks;
    const Rect all{0, 0, 3, 2};
    const Rect target{2, 0, 3, 1};
    // The source origin 1,1 is read for the target's top-left corner, 2,0, so only the one pixel
    // moves.
    ASSERT_TRUE(CopyBits(dest.view, {&all, 1}, target, Source{source.view, 1, 1, {}})) << "row " << i;
    EXPECT_EQ(dest.Get(2, 0), rows[i].want) << "row " << i;
    EXPECT_EQ(dest.Get(1, 0), 0u) << "row " << i;
    EXPECT_TRUE(dest.PaddingIntact()) << "row " << i;
  }
}

TEST(RasterBlit, TranslationVectorOverridesThePalette) {
  Bitmap source(1, 2, 1);
  source.Set(1, 0, 1);
  Bitmap dest(24, 2, 1);
  // Source index 0 becomes 0x112233 and index 1 becomes 0x445566, instead of the source palette's
  // white and black.
  const DeviceValue translation[] = {0x112233, 0x445566};
  const Rect all{0, 0, 2, 1};
  ASSERT_TRUE(CopyBits(dest.view, {&all, 1}, all, Source{source.view, 0, 0, translation}));
  EXPECT_EQ(dest.Get(0, 0), 0x112233u);
  EXPECT_EQ(dest.Get(1, 0), 0x445566u);
}

TEST(RasterBlit, PatternIsTiledFromTheBrushOrigin) {
  const Bitmap pattern = Bitmap::FromMask(1, {"#..",
                                              "..."});
  for (int bpp : {1, 8, 24}) {
    Bitmap dest(bpp, 7, 4);
    const Rect all{0, 0, 7, 4};
    // Destination pixel x,y takes pattern pixel ((x - 2) mod 3, (y - 1) mod 2), so the single '#'
    // repeats at columns 2 and 5 and rows 1 and 3.
    const Brush brush{0, &pattern.view, 2, 1, {}};
    ASSERT_TRUE(BitBlt(dest.view, {&all, 1}, all, nullptr, nullptr, &brush, Rop4FromRop3(kRopPatCopy)));
    EXPECT_EQ(zktest::Joined(dest.Mask()), zktest::Joined({".......",
                                                           "..#..#.",
                                                           ".......",
                                                           "..#..#."})) << "bpp " << bpp;
  }
}

TEST(RasterBlit, TallPatternsTooBigToExpandAreReadRowByRow) {
  // 3000 rows of a 1-pixel pattern against 9000-byte rows: too much to expand ahead.
  Bitmap pattern(8, 1, 3000);
  for (int y = 0; y < 3000; ++y) pattern.Set(0, y, static_cast<uint32_t>(y % 7));
  Bitmap dest(24, 3000, 3);
  const Rect all = dest.view.Bounds();
  // With the origin at row 2998, destination row y takes pattern row (y - 2998) mod 3000, which is
  // y + 2.
  const Brush brush{0, &pattern.view, 0, 2998, {}};
  ASSERT_TRUE(BitBlt(dest.view, {&all, 1}, all, nullptr, nullptr, &brush, Rop4FromRop3(kRopPatCopy)));
  // Destination rows 0, 1, 2 take pattern rows 2, 3, 4: entries 2, 3, 4 of the palette.
  for (int y = 0; y < 3; ++y) {
    // Checking both ends of each 3000-pixel row shows the whole row took one pattern row.
    const uint32_t want = DeviceFromColor(dest.view, zktest::kSixteenColours[static_cast<size_t>((y + 2) % 3000 % 7)]);
    EXPECT_EQ(dest.Get(0, y), want) << "row " << y;
    EXPECT_EQ(dest.Get(2999, y), want) << "row " << y;
  }
}

TEST(RasterBlit, OverlappingCopyReadsTheSourceBeforeWriting) {
  for (int bpp : {1, 8, 24}) {
    Bitmap b = Bitmap::FromMask(bpp, {"#.....",
                                      ".#....",
                                      "..#...",
                                      "......"});
    const Rect all{0, 0, 6, 4};
    // Each diagonal pixel lands one step down and right, adding a pixel at 3,3. Row 0 and column 0
    // lie outside the target and keep their values.
    ASSERT_TRUE(CopyBits(b.view, {&all, 1}, Rect{1, 1, 6, 4}, Source{b.view, 0, 0, {}}));
    EXPECT_EQ(zktest::Joined(b.Mask()), zktest::Joined({"#.....",
                                                        ".#....",
                                                        "..#...",
                                                        "...#.."})) << "bpp " << bpp;
  }
}

TEST(RasterBlit, RefusesMissingOrInvalidOperandsAndDrawsNothing) {
  Bitmap dest(8, 4, 4);
  dest.Fill(3);
  Bitmap badSource(8, 4, 4);
  badSource.view.bitsPerPixel = 12;
  Bitmap noPalette(8, 4, 4);
  noPalette.view.palette = {};
  const Rect all{0, 0, 4, 4};
  const ClipRects clip{&all, 1};
  const Source bad{badSource.view, 0, 0, {}};
  const Source unpaletted{noPalette.view, 0, 0, {}};
  const Brush solid{5, nullptr, 0, 0, {}};
  struct Row { const Source* source; const Brush* brush; Rop4 rop; };
  // Refused rows: no source for a source ROP, a 12-bit source, a source without a palette, no
  // brush for a pattern ROP, and a ROP4 whose halves differ with no mask. The bitmap filled with 3
  // must stay untouched after each.
  const Row rows[] = {
      {nullptr, &solid, Rop4FromRop3(kRopSrcCopy)},
      {&bad, &solid, Rop4FromRop3(kRopSrcCopy)},
      {&unpaletted, &solid, Rop4FromRop3(kRopSrcCopy)},
      {nullptr, nullptr, Rop4FromRop3(kRopPatCopy)},
      {nullptr, &solid, MakeRop4(kRopPatCopy, kRopDest)},  // a mask is needed
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_FALSE(BitBlt(dest.view, clip, all, rows[i].source, nullptr, rows[i].brush, rows[i].rop)) << "row " << i;
    EXPECT_EQ(zktest::Joined(dest.Mask(3)), zktest::Joined({"....", "....", "....", "...."})) << "row " << i;
  }
  // Nothing the ROP needs is missing: a solid fill with no clip at all draws nothing.
  EXPECT_TRUE(BitBlt(dest.view, {}, all, nullptr, nullptr, &solid, Rop4FromRop3(kRopPatCopy)));
  EXPECT_EQ(dest.Get(0, 0), 3u);
}

}  // namespace
