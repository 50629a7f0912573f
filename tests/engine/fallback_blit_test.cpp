// The engine's blits on its own bitmaps: EngCopyBits converting formats through the
// translation object, EngBitBlt under ROP4s with pattern and mask, clipping by several
// rectangles, EngStretchBlt and EngStretchBltROP in each stretch mode.
#include <gtest/gtest.h>

#include <functional>

#include "engine/fallback_test_support.h"

namespace {

using zk::engine::Xlate;
using zktest::kFallbackSentinel;
using zktest::TestBitmap;

// A ROP3 bit by bit from its truth table: bit (P << 2 | S << 1 | D) is the result.
ULONG ApplyRop3(BYTE rop, ULONG p, ULONG s, ULONG d, int bits) {
  // Builds the result one bit at a time, so 24-bit pixels act as 24 independent one-bit ROPs. E.g.
  // ROP 0xCC (11001100) with P=0, S=1, D=0 reads bit 2, which is 1, so 0xCC copies the source.
  ULONG out = 0;
  for (int bit = 0; bit < bits; ++bit) {
    // The index runs 0..7: pattern bit times 4, plus source bit times 2, plus destination bit.
    const int index = static_cast<int>((((p >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((d >> bit) & 1));
    out |= static_cast<ULONG>((rop >> index) & 1) << bit;
  }
  return out;
}

// Palette entries keep red in the low byte; a 24-bit BGR pixel read back has red in the high byte,
// so kRed in a palette comes out as 0xFF0000.
constexpr ULONG kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

TEST(FallbackBlitTest, CopyBitsConvertsFormatsThroughTheTranslation) {
  const zk::engine::Palette bgr = zktest::DirectPalette(PAL_BGR);
  const zk::engine::Palette mono = zktest::IndexedPalette({kBlack, kWhite});
  // Each row is a conversion of four pixels. 24- to 8-bit picks the nearest entry (0xF0F0F0 to
  // white, index 1; 0x101010 to black, index 0), 24- to 1-bit splits light from dark (0xC0C0C0 to
  // 1, 0x202020 to 0), and 5-6-5 fields widen to full bytes (0xF800 to 0xFF0000).
  const struct {
    ULONG sourceFormat;
    zk::engine::Palette source;
    ULONG destFormat;
    zk::engine::Palette dest;
    FLONG destFlags;
    ULONG in[4];
    ULONG out[4];
  } rows[] = {
      {BMF_1BPP, mono, BMF_24BPP, bgr, BMF_TOPDOWN, {0, 1, 1, 0}, {0, 0xFFFFFF, 0xFFFFFF, 0}},
      {BMF_8BPP,
       zktest::IndexedPalette({kRed, kGreen, kBlue, 0x808080}),
       BMF_24BPP,
       bgr,
       0,
       {0, 1, 2, 3},
       {0xFF0000, 0x00FF00, 0x0000FF, 0x808080}},
      {BMF_24BPP,
       bgr,
       BMF_8BPP,
       zktest::IndexedPalette({kBlack, kWhite, kRed, kBlue}),
       BMF_TOPDOWN,
       {0xFF0000, 0x0000FF, 0xF0F0F0, 0x101010},
       {2, 3, 1, 0}},
      {BMF_24BPP, bgr, BMF_1BPP, mono, 0, {0xFFFFFF, 0, 0xC0C0C0, 0x202020}, {1, 0, 1, 0}},
      {BMF_8BPP,
       zktest::IndexedPalette({kBlack, kWhite, 0x303030, 0xE0E0E0}),
       BMF_1BPP,
       mono,
       BMF_TOPDOWN,
       {0, 1, 2, 3},
       {0, 1, 0, 1}},
      {BMF_16BPP,
       zktest::DirectPalette(PAL_BITFIELDS, 0xF800, 0x07E0, 0x001F),
       BMF_24BPP,
       bgr,
       BMF_TOPDOWN,
       {0xF800, 0x07E0, 0x001F, 0xFFFF},
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}},
      {BMF_24BPP, bgr, BMF_24BPP, bgr, 0, {0x123456, 1, 2, 0xFFFFFF}, {0x123456, 1, 2, 0xFFFFFF}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // The destination has two rows, but only row 1 is written, and destFlags varies between
    // bottom-up and top-down so both layouts are checked.
    TestBitmap source(4, 1, rows[i].sourceFormat), dest(4, 2, rows[i].destFormat, rows[i].destFlags);
    for (LONG x = 0; x < 4; ++x) source.Set(x, 0, rows[i].in[x]);
    // A 1-bit pixel can only hold 0 or 1, so its poison is 1; the other formats take 0xCC.
    const ULONG poison = rows[i].destFormat == BMF_1BPP ? 1 : 0xCC;
    dest.Fill(poison);
    Xlate xlate(rows[i].source, rows[i].dest);
    RECTL rect{0, 1, 4, 2};
    POINTL from{0, 0};
    const ULONG uniq = dest.Get()->iUniq;
    // Resetting the last error before each call makes a failure message show the engine's own
    // error code.
    SetLastError(kFallbackSentinel);
    ASSERT_TRUE(EngCopyBits(dest.Get(), source.Get(), nullptr, xlate.Get(), &rect, &from))
        << "row " << i << " error " << GetLastError();
    // A successful copy must change the destination's uniqueness value.
    EXPECT_NE(dest.Get()->iUniq, uniq) << "row " << i;
    for (LONG x = 0; x < 4; ++x) {
      EXPECT_EQ(dest.At(x, 1), rows[i].out[x]) << "row " << i << " pixel " << x;
      // Row 0 lies outside the target rectangle and must keep the poison.
      EXPECT_EQ(dest.At(x, 0), poison) << "row " << i << " pixel " << x;
    }
  }
}

TEST(FallbackBlitTest, BitBltCombinesSourcePatternDestinationAndMaskByTheRop4) {
  // Source and destination pixels, a two-pixel pattern anchored at x = 1, and a mask.
  const struct {
    ULONG format;
    int bits;
    ULONG source[4], dest[4], pattern[2];
  } formats[] = {
      {BMF_1BPP, 1, {0, 1, 1, 0}, {1, 0, 1, 0}, {1, 0}},
      {BMF_8BPP, 8, {0x0F, 0x33, 0x55, 0xFF}, {0xAA, 0x0F, 0xF0, 0x3C}, {0xF0, 0x3C}},
      {BMF_24BPP,
       24,
       {0x0F3355, 0x33AA00, 0x55FF0F, 0xFFF00F},
       {0xAA0F3C, 0x0FF0AA, 0xF03C0F, 0x3CAA55},
       {0xF03C0F, 0x3C0FF0}},
  };
  // Pixels 0 and 3 have the mask set and take the ROP4's low byte; pixels 1 and 2 take the high
  // byte.
  const ULONG mask[4] = {1, 0, 0, 1};
  TestBitmap maskBits(4, 1, BMF_1BPP);
  for (LONG x = 0; x < 4; ++x) maskBits.Set(x, 0, mask[x]);
  for (const auto& f : formats) {
    TestBitmap patternBits(2, 1, f.format);
    patternBits.Set(0, 0, f.pattern[0]);
    patternBits.Set(1, 0, f.pattern[1]);
    auto brush = *zk::engine::Brush::Pattern(patternBits.Handle(), Xlate());
    // The first seven ROP4s have equal bytes, so the mask changes nothing; 0xAACC copies the
    // source where the mask is set and keeps the destination where it is clear, 0xCC66 XORs source
    // into destination where set and copies where clear.
    for (ROP4 rop4 : {0xCCCCu, 0x8888u, 0x5A5Au, 0xC0C0u, 0xB8B8u, 0x1E1Eu, 0xAACCu, 0x5ACCu, 0xCC66u}) {
      TestBitmap from(4, 1, f.format), to(4, 1, f.format, 0);
      for (LONG x = 0; x < 4; ++x) {
        from.Set(x, 0, f.source[x]);
        to.Set(x, 0, f.dest[x]);
      }
      RECTL rect = to.All();
      // With the brush origin at x = 1, pixel x reads pattern[(x + 1) % 2], so pixel 0 gets
      // pattern[1].
      POINTL zero{0, 0}, brushOrigin{1, 0};
      SetLastError(kFallbackSentinel);
      ASSERT_TRUE(EngBitBlt(to.Get(), from.Get(), maskBits.Get(), nullptr, nullptr, &rect, &zero, &zero,
                            brush.Prepare(to.Get()), &brushOrigin, rop4))
          << "format " << f.format << " rop " << std::hex << rop4 << " error " << GetLastError();
      for (LONG x = 0; x < 4; ++x) {
        const BYTE rop3 = static_cast<BYTE>(mask[x] != 0 ? rop4 & 0xFF : rop4 >> 8);
        EXPECT_EQ(to.At(x, 0), ApplyRop3(rop3, f.pattern[(x + 1) % 2], f.source[x], f.dest[x], f.bits))
            << "format " << f.format << " rop " << std::hex << rop4 << " pixel " << x;
      }
    }
  }
}

TEST(FallbackBlitTest, SeveralClipRectanglesLimitEveryBlit) {
  for (ULONG format : {BMF_1BPP, BMF_8BPP, BMF_24BPP}) {
    TestBitmap to(8, 4, format);
    // The blit covers x 1 to 8 only, so column 0 stays clear although the first clip rectangle
    // includes it; row 3 is ".#.#####" from the first and third rectangles.
    zk::engine::Clip clip(std::vector<RECTL>{{0, 0, 2, 4}, {5, 1, 7, 3}, {3, 3, 8, 4}});
    auto brush = zk::engine::Brush::Solid(1, RGB(0, 0, 0));
    RECTL rect{1, 0, 8, 4};
    // 0xF0F0 copies the pattern, here a solid brush of index 1, with no source.
    ASSERT_TRUE(EngBitBlt(to.Get(), nullptr, nullptr, clip.Prepare(rect), nullptr, &rect, nullptr, nullptr,
                          brush.Prepare(to.Get()), nullptr, 0xF0F0))
        << format;
    EXPECT_EQ(to.Picture(1), (std::vector<std::string>{".#......", ".#...##.", ".#...##.", ".#.#####"})) << format;
  }
}

// The source starts one pixel left of the destination on the same bitmap, so each pixel must be
// XORed with the original left neighbour: x = 2 gives 3 ^ 2 = 1, not 3 ^ (2 ^ 1), which a
// left-to-right in-place copy would give.
TEST(FallbackBlitTest, OverlappingBlitsOnOneBitmapReadTheSourceFirst) {
  TestBitmap bits(6, 1, BMF_8BPP);
  for (LONG x = 0; x < 6; ++x) bits.Set(x, 0, static_cast<ULONG>(x + 1));
  RECTL rect{1, 0, 6, 1};
  POINTL zero{0, 0};
  ASSERT_TRUE(EngBitBlt(bits.Get(), bits.Get(), nullptr, nullptr, nullptr, &rect, &zero, nullptr, nullptr, nullptr,
                        0x6666));  // SRCINVERT
  const ULONG expected[6] = {1, 2 ^ 1, 3 ^ 2, 4 ^ 3, 5 ^ 4, 6 ^ 5};
  for (LONG x = 0; x < 6; ++x) EXPECT_EQ(bits.At(x, 0), expected[x]) << x;
}

TEST(FallbackBlitTest, StretchBltFollowsTheStretchModes) {
  // Shrinking 1-bit {0,1,1,0} to two pixels: BLACKONWHITE ANDs each pair (0 & 1, 1 & 0 give 0, 0),
  // WHITEONBLACK ORs them (1, 1), COLORONCOLOR takes the pixel at each centre, source x 1 and 3
  // (1, 0). HALFTONE averages black and white to 0x808080.
  const struct {
    ULONG format;
    std::vector<ULONG> source;  // one row
    LONG sourceHeight;
    RECTL sourceRect, destRect;
    ULONG mode;
    LONG destWidth, destHeight;
    std::vector<ULONG> out;  // row by row
  } rows[] = {
      // Enlarged: each pixel repeated; mirrored by an inverted destination or source.
      {BMF_8BPP,
       {1, 2, 3, 4},
       2,
       {0, 0, 2, 2},
       {0, 0, 4, 4},
       COLORONCOLOR,
       4,
       4,
       {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}},
      {BMF_8BPP, {1, 2, 3, 4}, 2, {0, 0, 2, 2}, {4, 0, 0, 2}, COLORONCOLOR, 4, 2, {2, 2, 1, 1, 4, 4, 3, 3}},
      {BMF_8BPP, {1, 2, 3, 4}, 2, {2, 0, 0, 2}, {0, 0, 4, 2}, COLORONCOLOR, 4, 2, {2, 2, 1, 1, 4, 4, 3, 3}},
      // Shrunk: AND, OR, or the pixel under each centre.
      {BMF_1BPP, {0, 1, 1, 0}, 1, {0, 0, 4, 1}, {0, 0, 2, 1}, BLACKONWHITE, 2, 1, {0, 0}},
      {BMF_1BPP, {0, 1, 1, 0}, 1, {0, 0, 4, 1}, {0, 0, 2, 1}, WHITEONBLACK, 2, 1, {1, 1}},
      {BMF_1BPP, {0, 1, 1, 0}, 1, {0, 0, 4, 1}, {0, 0, 2, 1}, COLORONCOLOR, 2, 1, {1, 0}},
      {BMF_24BPP, {0x000000, 0xFFFFFF}, 1, {0, 0, 2, 1}, {0, 0, 1, 1}, HALFTONE, 1, 1, {0x808080}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // The source is one row in the table but is laid out row-major, e.g. 4 pixels over 2 rows are
    // 2 wide.
    const LONG width = static_cast<LONG>(rows[i].source.size()) / rows[i].sourceHeight;
    TestBitmap from(width, rows[i].sourceHeight, rows[i].format),
        to(rows[i].destWidth, rows[i].destHeight, rows[i].format);
    for (size_t k = 0; k < rows[i].source.size(); ++k) {
      from.Set(static_cast<LONG>(k) % width, static_cast<LONG>(k) / width, rows[i].source[k]);
    }
    RECTL sourceRect = rows[i].sourceRect, destRect = rows[i].destRect;
    SetLastError(kFallbackSentinel);
    ASSERT_TRUE(EngStretchBlt(to.Get(), from.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, &destRect, &sourceRect,
                              nullptr, rows[i].mode))
        << "row " << i << " error " << GetLastError();
    for (size_t k = 0; k < rows[i].out.size(); ++k) {
      const LONG x = static_cast<LONG>(k) % rows[i].destWidth, y = static_cast<LONG>(k) / rows[i].destWidth;
      EXPECT_EQ(to.At(x, y), rows[i].out[k]) << "row " << i << " at " << x << "," << y;
    }
  }
}

TEST(FallbackBlitTest, StretchesTranslateColoursAndHonourMasksAndRops) {
  // 24-bit red and blue onto an indexed bitmap, doubled.
  TestBitmap rgb(2, 1, BMF_24BPP), indexed(4, 1, BMF_8BPP);
  rgb.Set(0, 0, 0xFF0000);
  rgb.Set(1, 0, 0x0000FF);
  Xlate toIndexed(zktest::DirectPalette(PAL_BGR), zktest::IndexedPalette({kBlack, kRed, kBlue}));
  RECTL source{0, 0, 2, 1}, dest{0, 0, 4, 1};
  // Doubled, red lands on index 1 in pixels 0 and 1 and blue on index 2 in pixels 2 and 3.
  ASSERT_TRUE(EngStretchBlt(indexed.Get(), rgb.Get(), nullptr, nullptr, toIndexed.Get(), nullptr, nullptr, &dest,
                            &source, nullptr, COLORONCOLOR));
  EXPECT_EQ(indexed.Picture(1), std::vector<std::string>{"##.."});
  EXPECT_EQ(indexed.Picture(2), std::vector<std::string>{"..##"});

  // A mask keeps the destination where it is clear.
  TestBitmap from(2, 1, BMF_8BPP), to(4, 1, BMF_8BPP), mask(2, 1, BMF_1BPP);
  from.Set(0, 0, 5);
  from.Set(1, 0, 6);
  // Only mask pixel 0 is set; stretched with the source, it covers destination pixels 0 and 1, so
  // pixels 2 and 3 keep the fill of 9.
  mask.Set(0, 0, 1);
  to.Fill(9);
  POINTL maskAt{0, 0};
  ASSERT_TRUE(EngStretchBlt(to.Get(), from.Get(), mask.Get(), nullptr, nullptr, nullptr, nullptr, &dest, &source,
                            &maskAt, COLORONCOLOR));
  const ULONG masked[4] = {5, 5, 9, 9};
  for (LONG x = 0; x < 4; ++x) EXPECT_EQ(to.At(x, 0), masked[x]) << x;

  // EngStretchBltROP: the source inverted into the destination, then a pattern.
  to.Fill(0x0F);
  // 0x6666 is source XOR destination, and each source pixel is doubled, so pixels 0 and 1 get 5 ^
  // 0x0F and pixels 2 and 3 get 6 ^ 0x0F.
  ASSERT_TRUE(EngStretchBltROP(to.Get(), from.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &source,
                               nullptr, COLORONCOLOR, nullptr, 0x6666));
  const ULONG inverted[4] = {5 ^ 0x0F, 5 ^ 0x0F, 6 ^ 0x0F, 6 ^ 0x0F};
  for (LONG x = 0; x < 4; ++x) EXPECT_EQ(to.At(x, 0), inverted[x]) << x;
  auto brush = zk::engine::Brush::Solid(7, RGB(1, 2, 3));
  RECTL middle{1, 0, 3, 1};
  // A pattern-only ROP with no source needs no source rectangle; only x 1 to 3 turn to 7.
  ASSERT_TRUE(EngStretchBltROP(to.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &middle, nullptr,
                               nullptr, COLORONCOLOR, brush.Prepare(to.Get()), 0xF0F0));
  EXPECT_EQ(to.Picture(7), std::vector<std::string>{".##."});
}

TEST(FallbackBlitTest, BadBlitsFailWithoutDrawing) {
  TestBitmap bits(4, 4, BMF_8BPP), rgb(4, 4, BMF_24BPP);
  bits.Fill(3);
  // No driver hooks this device surface, so blits to it have nowhere to go and copies cannot read
  // or write its bits.
  const zk::engine::SurfaceHandle device(EngCreateDeviceSurface(reinterpret_cast<DHSURF>(1), SIZEL{4, 4}, BMF_8BPP));
  SURFOBJ* d = EngLockSurface(device.Get());
  SURFOBJ* t = bits.Get();
  SURFOBJ* s = rgb.Get();
  // A destination rectangle with right below left is read as a mirror, as in the stretch test, but
  // as a source rectangle it reaches outside the bitmap.
  RECTL all{0, 0, 4, 4}, backwards{0, 0, -4, 4};
  POINTL p{0, 0};
  const struct {
    const char* what;
    std::function<BOOL()> call;
    DWORD error;
  } rows[] = {
      {"no target",
       [&] { return EngBitBlt(nullptr, s, nullptr, nullptr, nullptr, &all, &p, nullptr, nullptr, nullptr, 0xCCCC); },
       ERROR_INVALID_PARAMETER},
      {"copy without a source",
       [&] { return EngBitBlt(t, nullptr, nullptr, nullptr, nullptr, &all, &p, nullptr, nullptr, nullptr, 0xCCCC); },
       ERROR_INVALID_PARAMETER},
      {"mask rop without a mask",
       [&] { return EngBitBlt(t, s, nullptr, nullptr, nullptr, &all, &p, &p, nullptr, nullptr, 0xAACC); },
       ERROR_INVALID_PARAMETER},
      {"pattern rop without a brush",
       [&] {
         return EngBitBlt(t, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, nullptr, nullptr, 0xF0F0);
       },
       ERROR_INVALID_PARAMETER},
      {"a colour mask", [&] { return EngBitBlt(t, s, s, nullptr, nullptr, &all, &p, &p, nullptr, nullptr, 0xAACC); },
       ERROR_INVALID_PARAMETER},
      {"stretch mode 0",
       [&] { return EngStretchBlt(t, s, nullptr, nullptr, nullptr, nullptr, nullptr, &all, &all, nullptr, 0); },
       ERROR_INVALID_PARAMETER},
      {"stretch mode 5",
       [&] { return EngStretchBlt(t, s, nullptr, nullptr, nullptr, nullptr, nullptr, &all, &all, nullptr, 5); },
       ERROR_INVALID_PARAMETER},
      {"stretch from outside the source",
       [&] {
         return EngStretchBlt(t, s, nullptr, nullptr, nullptr, nullptr, nullptr, &all, &backwards, nullptr,
                              COLORONCOLOR);
       },
       ERROR_INVALID_PARAMETER},
      {"copy to a device surface", [&] { return EngCopyBits(d, s, nullptr, nullptr, &all, &p); }, ERROR_NOT_SUPPORTED},
      {"copy from a device surface", [&] { return EngCopyBits(t, d, nullptr, nullptr, &all, &p); },
       ERROR_NOT_SUPPORTED},
      {"blit to a device without a driver",
       [&] { return EngBitBlt(d, s, nullptr, nullptr, nullptr, &all, &p, nullptr, nullptr, nullptr, 0xCCCC); },
       ERROR_NOT_SUPPORTED},
  };
  // Each bad call must fail, set its expected error in place of the sentinel and leave every pixel
  // of the 8-bit bitmap at 3.
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kFallbackSentinel);
    EXPECT_FALSE(rows[i].call()) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(GetLastError(), rows[i].error) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(bits.Picture(3), std::vector<std::string>(4, "####")) << "row " << i << " " << rows[i].what;
  }
  EngUnlockSurface(d);
}

}  // namespace
