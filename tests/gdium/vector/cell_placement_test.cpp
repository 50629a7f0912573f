// Where logical pages go on N-up, booklet and super-long sheets, and the cell cursor.
#include "vector/cell_placement.h"

#include <string>
#include <vector>

#include "jobcontrol/page_setup.h"
#include "vector/hpgl_output.h"
#include "vector/plot_coordinates.h"
#include "vector_fixture.h"

namespace {

using vectortest::VectorTest;
using zkdecode::Item;
using zkdecode::ItemKind;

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

// Booklet pages: the half along the fold from the order code of BookletFlags, centred
// across the fold in their share of the sheet. The sheet is 4000 × 6000, the halves start
// 100 and 2100 along the fold; the sheet origin (50, 60), the booklet's gutter and
// centring, is in the halves already and moves nothing.
TEST_F(CellPlacement, BookletPagesByFlagsAndFold) {
  struct Case {
    const char* name;
    DWORD flags;
    bool stateLandscape;
    bool acrossWidth;
    SIZEL page;
    std::vector<POINTL> origins;
  };
  const Case cases[] = {
      {"one page a half", 0, false, true, {1800, 5000}, {{100, 500}, {2100, 500}}},
      {"right to left, one page a half", 0x2, false, true, {1800, 5000}, {{100, 500}, {2100, 500}}},
      // Two pages on a half share its 6000 dots across the fold: 3000 each.
      {"two a side", 0x20, false, true, {1800, 2800}, {{100, 100}, {2100, 100}, {100, 3100}, {2100, 3100}}},
      {"two a side, right to left", 0x22, false, true, {1800, 2800},
       {{2100, 3100}, {100, 3100}, {2100, 100}, {100, 100}}},
      {"two a side, landscape state", 0x20, true, true, {1800, 2800},
       {{2100, 100}, {100, 100}, {2100, 3100}, {100, 3100}}},
      {"fold down the length", 0, false, false, {3600, 2800}, {{200, 100}, {200, 2100}}},
  };
  for (const Case& c : cases) {
    Pdev().devmode.dwFinishingMode = 1;
    Pdev().devmode.BookletFlags = c.flags;
    Pdev().geometry.nupFlag = c.stateLandscape ? 3 | kNupLandscape : 3;
    Pdev().geometry.gutterAcrossWidth = c.acrossWidth;
    Pdev().geometry.bookletHalves[0] = 100;
    Pdev().geometry.bookletHalves[1] = 2100;
    Pdev().geometry.logicalPage = c.page;
    for (size_t k = 0; k < c.origins.size(); ++k) {
      const POINTL origin = OriginOfPage(static_cast<DWORD>(k + 1));
      EXPECT_EQ(origin.x, c.origins[k].x) << c.name << " page " << k + 1;
      EXPECT_EQ(origin.y, c.origins[k].y) << c.name << " page " << k + 1;
    }
  }
}

// The printer's side of a cell: ESC*p moves the PCL cursor, ESC*c<h>Y gives the picture
// frame's height in decipoints, ESC*c0T anchors the frame's upper left corner at the
// cursor, and with IP0,0,1016,1016 and SC0,<res>,0,<res> a plotter unit is a dot, counted
// up from the frame's bottom edge. Gives where the PU and AC points and the last cursor
// land on the sheet.
struct PRINTEDCELL {
  std::vector<POINTL> pen;
  std::vector<POINTL> patternOrigins;
  POINTL cursor{-1, -1};
};

PRINTEDCELL PrintCell(const std::vector<Item>& items, LONG resolution) {
  PRINTEDCELL printed;
  POINTL anchor{0, 0};
  double frameHeight = 0;
  bool scaled = false, unitPoints = false;
  const auto onSheet = [&](const Item& item) {
    return POINTL{anchor.x + static_cast<LONG>(item.numbers.at(0)),
                  anchor.y + static_cast<LONG>(frameHeight - item.numbers.at(1))};
  };
  for (const Item& item : items) {
    if (item.kind == ItemKind::Escape && item.prefix == "*p") {
      (item.letter == 'X' ? printed.cursor.x : printed.cursor.y) = std::stol(item.value);
    } else if (item.kind == ItemKind::Escape && item.prefix == "*c" && item.letter == 'Y') {
      frameHeight = std::stod(item.value) * resolution / 720;
    } else if (item.kind == ItemKind::Escape && item.prefix == "*c" && item.letter == 'T') {
      anchor = printed.cursor;
    } else if (item.kind == ItemKind::Hpgl && item.text == "IP") {
      unitPoints = item.numbers == std::vector<double>{0, 0, 1016, 1016};
    } else if (item.kind == ItemKind::Hpgl && item.text == "SC") {
      scaled = item.numbers == std::vector<double>{0, double(resolution), 0, double(resolution)};
    } else if (item.kind == ItemKind::Hpgl && (item.text == "PU" || item.text == "AC")) {
      EXPECT_TRUE(unitPoints && scaled) << "a plotter unit is not a dot";
      (item.text == "PU" ? printed.pen : printed.patternOrigins).push_back(onSheet(item));
    }
  }
  return printed;
}

// The second page of a 2-up sheet (portrait, one column of two cells from (50, 60)), with
// position offsets (7, 9): its cell set-up, a pen position and the PCL cursor at the same
// device point land on the same sheet dot, inside the cell, once; so does the grey
// patterns' origin, at the page's corner. A page that turned to landscape inside the sheet
// is drawn turned into the portrait cell by either rotation.
TEST_F(CellPlacement, ShapesAndCursorLandOnceInTheirCell) {
  struct Case {
    LONG rotation;  // 0: the orientation did not change
    POINTL pageCorner;  // where the page's (0, 0) lands on the sheet
    POINTL point;       // where (100, 200) lands
  };
  // Unturned: the cell origin (50, 3360), the offsets, the point.
  // 90: (x, y) → (y, W - x), W = 3292; the offsets turned to (9, -7).
  // 270: (x, y) → (H - y, x), H = 2328; the offsets turned to (-9, 7).
  const Case cases[] = {
      {0, {57, 3369}, {157, 3569}},
      {90, {59, 3353 + 3292}, {259, 3353 + 3192}},
      {270, {41 + 2328, 3367}, {41 + 2128, 3467}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetUp();
    SetNup(1, 2, 0x10001);
    Pdev().geometry.offset = POINTL{7, 9};
    Pdev().geometry.sheet = SIZEL{4800, 6600};
    Pdev().geometry.cell = SIZEL{4784, 3292};
    Pdev().geometry.logicalPage = SIZEL{2328, 3292};
    if (cases[i].rotation != 0) {
      // The landscape page's PDEV: its sheet, grid and cell are turned.
      Pdev().flags = kDocNupOrientationChanged;
      Pdev().geometry.cellRotation = cases[i].rotation;
      Pdev().geometry.landscape = TRUE;
      Pdev().geometry.sheet = SIZEL{6600, 4800};
      Pdev().geometry.nupColumns = 2;
      Pdev().geometry.nupRows = 1;
      Pdev().geometry.cell = SIZEL{3292, 4784};
      Pdev().geometry.logicalPage = SIZEL{3292, 2328};
    }
    Pdev().document.nupCollected = 2;
    ASSERT_TRUE(WriteCellSetup(Pdev())) << "row " << i;
    ASSERT_TRUE(MoveTo(Pdev(), POINTL{100, 200})) << "row " << i;
    ASSERT_TRUE(PositionCursor(Pdev(), POINTL{100, 200})) << "row " << i;
    const auto items = Decoded(Take());
    ASSERT_EQ(FirstError(items), nullptr) << "row " << i;
    EXPECT_EQ(FindEscapes(items, "*c", 'X').at(0)->value, "5742.0") << "row " << i << ": the frame is the portrait cell";
    const PRINTEDCELL printed = PrintCell(items, vectortest::kResolution);
    ASSERT_EQ(printed.pen.size(), 1u) << "row " << i;
    ASSERT_EQ(printed.patternOrigins.size(), 1u) << "row " << i;
    EXPECT_EQ(printed.pen[0].x, cases[i].point.x) << "row " << i;
    EXPECT_EQ(printed.pen[0].y, cases[i].point.y) << "row " << i;
    EXPECT_EQ(printed.cursor.x, cases[i].point.x) << "row " << i;
    EXPECT_EQ(printed.cursor.y, cases[i].point.y) << "row " << i;
    EXPECT_EQ(printed.patternOrigins[0].x, cases[i].pageCorner.x) << "row " << i;
    EXPECT_EQ(printed.patternOrigins[0].y, cases[i].pageCorner.y) << "row " << i;
  }
}

// The turned page fills the cell the way the unturned one would: every corner of the
// logical page lands inside the cell's rectangle of the portrait sheet.
TEST_F(CellPlacement, ATurnedPageStaysInsideItsCell) {
  SetNup(2, 1, 0x10001);
  Pdev().flags = kDocNupOrientationChanged;
  Pdev().geometry.landscape = TRUE;
  Pdev().geometry.sheet = SIZEL{6600, 4800};
  Pdev().geometry.nupColumns = 1;
  Pdev().geometry.nupRows = 2;
  Pdev().geometry.cell = SIZEL{6584, 2392};
  Pdev().geometry.logicalPage = SIZEL{3100, 2392};
  Pdev().document.nupCollected = 2;  // the right-hand cell: x from 50 + 2400
  const RECTL cellOnSheet{50 + 2400, 60, 50 + 2400 + 2392, 60 + 6584};
  const SIZEL page = Pdev().geometry.logicalPage;
  for (LONG rotation : {90, 270}) {
    Pdev().geometry.cellRotation = rotation;
    ASSERT_TRUE(SetCellOrigin(Pdev()));
    for (POINTL corner : {POINTL{0, 0}, POINTL{page.cx, 0}, POINTL{0, page.cy}, POINTL{page.cx, page.cy}}) {
      const POINTL at = SheetPoint(Pdev(), corner);
      EXPECT_TRUE(at.x >= cellOnSheet.left && at.x <= cellOnSheet.right && at.y >= cellOnSheet.top &&
                  at.y <= cellOnSheet.bottom)
          << "rotation " << rotation << " corner (" << corner.x << ", " << corner.y << ") at (" << at.x << ", "
          << at.y << ")";
    }
  }
}

}  // namespace
