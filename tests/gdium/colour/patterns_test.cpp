// Luminance, the colour or grey route of solid colours, the pattern header and the
// grey-level patterns of dithered fills, with the caches of pattern type, transparency
// and selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "gdium/colour/file_printer.h"
#include "gdium/colour/palette_fixture.h"
#include "raster/patterns.h"

namespace {

constexpr WORD kGreyRouteSwitch = 0x2;

TEST(Luminance, Table) {
  struct Row {
    COLORREF colour;
    BYTE expected;
  };
  const Row rows[] = {
      {0xFFFFFF, 255}, {0x000000, 0},  {0x0000FF, 76},  // red: 77 x 255 >> 8
      {0x00FF00, 150}, {0xFF0000, 27}, {0x808080, 128}, {0x7F7F7F, 127},
  };
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(Luminance(rows[i].colour), rows[i].expected) << "row " << i;
}

class PatternTest : public zktest::PaletteTest {
 protected:
  PatternTest() {
    Pdev().devmode.DetailFlags = kGreyRouteSwitch;
    // A 4 x 2 matrix: the grey pattern repeats it twice across to fill a byte.
    THRESHOLDMATRIX& matrix = Pdev().palettes.threshold;
    matrix.width = 4;
    matrix.height = 2;
    const BYTE cells[] = {50, 100, 150, 200, 250, 129, 128, 1};
    std::copy(std::begin(cells), std::end(cells), matrix.cells);
  }

  // The payloads of the pattern downloads (ESC*c<n>W) and the selections in the output.
  std::vector<std::vector<std::uint8_t>> Downloads() const {
    std::vector<std::vector<std::uint8_t>> downloads;
    for (const zkdecode::Item& item : Items())
      if (item.prefix == "*c" && item.letter == 'W') downloads.push_back(item.payload);
    return downloads;
  }
};

TEST_F(PatternTest, ColourRouteOfSolidColours) {
  struct Row {
    SHORT colorPrint;
    SHORT rasterOutput;
    WORD detailFlags;
    COLORREF colour;
    LONG expected;
  };
  const Row rows[] = {
      {1, 0, kGreyRouteSwitch, 0x808080, 0},  // grey
      {1, 0, kGreyRouteSwitch, 0x010101, 0},
      {1, 0, kGreyRouteSwitch, 0x000000, 1},  // black and white stay solid
      {1, 0, kGreyRouteSwitch, 0xFFFFFF, 1},
      {1, 0, kGreyRouteSwitch, 0x808081, 1},  // not a grey
      {1, 0, 0, 0x808080, 1},                 // the switch is off
      {1, 1, kGreyRouteSwitch, 0x808080, 1},  // the raster pipeline
      {8, 0, kGreyRouteSwitch, 0x808080, 8},  // grey mode answers its mode
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Pdev().devmode.ColorPrint = rows[i].colorPrint;
    Pdev().devmode.RasterOutput = rows[i].rasterOutput;
    Pdev().devmode.DetailFlags = rows[i].detailFlags;
    EXPECT_EQ(IsColourRoute(Pdev(), rows[i].colour), rows[i].expected) << "row " << i;
  }
}

TEST(PatternHeader, TwelveBigEndianBytes) {
  const PATTERNHEADER header{kPatternFormatColour, 0x0123, 0x0456, 300};
  using Bytes = std::array<BYTE, kPatternHeaderBytes>;
  //                                  format cont. bits  res.  height      width       x dpi       y dpi
  EXPECT_EQ(PatternHeaderBytes(header, false), (Bytes{21, 0, 1, 0, 0x04, 0x56, 0x01, 0x23, 0x01, 0x2C, 0x01, 0x2C}));
  EXPECT_EQ(PatternHeaderBytes(header, true)[1], 1);
}

// Long patterns go out in pieces of 32755 bytes, each with its header; only the first
// is not a continuation.
TEST_F(PatternTest, LongPatternsGoOutInPieces) {
  zktest::FilePrinter printer;
  ASSERT_NE(printer.Handle(), nullptr);
  Pdev().printer = printer.Handle();
  struct Row {
    size_t length;
    std::vector<size_t> pieces;
  };
  const Row rows[] = {{1, {1}}, {kPatternPieceBytes, {kPatternPieceBytes}},
                      {2 * kPatternPieceBytes + 1, {kPatternPieceBytes, kPatternPieceBytes, 1}}};
  std::vector<BYTE> bits;
  const PATTERNHEADER header{kPatternFormatColour, 8, 1, kBrushPatternResolution};
  for (const Row& row : rows) {
    bits.resize(row.length);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<BYTE>(i * 7);
    ASSERT_TRUE(DownloadPattern(Pdev(), header, bits)) << row.length;
  }
  EXPECT_FALSE(DownloadPattern(Pdev(), header, {}));
  ASSERT_TRUE(FlushOutput(Pdev()));
  Pdev().printer = nullptr;
  const std::string sent = printer.Finish();

  size_t item = 0;
  const std::vector<zkdecode::Item> items =
      zkdecode::Decode(std::span(reinterpret_cast<const std::uint8_t*>(sent.data()), sent.size()));
  for (size_t r = 0; r < std::size(rows); ++r) {
    size_t offset = 0;
    for (size_t p = 0; p < rows[r].pieces.size(); ++p, ++item) {
      ASSERT_LT(item, items.size());
      const zkdecode::Item& piece = items[item];
      ASSERT_EQ(piece.text, "ESC*c" + std::to_string(rows[r].pieces[p] + 12) + "W") << "row " << r << " piece " << p;
      const auto head = PatternHeaderBytes(header, p != 0);
      ASSERT_TRUE(std::equal(head.begin(), head.end(), piece.payload.begin())) << "row " << r << " piece " << p;
      for (size_t i = 0; i < rows[r].pieces[p]; ++i)
        ASSERT_EQ(piece.payload[12 + i], static_cast<BYTE>((offset + i) * 7)) << "row " << r << " byte " << offset + i;
      offset += rows[r].pieces[p];
    }
  }
  EXPECT_EQ(item, items.size());
}

TEST_F(PatternTest, GreyIsDownloadedOnceUnderItsLevel) {
  ASSERT_TRUE(SelectPalette(Pdev(), 5));
  ClearOutput();
  ASSERT_TRUE(DownloadGreyPattern(Pdev(), 0x808080));
  EXPECT_EQ(Count("ESC*c128G"), 1u);
  EXPECT_EQ(Count("HPGL PC 0,255,255,255"), 0u);  // the palette's pens are white and black
  // Level 128 against the matrix, twice across: 0011 0011, 1100 1100.
  const std::vector<std::vector<std::uint8_t>> expected = {
      {20, 0, 1, 0, 0, 2, 0, 8, 0x02, 0x58, 0x02, 0x58, 0x33, 0xCC}};
  EXPECT_EQ(Downloads(), expected);

  ClearOutput();
  ASSERT_TRUE(DownloadGreyPattern(Pdev(), 0x808080));
  EXPECT_TRUE(Lines().empty());

  // Another pattern selected in between: the grey's pattern is selected again, not sent.
  ASSERT_TRUE(SelectPatternId(Pdev(), 300));
  ClearOutput();
  ASSERT_TRUE(DownloadGreyPattern(Pdev(), 0x808080));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ESC*c128G"}));
}

TEST_F(PatternTest, GreyPatternsSetThePensOnAnUnknownPalette) {
  ASSERT_TRUE(DownloadGreyPattern(Pdev(), 0xFFFFFFFF));  // -1: a mid grey
  EXPECT_EQ(Count("HPGL PC 0,255,255,255"), 1u);
  EXPECT_EQ(Count("HPGL PC 1,0,0,0"), 1u);
  EXPECT_EQ(Count("ESC*c127G"), 1u);
  EXPECT_EQ(Downloads().size(), 1u);
}

TEST_F(PatternTest, SolidColoursTakeTheColourRoute) {
  ASSERT_TRUE(SelectPalette(Pdev(), 5));
  ClearOutput();
  ASSERT_TRUE(DownloadGreyPattern(Pdev(), RGB(0x10, 0x20, 0x30)));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ESC%0B", "HPGL PC 1,16,32,48", "ESC%0A", "ESC*v1S"}));
  // Without a matrix even a grey is sent as a colour.
  Pdev().palettes.threshold.width = 0;
  ClearOutput();
  ASSERT_TRUE(DownloadGreyPattern(Pdev(), 0x808080));
  EXPECT_EQ(Count("HPGL PC 1,128,128,128"), 1u);
  EXPECT_TRUE(Downloads().empty());
}

TEST_F(PatternTest, ModeAndSelectionCaches) {
  ASSERT_TRUE(SetPatternType(Pdev(), 4));
  ASSERT_TRUE(SetPatternType(Pdev(), 4));
  ASSERT_TRUE(SetPatternType(Pdev(), 0));
  ASSERT_TRUE(SetSourceOpaque(Pdev()));
  ASSERT_TRUE(SetSourceOpaque(Pdev()));
  ASSERT_TRUE(SetPatternOpaque(Pdev()));
  ASSERT_TRUE(SetPatternOpaque(Pdev()));
  ASSERT_TRUE(SelectPatternId(Pdev(), 256));
  ASSERT_TRUE(SelectPatternId(Pdev(), 256));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ESC*v4T", "ESC*v0T", "ESC*v1N", "ESC*v1O", "ESC*c256G"}));
  ClearOutput();
  ResetPaletteState(Pdev().palettes);  // a graphics-state reset: all of it again
  ASSERT_TRUE(SetPatternType(Pdev(), 0));
  ASSERT_TRUE(SetSourceOpaque(Pdev()));
  ASSERT_TRUE(SetPatternOpaque(Pdev()));
  ASSERT_TRUE(SelectPatternId(Pdev(), 256));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ESC*v0T", "ESC*v1N", "ESC*v1O", "ESC*c256G"}));
}

TEST(BrushPatternIds, CountFrom256AndWrap) {
  PALETTESTATE state{};
  EXPECT_EQ(NextBrushPatternId(state), 256);  // a new PDEV
  EXPECT_EQ(NextBrushPatternId(state), 257);
  ResetPaletteState(state);  // ids of brushes already realised stay unique
  EXPECT_EQ(NextBrushPatternId(state), 258);
  state.nextBrushPattern = 0x7FFFFFFF;
  EXPECT_EQ(NextBrushPatternId(state), 0x7FFFFFFF);
  EXPECT_EQ(NextBrushPatternId(state), 256);
}

}  // namespace
