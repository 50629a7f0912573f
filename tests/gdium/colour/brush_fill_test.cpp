// The fill and the pen a solid brush makes in HP-GL/2 on the colour and the grey route, and
// the dither patterns of the raster pipeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "gdium/colour/palette_fixture.h"
#include "raster/patterns.h"
#include "vector/brush_fill.h"
#include "zk/engine.h"

namespace {

constexpr WORD kGreyRouteSwitch = 0x2;
constexpr BYTE kMatrix[] = {50, 100, 150, 200, 250, 129, 128, 1};  // 4 x 2

class BrushFillTest : public zktest::PaletteTest {
 protected:
  BrushFillTest() {
    Pdev().devmode.DetailFlags = kGreyRouteSwitch;
    THRESHOLDMATRIX& matrix = Pdev().palettes.threshold;
    matrix.width = 4;
    matrix.height = 2;
    std::copy(std::begin(kMatrix), std::end(kMatrix), matrix.cells);
    Pdev().halftoneCell = 4;
    SelectPalette(Pdev(), 5);  // the palette of fills and pens
    Settle();
  }
  // Back in PCL and the output emptied, so that the next output decodes on its own.
  void Settle() {
    SetHpglMode(Pdev(), FALSE);
    ClearOutput();
  }
  size_t Downloads() const {
    const std::vector<zkdecode::Item> items = Items();
    return static_cast<size_t>(std::count_if(items.begin(), items.end(), [](const zkdecode::Item& item) {
      return item.prefix == "*c" && item.letter == 'W';
    }));
  }
  // A solid brush as the engine hands it over: the colour in the device's format.
  static BRUSHOBJ Solid(COLORREF colour) {
    return BRUSHOBJ{static_cast<ULONG>((GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour)), nullptr,
                    0};
  }
  std::vector<std::string> HpglLines() const {
    std::vector<std::string> lines = Lines();
    std::erase_if(lines, [](const std::string& line) { return line.rfind("HPGL ", 0) != 0; });
    return lines;
  }
};

TEST_F(BrushFillTest, SolidBrushesFillWithTheirColourOrTheirGreyLevel) {
  BrushFill result = BrushFill::DrawsNothing;
  BRUSHOBJ red = Solid(RGB(255, 0, 0));
  ASSERT_TRUE(SetFillFromBrush(Pdev(), &red, FALSE, result));
  EXPECT_EQ(result, BrushFill::Fills);
  EXPECT_EQ(HpglLines(), (std::vector<std::string>{"HPGL PC 1,255,0,0", "HPGL FT 1"}));

  // A grey: its pattern is downloaded once under its level and filled with.
  BRUSHOBJ grey = Solid(RGB(128, 128, 128));
  Settle();
  ASSERT_TRUE(SetFillFromBrush(Pdev(), &grey, FALSE, result));
  EXPECT_EQ(Count("ESC*c128G"), 1u);
  EXPECT_EQ(Downloads(), 1u);
  EXPECT_EQ(Count("HPGL FT 22,128"), 1u);
  Settle();
  ASSERT_TRUE(SetFillFromBrush(Pdev(), &grey, FALSE, result));
  EXPECT_TRUE(Lines().empty());  // the fill instruction alone follows

  // The stroke of the same grey screens with the same pattern.
  ASSERT_TRUE(SetPenFromColour(Pdev(), RGB(128, 128, 128)));
  EXPECT_EQ(HpglLines(), (std::vector<std::string>{"HPGL SV 22,128"}));
  Settle();
  ASSERT_TRUE(SetPenFromColour(Pdev(), RGB(0, 0, 255)));
  EXPECT_EQ(HpglLines(), (std::vector<std::string>{"HPGL PC 1,0,0,255", "HPGL SV"}));
}

TEST_F(BrushFillTest, NoBrushOrAFailedOutputWritesNothing) {
  BrushFill result = BrushFill::Fills;
  EXPECT_TRUE(SetFillFromBrush(Pdev(), nullptr, FALSE, result));
  EXPECT_EQ(result, BrushFill::DrawsNothing);
  Pdev().flags |= kDocOutputFailed;
  BRUSHOBJ red = Solid(RGB(255, 0, 0));
  EXPECT_FALSE(SetFillFromBrush(Pdev(), &red, FALSE, result));
  EXPECT_FALSE(SetPenFromColour(Pdev(), RGB(255, 0, 0)));
  EXPECT_TRUE(Lines().empty());
  // A pattern brush the engine cannot realise for this driver is left to the engine.
  Pdev().flags &= ~kDocOutputFailed;
  zk::engine::Brush unrealisable = zk::engine::Brush::Solid(0xFFFFFFFF, 0);
  SURFOBJ target{};
  EXPECT_FALSE(SetFillFromBrush(Pdev(), unrealisable.Prepare(&target), FALSE, result));
  EXPECT_TRUE(Lines().empty());
}

// The engine sizes the buffer from DEVINFO: a 4 x 4 cell of 24-bit pixels (rows of 12
// bytes), or of one bit (rows of 4 bytes) for a monochrome dither.
TEST_F(BrushFillTest, DitherColorFillsTheCellTheEngineSized) {
  Pdev().devmode.RasterOutput = 1;
  const std::vector<BYTE> white(3, 0xFF), black(3, 0x00), red = {0x00, 0x00, 0xFF};
  auto pixels = [](std::initializer_list<std::vector<BYTE>> list) {
    std::vector<BYTE> row;
    for (const auto& pixel : list) row.insert(row.end(), pixel.begin(), pixel.end());
    return row;
  };
  struct Row {
    ULONG mode;
    SHORT colorPrint;
    COLORREF colour;
    std::vector<BYTE> row0, row1;  // rows 2 and 3 repeat them
  };
  const Row rows[] = {
      {DM_MONOCHROME, 1, RGB(128, 128, 128), {0x30, 0, 0, 0}, {0xC0, 0, 0, 0}},
      {DM_DEFAULT, 8, RGB(128, 128, 128), pixels({white, white, black, black}), pixels({black, black, white, white})},
      // Colour pages dither each primary; the device's pixels hold blue first.
      {DM_DEFAULT, 1, RGB(255, 0, 0), pixels({red, red, red, red}), pixels({red, red, red, red})},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Pdev().devmode.ColorPrint = rows[i].colorPrint;
    std::vector<ULONG> buffer(32, 0xCCCCCCCC);
    ASSERT_EQ(DrvDitherColor(reinterpret_cast<DHPDEV>(&Pdev()), rows[i].mode, rows[i].colour, buffer.data()),
              static_cast<ULONG>(DCR_DRIVER))
        << "row " << i;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(buffer.data());
    const size_t stride = rows[i].row0.size();
    for (size_t y = 0; y < 4; ++y) {
      const std::vector<BYTE>& expected = y % 2 ? rows[i].row1 : rows[i].row0;
      EXPECT_EQ(std::vector<BYTE>(bytes + y * stride, bytes + (y + 1) * stride), expected) << "row " << i << " y " << y;
    }
    EXPECT_TRUE(std::all_of(bytes + 4 * stride, bytes + buffer.size() * 4, [](BYTE b) { return b == 0xCC; }))
        << "row " << i;
  }
}

TEST_F(BrushFillTest, DitherColorLeavesOtherCasesSolid) {
  std::vector<ULONG> buffer(32, 0xCCCCCCCC);
  struct Row {
    SHORT rasterOutput;
    WORD matrixWidth;
    bool foreign;
    bool noBuffer;
  };
  const Row rows[] = {{0, 4, false, false},  // the vector pipeline
                      {1, 0, false, false},  // no matrix
                      {1, 4, true, false},   // not a PDEV of ours
                      {1, 4, false, true}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    Pdev().devmode.RasterOutput = rows[i].rasterOutput;
    Pdev().palettes.threshold.width = rows[i].matrixWidth;
    const DHPDEV handle = rows[i].foreign ? reinterpret_cast<DHPDEV>(buffer.data()) : reinterpret_cast<DHPDEV>(&Pdev());
    EXPECT_EQ(DrvDitherColor(handle, DM_DEFAULT, RGB(128, 128, 128), rows[i].noBuffer ? nullptr : buffer.data()),
              static_cast<ULONG>(DCR_SOLID))
        << "row " << i;
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](ULONG v) { return v == 0xCCCCCCCC; })) << "row " << i;
  }
}

}  // namespace
