// The threshold matrix: the neutral tone maps the table through its curve only, darkness
// and contrast move the thresholds the right way, and the layout follows the resolution
// and the page's orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <numeric>
#include <vector>

#include "gdium/colour/test_pdev.h"
#include "raster/threshold_matrix.h"

namespace {

constexpr TONEPARAMETERS kNeutral{0, 255, false};
constexpr MATRIXLAYOUT kPortrait{false, false, false};

// A 4 x 4 table with sixteen distinct thresholds and a curve that is not the identity.
GRAYTABLE SampleTable(WORD width = 4, WORD height = 4) {
  GRAYTABLE table{};
  table.width = width;
  table.height = height;
  for (int i = 0; i < 256; ++i) table.curve[i] = static_cast<BYTE>(i * i / 255);
  for (int i = 0; i < std::min(width * height, kGrayCells); ++i) table.thresholds[i] = static_cast<BYTE>(7 + 15 * i);
  return table;
}

std::vector<BYTE> Cells(const THRESHOLDMATRIX& matrix) {
  return std::vector<BYTE>(matrix.cells, matrix.cells + matrix.width * matrix.height);
}

LONG Sum(const THRESHOLDMATRIX& matrix) {
  const std::vector<BYTE> cells = Cells(matrix);
  return std::accumulate(cells.begin(), cells.end(), 0L);
}

THRESHOLDMATRIX Build(const GRAYTABLE& table, TONEPARAMETERS tone, MATRIXLAYOUT layout = kPortrait) {
  auto matrix = std::make_unique<THRESHOLDMATRIX>();
  EXPECT_TRUE(BuildThresholdMatrix(table, tone, layout, *matrix));
  return *matrix;
}

TEST(ThresholdMatrix, NeutralToneMapsThroughTheCurveOnly) {
  const GRAYTABLE table = SampleTable();
  const THRESHOLDMATRIX matrix = Build(table, kNeutral);
  ASSERT_EQ(matrix.width, 4);
  ASSERT_EQ(matrix.height, 4);
  for (int i = 0; i < 16; ++i) {
    // The first level whose tone reaches the cell's threshold, 255 when none does.
    int expected = 255;
    for (int level = 1; level < 255; ++level) {
      if (table.thresholds[i] <= table.curve[level]) {
        expected = level;
        break;
      }
    }
    EXPECT_EQ(matrix.cells[i], expected) << "cell " << i;
  }
}

TEST(ThresholdMatrix, NoThresholdsFromA256Up) {
  for (LONG a : {256L, 1000L}) {
    const THRESHOLDMATRIX matrix = Build(SampleTable(), TONEPARAMETERS{a, 255, false});
    EXPECT_EQ(matrix.width, 4) << "a " << a;
    EXPECT_EQ(Cells(matrix), std::vector<BYTE>(16, 0)) << "a " << a;
  }
}

TEST(ThresholdMatrix, ToneParametersMoveThresholdsTheRightWay) {
  const GRAYTABLE table = SampleTable();
  const LONG neutral = Sum(Build(table, kNeutral));
  // Darker means higher thresholds: more pixels below them become ink.
  EXPECT_GT(Sum(Build(table, TONEPARAMETERS{-200, 255, false})), neutral);
  EXPECT_LT(Sum(Build(table, TONEPARAMETERS{200, 255, false})), neutral);
  // No contrast: every level sees the middle tone, so a cell is ink from level 1 or never;
  // full contrast: every cell switches at the middle level.
  const std::vector<BYTE> flat = Cells(Build(table, TONEPARAMETERS{0, 0, false}));
  EXPECT_EQ(std::count(flat.begin(), flat.end(), 1) + std::count(flat.begin(), flat.end(), 255), 16);
  EXPECT_GT(std::count(flat.begin(), flat.end(), 1), 0);
  EXPECT_GT(std::count(flat.begin(), flat.end(), 255), 0);
  EXPECT_EQ(Cells(Build(table, TONEPARAMETERS{0, 510, false})), std::vector<BYTE>(16, 128));
}

TEST(ThresholdMatrix, InvertReflectsTheCurve) {
  // Inverting is the same as building with the curve reflected through its middle, also
  // between the curve's entries (a darkened tone lands between them).
  const GRAYTABLE table = SampleTable();
  GRAYTABLE reflected = table;
  for (int i = 0; i < 256; ++i) reflected.curve[i] = static_cast<BYTE>(table.curve[255] - table.curve[255 - i]);
  for (const TONEPARAMETERS& tone : {kNeutral, TONEPARAMETERS{-90, 300, false}, TONEPARAMETERS{70, 200, false}}) {
    TONEPARAMETERS inverted = tone;
    inverted.invert = true;
    EXPECT_EQ(Cells(Build(table, inverted)), Cells(Build(reflected, tone))) << "a " << tone.a << " b " << tone.b;
  }
}

TEST(ThresholdMatrix, RefusesTablesOfNoOrTooManyCells) {
  for (const GRAYTABLE& table : {SampleTable(0, 4), SampleTable(4, 0), SampleTable(32, 9)}) {
    auto matrix = std::make_unique<THRESHOLDMATRIX>();
    matrix->width = 9;
    EXPECT_FALSE(BuildThresholdMatrix(table, kNeutral, kPortrait, *matrix)) << table.width << "x" << table.height;
    EXPECT_EQ(matrix->width, 0);
  }
}

TEST(ThresholdMatrix, LayoutDoublesAndTurns) {
  const GRAYTABLE square = SampleTable(4, 4);
  const GRAYTABLE wide = SampleTable(4, 2);
  const std::vector<BYTE> flat = Cells(Build(square, kNeutral));
  const std::vector<BYTE> flatWide = Cells(Build(wide, kNeutral));
  auto at = [](const std::vector<BYTE>& cells, int width, int x, int y) { return cells[y * width + x]; };

  // Doubled across: each cell twice, rows as they were.
  const THRESHOLDMATRIX doubled = Build(square, kNeutral, MATRIXLAYOUT{true, false, false});
  ASSERT_EQ(doubled.width, 8);
  ASSERT_EQ(doubled.height, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(doubled.cells[y * 8 + x], at(flat, 4, x / 2, y)) << x << "," << y;

  // A square table turns with a landscape page, either way.
  const THRESHOLDMATRIX right = Build(square, kNeutral, MATRIXLAYOUT{false, true, false});
  const THRESHOLDMATRIX left = Build(square, kNeutral, MATRIXLAYOUT{false, true, true});
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(right.cells[c * 4 + (3 - r)], at(flat, 4, c, r)) << "right " << r << "," << c;
      EXPECT_EQ(left.cells[(3 - c) * 4 + r], at(flat, 4, c, r)) << "left " << r << "," << c;
    }
  }

  // Doubled and turned: the doubled rows become columns.
  const THRESHOLDMATRIX both = Build(square, kNeutral, MATRIXLAYOUT{true, true, false});
  ASSERT_EQ(both.width, 4);
  ASSERT_EQ(both.height, 8);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c) EXPECT_EQ(both.cells[c * 4 + (3 - r)], at(flat, 4, c / 2, r)) << r << "," << c;

  // A table that is not square keeps its layout.
  const THRESHOLDMATRIX kept = Build(wide, kNeutral, MATRIXLAYOUT{false, true, false});
  EXPECT_EQ(kept.width, 4);
  EXPECT_EQ(kept.height, 2);
  EXPECT_EQ(Cells(kept), flatWide);
}

TEST(ThresholdMatrix, ToneFromTheSettingsRecord) {
  struct Row {
    SHORT darkness, contrast, fColor, reserved424;
    TONEPARAMETERS expected;
    GREYTONE sent;
  };
  const Row rows[] = {
      {0, 0, 0, 0, {0, 255, false}, {0, 0}},             // the defaults: the table's own curve
      {50, -50, 0, 0, {-200, 55, false}, {50, -50}},     // darker, flatter
      {-10, 20, 0, 0x4, {40, 335, true}, {-10, 20}},     // inverted
      {300, -300, 0, 0, {-200, 55, false}, {50, -50}},   // clamped
      {30, 30, 0x2, 0, {0, 255, false}, {0, 0}},         // the record asks for the identity
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    DRVDEVMODE dm{};
    dm.Darkness = rows[i].darkness;
    dm.Contrast = rows[i].contrast;
    dm.fColor = rows[i].fColor;
    dm.reserved424 = rows[i].reserved424;
    const TONEPARAMETERS tone = ToneParametersOf(dm);
    EXPECT_EQ(tone.a, rows[i].expected.a) << "row " << i;
    EXPECT_EQ(tone.b, rows[i].expected.b) << "row " << i;
    EXPECT_EQ(tone.invert, rows[i].expected.invert) << "row " << i;
    EXPECT_EQ(GreyToneOf(dm).darkness, rows[i].sent.darkness) << "row " << i;
    EXPECT_EQ(GreyToneOf(dm).contrast, rows[i].sent.contrast) << "row " << i;
  }
}

// The PDEV's matrix comes from the model's table for its resolution, doubled only on the
// true 1200 dpi mode, and sets the halftone cell.
TEST(ThresholdMatrix, PdevMatrixFollowsResolutionMode) {
  auto info = std::make_unique<MODELINFO>();
  auto common = std::make_unique<COMMONDATA>();
  info->ditherMesh.count = kDitherSlots;
  std::fill(std::begin(info->ditherMesh.selectors), std::end(info->ditherMesh.selectors), WORD{2});
  common->grayTables[1] = SampleTable(8, 8);
  struct Row {
    WORD dpi;
    SHORT mode;
    SHORT landscape;
    WORD width, height;
  };
  const Row rows[] = {
      {600, -1, 0, 8, 8},  {1200, 1, 0, 16, 8}, {1200, 32, 0, 8, 8},
      {1200, -1, 0, 8, 8}, {600, 3, 0, 8, 8},   {1200, 3, DMORIENT_LANDSCAPE, 8, 16},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    auto pdev = zktest::MakeTestPdev();
    pdev->model.info = info.get();
    pdev->model.common = common.get();
    pdev->resolution = rows[i].dpi;
    pdev->resolutionMode = rows[i].mode;
    pdev->devmode.dm.dmOrientation = rows[i].landscape;
    InitThresholdMatrix(*pdev);
    EXPECT_EQ(pdev->palettes.threshold.width, rows[i].width) << "row " << i;
    EXPECT_EQ(pdev->palettes.threshold.height, rows[i].height) << "row " << i;
    EXPECT_EQ(pdev->halftoneCell, rows[i].width) << "row " << i;
  }

  // No table for the slot: no matrix.
  info->ditherMesh.count = 0;
  auto pdev = zktest::MakeTestPdev();
  pdev->model.info = info.get();
  pdev->model.common = common.get();
  pdev->resolution = 600;
  pdev->halftoneCell = 8;
  InitThresholdMatrix(*pdev);
  EXPECT_EQ(pdev->palettes.threshold.width, 0);
  EXPECT_EQ(pdev->halftoneCell, 0);
}

}  // namespace
