// Where logical pages go on N-up, booklet and super-long sheets, and the cell cursor.
#include "vector/cell_placement.h"

#include "vector_fixture.h"

namespace {

using vectortest::VectorTest;

TEST(CellPosition, EveryOrderCodeOnAThreeByTwoGrid) {
  // Three columns, two rows; the cells of index 0, 1, 3 and 5 as (column, row).
  struct Case {
    DWORD code;
    POINT cells[4];
  };
  const Case cases[] = {
      {1, {{0, 0}, {1, 0}, {0, 1}, {2, 1}}},        // left to right, then down
      {0x10000, {{0, 0}, {1, 0}, {0, 1}, {2, 1}}},  // the same in the high word
      {2, {{0, 0}, {0, 1}, {1, 1}, {2, 1}}},        // down, then left to right
      {4, {{2, 0}, {1, 0}, {2, 1}, {0, 1}}},        // right to left, then down
      {8, {{2, 0}, {2, 1}, {1, 1}, {0, 1}}},        // down, then right to left
      {16, {{0, 1}, {1, 1}, {0, 0}, {2, 0}}},       // left to right, then up
      {32, {{0, 1}, {0, 0}, {1, 0}, {2, 0}}},       // up, then left to right
      {48, {{2, 1}, {1, 1}, {2, 0}, {0, 0}}},       // right to left, then up
      {0x400000, {{2, 1}, {2, 0}, {1, 0}, {0, 0}}}, // up, then right to left
      {7, {{0, 0}, {1, 0}, {0, 1}, {2, 1}}},        // unknown: as 1
  };
  const LONG indices[] = {0, 1, 3, 5};
  for (size_t i = 0; i < std::size(cases); ++i) {
    for (size_t k = 0; k < std::size(indices); ++k) {
      const POINT cell = CellPosition(cases[i].code, indices[k], 3, 2);
      EXPECT_EQ(cell.x, cases[i].cells[k].x) << "row " << i << " index " << indices[k];
      EXPECT_EQ(cell.y, cases[i].cells[k].y) << "row " << i << " index " << indices[k];
    }
  }
}

TEST(TurnedOrderCode, FollowsTheSheet) {
  struct Case {
    DWORD code;
    bool sheetLandscape;
    DWORD turned;
  };
  const Case cases[] = {
      {1, false, 32},      {1, true, 8},        {2, false, 16},      {2, true, 4},
      {4, false, 64},      {4, true, 2},        {8, false, 48},      {8, true, 1},
      {0x10000, false, 0x200000}, {0x80000, true, 0x10000}, {16, false, 16},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(TurnedOrderCode(cases[i].code, cases[i].sheetLandscape), cases[i].turned) << "row " << i;
}

class CellPlacement : public VectorTest {
 protected:
  void SetUp() override {
    VectorTest::SetUp();
    Pdev().geometry.sheet = SIZEL{4000, 6000};
    Pdev().geometry.sheetOrigin = POINTL{50, 60};
  }
  void SetNup(DWORD shortSide, DWORD longSide, DWORD order) {
    Pdev().devmode.NupOrder = order;
    Pdev().geometry.nupColumns = static_cast<LONG>(shortSide);
    Pdev().geometry.nupRows = static_cast<LONG>(longSide);
    Pdev().geometry.nupFlag = 1;
  }
  // The origin of the n-th page (from 1) on the sheet.
  POINTL OriginOfPage(DWORD page) {
    Pdev().document.nupCollected = page;
    EXPECT_TRUE(SetCellOrigin(Pdev()));
    return Pdev().document.cellOrigin;
  }
};

TEST_F(CellPlacement, FourUpCellsByOrderAndSheetTurn) {
  struct Case {
    DWORD order;
    bool stateLandscape;
    bool sheetLandscape;
    POINTL origins[4];
  };
  // Cells are 2000 × 3000 from the sheet origin (50, 60).
  const POINTL a{50, 60}, b{2050, 60}, c{50, 3060}, d{2050, 3060};
  const Case cases[] = {
      {0x10001, false, false, {a, b, c, d}},  // portrait state: the low word
      {0x10002, false, false, {a, c, b, d}},  // cell 1 below cell 0
      {0x20001, true, true, {a, c, b, d}},    // landscape state: the high word
      {0x10001, false, true, {b, d, a, c}},   // portrait state on a landscape sheet: 1 → 8
      {0x20001, true, false, {c, d, a, b}},   // landscape state on a portrait sheet: 2 → 16
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetNup(2, 2, cases[i].order);
    Pdev().geometry.nupFlag = cases[i].stateLandscape ? 1 | kNupLandscape : 1;
    Pdev().geometry.landscape = cases[i].sheetLandscape;
    Pdev().geometry.sheet = cases[i].sheetLandscape ? SIZEL{6000, 4000} : SIZEL{4000, 6000};
    Pdev().devmode.NupShort = Pdev().devmode.NupLong = 7;  // the grid is the PDEV's
    for (DWORD page = 1; page <= 4; ++page) {
      POINTL expected = cases[i].origins[page - 1];
      if (cases[i].sheetLandscape) {
        // A landscape sheet is 6000 × 4000: cells 3000 × 2000.
        expected = POINTL{50 + (expected.x - 50) / 2000 * 3000, 60 + (expected.y - 60) / 3000 * 2000};
      }
      const POINTL origin = OriginOfPage(page);
      EXPECT_EQ(origin.x, expected.x) << "row " << i << " page " << page;
      EXPECT_EQ(origin.y, expected.y) << "row " << i << " page " << page;
    }
  }
  EXPECT_EQ(Take(), "") << "no anchor unless asked for";
}

TEST_F(CellPlacement, AnOrientationChangeInsideTheSheetKeepsTheSheetsGrid) {
  SetNup(1, 2, 0x10001);  // 2-up: one column, two rows on the portrait sheet
  Pdev().flags = kDocNupOrientationChanged;
  Pdev().geometry.cellRotation = 90;
  Pdev().geometry.landscape = TRUE;                // this page is landscape...
  Pdev().geometry.sheet = SIZEL{6000, 4000};       // ...and so are its sizes and grid
  Pdev().geometry.nupColumns = 2;
  Pdev().geometry.nupRows = 1;
  const POINTL origin = OriginOfPage(2);
  EXPECT_EQ(origin.x, 50);
  EXPECT_EQ(origin.y, 60 + 3000);
}

TEST_F(CellPlacement, SuperLongPagesFollowAlongTheFeed) {
  Pdev().geometry.superLong = TRUE;
  Pdev().devmode.EffSLP_Margin = 300;  // 1/2 inch: 300 dots at 600 dpi
  struct Case {
    short orientation;
    DWORD page;
    POINTL origin;
  };
  const Case cases[] = {
      {DMORIENT_PORTRAIT, 1, {0, 0}},
      {DMORIENT_PORTRAIT, 3, {0, 2 * (300 + vectortest::kPage.cy)}},
      {DMORIENT_LANDSCAPE, 2, {300 + vectortest::kPage.cx, 0}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Pdev().devmode.dm.dmOrientation = cases[i].orientation;
    Pdev().document.longCollected = cases[i].page;
    EXPECT_TRUE(SetCellOrigin(Pdev())) << "row " << i;
    EXPECT_EQ(Pdev().document.cellOrigin.x, cases[i].origin.x) << "row " << i;
    EXPECT_EQ(Pdev().document.cellOrigin.y, cases[i].origin.y) << "row " << i;
  }
}

TEST_F(CellPlacement, APlainSheetUsesItsOriginAndAnswersFalse) {
  Pdev().geometry.offset = POINTL{7, 8};
  EXPECT_FALSE(SetCellOrigin(Pdev(), CellAnchor::Write));
  EXPECT_EQ(Pdev().document.cellOrigin.x, 50);
  EXPECT_EQ(Pdev().document.cellOrigin.y, 60);
  EXPECT_EQ(Pdev().hpgl.pageOrigin.x, 7) << "the page origin follows the position offsets";
  EXPECT_EQ(Take(), "") << "only N-up cells get an anchor";
}

TEST_F(CellPlacement, TheAnchorPutsTheCursorAtTheCellAndOnePlotUnitPerDot) {
  SetNup(2, 2, 0x10001);
  Pdev().geometry.offset = POINTL{-100, 5};
  Pdev().document.nupCollected = 2;
  EXPECT_TRUE(SetCellOrigin(Pdev(), CellAnchor::Write));
  EXPECT_EQ(Take(), "\x1B*p1950x65Y\x1B*c0T\x1B%0BIP0,0,1016,1016;SC0,600,0,600;\x1B%0A");
  // Same resolution on the next cell: the scale is cached.
  Pdev().document.nupCollected = 3;
  EXPECT_TRUE(SetCellOrigin(Pdev(), CellAnchor::Write));
  EXPECT_EQ(Take(), "\x1B*p0x3065Y\x1B*c0T\x1B%0BIP0,0,1016,1016;\x1B%0A") << "negative x sent as 0";
}

TEST_F(CellPlacement, CellCursorTurnsTheOffsetsWithTheCell) {
  Pdev().document.cellOrigin = POINTL{1000, 2000};
  Pdev().geometry.offset = POINTL{10, 20};
  struct Case {
    LONG rotation;  // -1: not turned
    std::string text;
  };
  const Case cases[] = {
      {-1, "\x1B*p1015x2027Y"},  // (5 + 10, 7 + 20)
      {90, "\x1B*p1025x1997Y"},  // (x + dy, y - dx)
      {180, "\x1B*p995x1987Y"},  // (x - dx, y - dy)
      {270, "\x1B*p985x2017Y"},  // (x - dy, y + dx)
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Pdev().flags = cases[i].rotation < 0 ? DWORD{0} : DWORD{kDocNupOrientationChanged};
    Pdev().geometry.cellRotation = cases[i].rotation < 0 ? 0 : cases[i].rotation;
    ASSERT_TRUE(PositionCellCursor(Pdev(), POINTL{5, 7})) << "row " << i;
    EXPECT_EQ(Take(), cases[i].text) << "row " << i;
  }
}

TEST_F(CellPlacement, BookletPagesTakeTheTwoHalvesAlongTheFold) {
  Pdev().devmode.dwFinishingMode = 1;
  Pdev().geometry.gutterAcrossWidth = TRUE;
  Pdev().geometry.bookletHalves[0] = 100;
  Pdev().geometry.bookletHalves[1] = 2100;
  Pdev().geometry.logicalPage = SIZEL{1800, 5000};
  const POINTL first = OriginOfPage(1);
  const POINTL second = OriginOfPage(2);
  EXPECT_EQ(first.x, 50 + 100);
  EXPECT_EQ(second.x, 50 + 2100);
  EXPECT_EQ(first.y, 60 + (6000 - 5000) / 2) << "centred across the fold";
  EXPECT_EQ(second.y, first.y);

  Pdev().devmode.BookletFlags = 0x20;  // two pages on a side
  EXPECT_EQ(OriginOfPage(1).x, 50 + 100);
  EXPECT_EQ(OriginOfPage(2).x, 50 + 2100);
  EXPECT_EQ(OriginOfPage(2).y, first.y + 60 * 3 / 2) << "the side's second page";
  Pdev().devmode.BookletFlags = 0x22;  // ...in the other order: right to left
  EXPECT_EQ(OriginOfPage(1).x, 50 + 2100);
}

}  // namespace
