// Realised brushes: every pattern format with its colours and magnification, the refusals,
// and the download of brush patterns on the colour and the grey route, through the mask,
// and with hatches halved at resolutions other than 300.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "gdium/colour/brush_fixture.h"
#include "raster/brushes.h"
#include "raster/patterns.h"
#include "vector/hpgl_output.h"
#include "zk/engine.h"

namespace {

using zktest::PatternSurface;
using zktest::RealizedBlock;
using zktest::TableXlate;

// The DetailFlags bit that UseGreyRoute sets. Together with a threshold matrix, it sends a pattern
// made only of greys and white out as a dithered grey pattern.
constexpr WORD kGreyRouteSwitch = 0x2;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
// Passed as the hatch index for application pattern brushes; the rows that pass 0 or 2 are treated
// as hatches.
constexpr ULONG kApplicationPattern = HS_DDI_MAX;

class BrushTest : public zktest::PaletteTest {
 protected:
  // The payloads of every ESC*c...W item in the decoded output, in order, so tests can compare
  // whole downloads.
  std::vector<std::vector<std::uint8_t>> Downloads() const {
    std::vector<std::vector<std::uint8_t>> downloads;
    for (const zkdecode::Item& item : Items())
      if (item.prefix == "*c" && item.letter == 'W') downloads.push_back(item.payload);
    return downloads;
  }
  // The pattern header followed by the rows.
  static std::vector<std::uint8_t> Payload(BYTE format, WORD width, WORD height, std::vector<std::uint8_t> rows) {
    // Twelve header bytes: the format, three fixed bytes, then height and width as big-endian
    // 16-bit values, then four fixed bytes. Width 8 and height 2 put 0, 2, 0, 8 in bytes 4 to 7.
    std::vector<std::uint8_t> payload = {format, 0, 1, 0, HIBYTE(height), LOBYTE(height), HIBYTE(width), LOBYTE(width),
                                         0x01,   0x2C, 0x01, 0x2C};
    payload.insert(payload.end(), rows.begin(), rows.end());
    return payload;
  }
  void UseGreyRoute() {
    Pdev().devmode.DetailFlags = kGreyRouteSwitch;
    THRESHOLDMATRIX& matrix = Pdev().palettes.threshold;
    matrix.width = 4;
    matrix.height = 2;
    // Row 0 is 50, 100, 150, 200 and row 1 is 250, 129, 128, 1. A grey pixel is ink where its
    // cell's threshold is above its level.
    const BYTE cells[] = {50, 100, 150, 200, 250, 129, 128, 1};
    std::copy(std::begin(cells), std::end(cells), matrix.cells);
  }
};

TEST_F(BrushTest, EveryPatternFormatKeepsItsColours) {
  TableXlate mono({kRed, kWhite});
  TableXlate four({kBlack, RGB(0, 255, 0), RGB(0, 0, 255), kWhite});
  struct Row {
    ULONG format;
    XLATEOBJ* xlate;
    std::vector<ULONG> pixels;  // 2 x 2
    ULONG storedFormat;
    std::vector<COLORREF> colours;
    COLORREF colour0, colour1;
  };
  const Row rows[] = {
      {BMF_1BPP, &mono.xlate, {0, 1, 1, 0}, BMF_1BPP, {kRed, kWhite, kWhite, kRed}, kWhite, kRed},
      {BMF_1BPP, nullptr, {0, 1, 0, 0}, BMF_1BPP, {kBlack, kWhite, kBlack, kBlack}, kWhite, kBlack},
      {BMF_4BPP, &four.xlate, {1, 2, 3, 0}, BMF_4BPP, {RGB(0, 255, 0), RGB(0, 0, 255), kWhite, kBlack},
       RGB(0, 0, 255), RGB(0, 255, 0)},
      {BMF_8BPP, &four.xlate, {3, 3, 3, 3}, BMF_8BPP, {kWhite, kWhite, kWhite, kWhite}, kWhite, kWhite},
      // Deeper pixels are device colours (blue in the low byte), stored as RGB.
      {BMF_16BPP, nullptr, {0x1234, 0, 0, 0}, BMF_24BPP, {RGB(0, 0x12, 0x34), kBlack, kBlack, kBlack},
       RGB(0, 0x12, 0x34), kBlack},
      {BMF_24BPP, nullptr, {0xFF8040, 0xFF8040, 0, 0xFF8040}, BMF_24BPP,
       {RGB(0xFF, 0x80, 0x40), RGB(0xFF, 0x80, 0x40), kBlack, RGB(0xFF, 0x80, 0x40)}, RGB(0xFF, 0x80, 0x40), kBlack},
      {BMF_32BPP, nullptr, {0x102030, 0x102030, 0x102030, 0xFFFFFF}, BMF_24BPP,
       {RGB(0x10, 0x20, 0x30), RGB(0x10, 0x20, 0x30), RGB(0x10, 0x20, 0x30), kWhite}, kWhite, RGB(0x10, 0x20, 0x30)},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    // Top-down and bottom-up bitmaps must realise to the same pixels, so BrushPixelColour's y
    // follows the image rows, not memory order.
    for (FLONG order : {FLONG{BMF_TOPDOWN}, FLONG{0}}) {
      PatternSurface pattern(2, 2, row.format, order);
      ASSERT_NE(pattern.Get(), nullptr) << "row " << i;
      for (LONG p = 0; p < 4; ++p) pattern.Set(p % 2, p / 2, row.pixels[p]);
      // The BRUSHSOURCE fields are pattern, mask, translation and hatch. The id 300 is kept in the
      // block and returned by BrushPatternId.
      const RealizedBlock brush(Pdev(), {pattern.Get(), nullptr, row.xlate, kApplicationPattern}, 300);
      ASSERT_FALSE(brush.Empty()) << "row " << i;
      EXPECT_EQ(brush->format, row.storedFormat) << "row " << i;
      EXPECT_EQ(brush->patternId, 300) << "row " << i;
      EXPECT_EQ(BrushPatternId(*brush), 300) << "row " << i;
      for (LONG p = 0; p < 4; ++p)
        EXPECT_EQ(BrushPixelColour(*brush, p % 2, p / 2), row.colours[p]) << "row " << i << " pixel " << p;
      EXPECT_EQ(brush->colours[0], row.colour0) << "row " << i;
      EXPECT_EQ(brush->colours[1], row.colour1) << "row " << i;
    }
  }
}

TEST_F(BrushTest, MagnificationRepeatsPixelsRowsAndMask) {
  struct Row {
    SHORT patternSize;
    BYTE flags404;
    ULONG hatch;
    LONG magnification;
  };
  // A PatternSize of 2 to 4 magnifies application patterns by that factor. Other sizes, a set
  // reserved404 flag and hatches keep factor 1.
  const Row rows[] = {
      {2, 0, kApplicationPattern, 2}, {3, 0, kApplicationPattern, 3}, {4, 0, kApplicationPattern, 4},
      {5, 0, kApplicationPattern, 1},  // outside 2 to 4
      {0, 0, kApplicationPattern, 1}, {4, 1, kApplicationPattern, 1},  // patterns keep their size
      {4, 0, 2, 1},                                                      // a hatch
  };
  PatternSurface pattern(2, 1, BMF_1BPP);
  pattern.Fill({0, 1});  // black, white
  PatternSurface mask(2, 1, BMF_1BPP);
  mask.Fill({1, 0});
  for (size_t i = 0; i < std::size(rows); ++i) {
    Pdev().devmode.PatternSize = rows[i].patternSize;
    Pdev().devmode.reserved404 = rows[i].flags404;
    const RealizedBlock brush(Pdev(), {pattern.Get(), mask.Get(), nullptr, rows[i].hatch}, 256);
    ASSERT_FALSE(brush.Empty()) << "row " << i;
    const LONG m = rows[i].magnification;
    EXPECT_EQ(brush->width, 2 * m) << "row " << i;
    EXPECT_EQ(brush->height, m) << "row " << i;
    // Three bytes per pixel over 2m x m pixels gives 6m^2, so m = 3 gives 54 bytes.
    EXPECT_EQ(BrushPatternBytes24(*brush), static_cast<ULONG>(6 * m * m)) << "row " << i;
    // (m - 1, m - 1) is the last copy of the black pixel and (m, m - 1) the first copy of the
    // white one. The mask, set only on its left pixel, is stretched the same way.
    EXPECT_EQ(BrushPixelColour(*brush, m - 1, m - 1), kBlack) << "row " << i;
    EXPECT_EQ(BrushPixelColour(*brush, m, m - 1), kWhite) << "row " << i;
    EXPECT_TRUE(BrushMaskBit(*brush, m - 1, m - 1)) << "row " << i;
    EXPECT_FALSE(BrushMaskBit(*brush, m, 0)) << "row " << i;
  }
}

TEST_F(BrushTest, UnsupportedPatternsAreRefused) {
  PatternSurface deep(2, 2, BMF_8BPP);
  // Copies of the locked surface's SURFOBJ with one field altered, so each refusal comes from that
  // field alone.
  SURFOBJ compressed = *deep.Get();
  compressed.iBitmapFormat = BMF_4RLE;
  SURFOBJ empty = *deep.Get();
  empty.sizlBitmap.cx = 0;
  PatternSurface wide(0x8000, 1, BMF_1BPP);
  Pdev().devmode.PatternSize = 2;  // 0x10000 wide once magnified
  struct Row {
    SURFOBJ* pattern;
    SURFOBJ* mask;
  };
  // The rows refuse, in order: a compressed format, a zero width, an 8bpp surface given as the
  // mask, and a width that magnification would push to 0x10000.
  const Row rows[] = {{&compressed, nullptr}, {&empty, nullptr}, {deep.Get(), deep.Get()}, {wide.Get(), nullptr}};
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(RealizedBrushBytes(Pdev(), {rows[i].pattern, rows[i].mask, nullptr, kApplicationPattern}), 0u)
        << "row " << i;

  // The hook: a target of another driver, no pattern for a pattern brush.
  // An engine brush that stands for a pattern but has none to realise.
  zk::engine::Brush engineBrush = zk::engine::Brush::Solid(0xFFFFFFFF, 0);
  SURFOBJ foreign{};
  BRUSHOBJ* brush = engineBrush.Prepare(&foreign);
  // The realisation is refused both for a target surface with no device of this driver and for no
  // target at all.
  EXPECT_FALSE(DrvRealizeBrush(brush, &foreign, deep.Get(), nullptr, nullptr, kApplicationPattern));
  EXPECT_FALSE(DrvRealizeBrush(brush, nullptr, deep.Get(), nullptr, nullptr, kApplicationPattern));
  // Brushes the engine did not realise have no realisation; solid brushes never.
  EXPECT_EQ(RealizedBrush(brush), nullptr);
  BRUSHOBJ solid{0x123456, nullptr, 0};
  EXPECT_EQ(RealizedBrush(&solid), nullptr);
  EXPECT_EQ(RealizedBrush(nullptr), nullptr);
  // iSolidColor holds red in bits 16 to 23, then green, then blue in the low byte, the same order
  // Solid and TableXlate build.
  EXPECT_EQ(SolidBrushColour(solid), RGB(0x12, 0x34, 0x56));
}

// A 200 x 200 pattern is too large for a fill as 24-bit pixels in one download.
TEST_F(BrushTest, LargePatternsExceedOneDownload) {
  PatternSurface pattern(200, 200, BMF_24BPP);
  const RealizedBlock brush(Pdev(), {pattern.Get(), nullptr, nullptr, kApplicationPattern}, 256);
  ASSERT_FALSE(brush.Empty());
  // 200 x 200 pixels at 3 bytes each is 120000 bytes.
  EXPECT_EQ(BrushPatternBytes24(*brush), 120000u);
  EXPECT_GT(BrushPatternBytes24(*brush), kPatternPieceBytes);
}

TEST_F(BrushTest, ColourPatternsGoOutUnderTheirOwnIds) {
  TableXlate colours({kRed, kWhite});
  PatternSurface pattern(2, 2, BMF_1BPP);
  pattern.Fill({0, 1, 1, 0});
  const RealizedBlock first(Pdev(), {pattern.Get(), nullptr, &colours.xlate, kApplicationPattern}, 256);
  const RealizedBlock second(Pdev(), {pattern.Get(), nullptr, &colours.xlate, kApplicationPattern}, 257);
  // The palette is selected before the output is cleared, so its commands stay out of the output
  // compared below.
  ASSERT_TRUE(SelectPalette(Pdev(), 5));
  ClearOutput();

  ASSERT_TRUE(DownloadBrushPattern(Pdev(), *first, FALSE, FALSE));
  EXPECT_EQ(Count("HPGL PC 1,255,0,0"), 1u);  // pen 0 is white already
  EXPECT_EQ(Count("ESC*c256G"), 1u);
  // Red (colour 1) is ink; two pixels repeated to a byte across.
  const std::vector<std::vector<std::uint8_t>> expected = {Payload(kPatternFormatColour, 8, 2, {0xAA, 0x55})};
  // Index 0 is red and index 1 white, and the 2 x 2 checker repeats to 8 pixels across. Row 0 is
  // red, white, red, ... = 0xAA and row 1 is 0x55.
  EXPECT_EQ(Downloads(), expected);

  ClearOutput();
  ASSERT_TRUE(DownloadBrushPattern(Pdev(), *first, FALSE, FALSE));
  EXPECT_TRUE(Lines().empty());  // the current pattern with its pens

  ClearOutput();
  // Downloads are told apart by pattern id: the same pixels under 257 are sent again in full.
  ASSERT_TRUE(DownloadBrushPattern(Pdev(), *second, FALSE, FALSE));
  EXPECT_EQ(Count("ESC*c257G"), 1u);
  EXPECT_EQ(Downloads(), expected);
}

// Toner saving lightens a dark pattern pen, except under the decoration merge, where the
// pattern's own colours print.
TEST_F(BrushTest, TheDecorationMergeKeepsPatternPensUnsubstituted) {
  DRVDEVMODE& dm = Pdev().devmode;
  dm.TonerSave = 1;
  dm.True_K_Save = 1;
  dm.K_RGB_LimitColor = RGB(100, 100, 100);
  dm.K_RGB_ThresholdColor = RGB(50, 50, 50);
  dm.K_RGB_DensityColor = RGB(60, 60, 60);
  TableXlate colours({RGB(70, 10, 70), kWhite});
  PatternSurface pattern(2, 2, BMF_1BPP);
  pattern.Fill({0, 1, 1, 0});
  const struct {
    LONG merge;
    const char* pen;
  } rows[] = {{0xF0, "HPGL PC 1,70,60,70"}, {kDecorationMerge, "HPGL PC 1,70,10,70"}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    // A new pattern id for each row, so the second row's brush is not the pattern already
    // downloaded.
    const RealizedBlock brush(Pdev(), {pattern.Get(), nullptr, &colours.xlate, kApplicationPattern},
                              256 + static_cast<LONG>(i));
    ASSERT_TRUE(SelectPalette(Pdev(), 5));
    ClearOutput();
    ASSERT_TRUE(SetMergeControl(Pdev(), rows[i].merge));
    ASSERT_TRUE(DownloadBrushPattern(Pdev(), *brush, FALSE, FALSE)) << "row " << i;
    EXPECT_EQ(Count(rows[i].pen), 1u) << "row " << i;
  }
}

TEST_F(BrushTest, GreyPatternsAreDitheredWithTheMatrix) {
  UseGreyRoute();
  TableXlate greys({kGrey, kWhite});
  PatternSurface pattern(2, 2, BMF_1BPP);
  pattern.Fill({0, 1, 1, 0});
  const RealizedBlock brush(Pdev(), {pattern.Get(), nullptr, &greys.xlate, kApplicationPattern}, 256);
  // Zero here because the pattern holds only grey and white and the grey route is switched on.
  EXPECT_EQ(IsColourRoute(Pdev(), &*brush, 0), 0);
  ASSERT_TRUE(DownloadBrushPattern(Pdev(), *brush, FALSE, FALSE));
  EXPECT_EQ(Count("HPGL PC 0,255,255,255"), 1u);
  EXPECT_EQ(Count("HPGL PC 1,0,0,0"), 1u);
  // 4 x 2 (both repeat): grey 128 is ink where the threshold is above it.
  const std::vector<std::vector<std::uint8_t>> expected = {Payload(kPatternFormatGrey, 4, 2, {0x20, 0x40})};
  // Repeated to 4 x 2, row 0 is grey, white, grey, white against thresholds 50, 100, 150, 200.
  // Only x = 2 (150 > 128) is ink, giving 0x20. In row 1 only x = 1 (129 > 128) is ink, giving
  // 0x40; x = 3 has threshold 1.
  EXPECT_EQ(Downloads(), expected);

  // Black and white only: whole bytes across, black is ink, the matrix does not matter.
  TableXlate mono({kBlack, kWhite});
  const RealizedBlock plain(Pdev(), {pattern.Get(), nullptr, &mono.xlate, kApplicationPattern}, 257);
  ClearOutput();
  ASSERT_TRUE(DownloadBrushPattern(Pdev(), *plain, FALSE, FALSE));
  const std::vector<std::vector<std::uint8_t>> plainBits = {Payload(kPatternFormatGrey, 8, 2, {0xAA, 0x55})};
  EXPECT_EQ(Downloads(), plainBits);

  // A colour in the pattern keeps the colour route.
  TableXlate coloured({kGrey, kRed});
  const RealizedBlock colour(Pdev(), {pattern.Get(), nullptr, &coloured.xlate, kApplicationPattern}, 258);
  // One colour besides grey and white is enough to keep the whole pattern on the colour route.
  EXPECT_NE(IsColourRoute(Pdev(), &*colour, 0), 0);
}

TEST_F(BrushTest, HatchesAreHalvedAwayFrom300Dpi) {
  struct Row {
    WORD resolution;
    LONG side;
    ULONG hatch;
    WORD expected;
  };
  // 600 dpi halves once (16 to 8, 32 to 16). 1200 dpi takes 32 to 8, but 16 also stops at 8. An
  // 8-pixel hatch stays at 8, and a non-hatch keeps its 16.
  const Row rows[] = {
      {600, 16, 0, 8},  {300, 16, 0, 16}, {1200, 32, 0, 8}, {1200, 16, 0, 8},
      {600, 32, 0, 16},                                     // halved once
      {600, 8, 0, 8},   {600, 16, kApplicationPattern, 16}, // not a hatch
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    Pdev().resolution = row.resolution;
    PatternSurface pattern(row.side, row.side, BMF_1BPP);
    for (LONG y = 0; y < row.side; ++y)
      for (LONG x = 0; x < row.side; ++x) pattern.Set(x, y, y == 0 ? 0 : 1);  // a black line on top
    const RealizedBlock brush(Pdev(), {pattern.Get(), nullptr, nullptr, row.hatch}, 256 + static_cast<LONG>(i));
    ClearOutput();
    ASSERT_TRUE(DownloadBrushPattern(Pdev(), *brush, FALSE, FALSE)) << "row " << i;
    const auto downloads = Downloads();
    ASSERT_EQ(downloads.size(), 1u) << "row " << i;
    // Each row packs 8 pixels per byte, so an 8 x 8 result is 8 bytes and a 16 x 16 one is 32.
    // Only the first row's bytes are ink.
    std::vector<std::uint8_t> rowsOut(static_cast<size_t>(row.expected) * row.expected / 8, 0);
    std::fill_n(rowsOut.begin(), row.expected / 8, 0xFF);  // the line survives every halving
    EXPECT_EQ(downloads[0], Payload(kPatternFormatColour, row.expected, row.expected, rowsOut)) << "row " << i;
  }
}

TEST_F(BrushTest, TheMaskShapesTransparentPatterns) {
  TableXlate red({kRed, kRed});
  PatternSurface pattern(2, 2, BMF_1BPP);  // one colour
  PatternSurface mask(2, 2, BMF_1BPP);
  // The pattern is left zeroed, so every pixel is index 0, which both table entries make red.
  mask.Fill({1, 0, 0, 1});
  const RealizedBlock brush(Pdev(), {pattern.Get(), mask.Get(), &red.xlate, kApplicationPattern}, 256);
  ASSERT_TRUE(BrushHasMask(*brush));
  ASSERT_TRUE(SelectPalette(Pdev(), 5));
  ClearOutput();

  // Transparent: red where the mask is set, white (left out) elsewhere.
  ASSERT_TRUE(DownloadBrushPattern(Pdev(), *brush, TRUE, TRUE));
  EXPECT_EQ(Count("HPGL PC 1,255,0,0"), 1u);
  std::vector<std::vector<std::uint8_t>> expected = {Payload(kPatternFormatColour, 8, 2, {0xAA, 0x55})};
  EXPECT_EQ(Downloads(), expected);

  // The same brush without the mask is another pattern: sent again, red everywhere.
  ClearOutput();
  ASSERT_TRUE(DownloadBrushPattern(Pdev(), *brush, FALSE, FALSE));
  // Without the mask every pixel is red. Red is set as pen 0 and all bits are 0, so the rows are
  // 0x00 0x00.
  EXPECT_EQ(Count("HPGL PC 0,255,0,0"), 1u);
  expected = {Payload(kPatternFormatColour, 8, 2, {0x00, 0x00})};
  EXPECT_EQ(Downloads(), expected);
}

}  // namespace
