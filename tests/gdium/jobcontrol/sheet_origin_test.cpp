// The sheet origin and the drawing offset of the binding margin: every cell of the table,
// and which side each page of a job is on.
#include <gtest/gtest.h>

#include <memory>

#include "core/pdev.h"
#include "jobcontrol/sheet_origin.h"

namespace {

// Gutter and centring differ in value, so each cell shows which one lands on each axis.
constexpr LONG kG = 100;  // gutter
constexpr LONG kS = 7;    // centring
const SHEETORIGINS kPrevious{{-1, -2}, {-3, -4}};
// Booklet and one-sided rows return the previous drawing offset unchanged, and only two-sided and
// manual sides compute a new one.
constexpr POINTL kKept{-3, -4};  // the previous drawing offset

struct Cell {
  POINTL sheet;
  POINTL drawing;
};

struct Row {
  SheetSide side;
  Cell edges[5];  // binding edges 1 to 4, then 0 (no edge)
};

// On a two-sided sheet the gutter moves between sheet and drawing offset: odd pages at edge 2 get
// sheet {kS, kG} and drawing {kS, 0}, even pages get sheet {kS, 0} and drawing {kS, kG}; the
// manual passes take edges 1 and 3 like one side and edges 2 and 4 like the other, and every
// two-sided or manual row gives zero for edge 0.
const Row kRows[] = {
    {SheetSide::BookletLandscape,
     {{{kG, kS}, kKept}, {{kG, kS}, kKept}, {{kG, kS}, kKept}, {{kG, kS}, kKept}, {{kG, kS}, kKept}}},
    {SheetSide::BookletPortrait,
     {{{kS, kG}, kKept}, {{kS, kG}, kKept}, {{kS, kG}, kKept}, {{kS, kG}, kKept}, {{kS, kG}, kKept}}},
    {SheetSide::OneSided, {{{kG, kS}, kKept}, {{kS, kG}, kKept}, {{0, kS}, kKept}, {{kS, 0}, kKept}, {{0, 0}, kKept}}},
    {SheetSide::TwoSidedOdd,
     {{{kG, kS}, {kG, kS}}, {{kS, kG}, {kS, 0}}, {{0, kS}, {0, kS}}, {{kS, 0}, {kS, kG}}, {{0, 0}, {0, 0}}}},
    {SheetSide::TwoSidedEven,
     {{{0, kS}, {0, kS}}, {{kS, 0}, {kS, kG}}, {{kG, kS}, {kG, kS}}, {{kS, kG}, {kS, 0}}, {{0, 0}, {0, 0}}}},
    {SheetSide::ManualFirstPass,
     {{{0, kS}, {0, kS}}, {{kS, kG}, {kS, 0}}, {{kG, kS}, {kG, kS}}, {{kS, 0}, {kS, kG}}, {{0, 0}, {0, 0}}}},
    {SheetSide::ManualSecondPass,
     {{{kG, kS}, {kG, kS}}, {{kS, 0}, {kS, kG}}, {{0, kS}, {0, kS}}, {{kS, kG}, {kS, 0}}, {{0, 0}, {0, 0}}}},
};

TEST(SheetOrigins, EveryCellOfTheTable) {
  const LONG edges[] = {1, 2, 3, 4, 0};
  for (size_t i = 0; i < std::size(kRows); ++i) {
    for (size_t column = 0; column < std::size(edges); ++column) {
      const SHEETORIGINS got = SheetOriginsFor(kRows[i].side, edges[column], kG, kS, kPrevious);
      const Cell& want = kRows[i].edges[column];
      EXPECT_EQ(got.sheet.x, want.sheet.x) << "row " << i << " edge " << edges[column];
      EXPECT_EQ(got.sheet.y, want.sheet.y) << "row " << i << " edge " << edges[column];
      EXPECT_EQ(got.drawing.x, want.drawing.x) << "row " << i << " edge " << edges[column];
      EXPECT_EQ(got.drawing.y, want.drawing.y) << "row " << i << " edge " << edges[column];
    }
  }
  // Edge 9 is outside 0 to 4 and is expected to give zero for both the sheet and the drawing
  // offset, as edge 0 does.
  const SHEETORIGINS outside = SheetOriginsFor(SheetSide::TwoSidedOdd, 9, kG, kS, kPrevious);
  EXPECT_EQ(outside.sheet.x, 0) << "an edge out of range has no margin";
  EXPECT_EQ(outside.drawing.y, 0);
}

struct PdevDeleter {
  // Frees the PDEV through FreePdev when the unique_ptr goes out of scope, including when an
  // ASSERT returns early.
  void operator()(PDEV* pdev) const { FreePdev(pdev); }
};

TEST(SheetOrigins, TheSideOfEachPage) {
  struct Case {
    DWORD layout;
    bool landscape;
    SHORT duplex;
    SHORT fromApp;
    DWORD count;
    SHORT source;
    DWORD page;
    SheetSide side;
  };
  // Layout 1 picks a booklet side by orientation even when manual duplex is set; manual duplex
  // needs DuplexFromApp and a count above 1; vertical duplex makes every page a first pass,
  // horizontal makes odd pages first pass, and source 4 gives the even pages the first pass
  // instead.
  const Case cases[] = {
      {1, true, DMDUP_VERTICAL, 0, 0, 1, 1, SheetSide::BookletLandscape},
      {1, false, DMDUP_VERTICAL, 1, 4, 1, 1, SheetSide::BookletPortrait},
      {0, false, DMDUP_SIMPLEX, 0, 0, 1, 2, SheetSide::OneSided},
      {0, false, DMDUP_VERTICAL, 0, 0, 1, 3, SheetSide::TwoSidedOdd},
      {0, false, DMDUP_HORIZONTAL, 0, 0, 1, 2, SheetSide::TwoSidedEven},
      {0, false, DMDUP_HORIZONTAL, 1, 1, 1, 2, SheetSide::TwoSidedEven},  // a count of 1 is no manual duplex
      {0, false, DMDUP_VERTICAL, 1, 6, 1, 5, SheetSide::ManualFirstPass},  // long edge: every page
      {0, false, DMDUP_HORIZONTAL, 1, 6, 1, 3, SheetSide::ManualFirstPass},
      {0, false, DMDUP_HORIZONTAL, 1, 6, 1, 4, SheetSide::ManualSecondPass},
      {0, false, DMDUP_HORIZONTAL, 1, 6, 259, 3, SheetSide::ManualFirstPass},
      {0, false, DMDUP_HORIZONTAL, 1, 6, 4, 2, SheetSide::ManualFirstPass},  // tray 1: the even pages
      {0, false, DMDUP_HORIZONTAL, 1, 6, 4, 3, SheetSide::ManualSecondPass},
      {0, false, DMDUP_SIMPLEX, 1, 6, 7, 1, SheetSide::ManualSecondPass},
  };
  // One PDEV serves every row, and each row sets the same six fields before asking for the side.
  std::unique_ptr<PDEV, PdevDeleter> owner(AllocatePdev());
  ASSERT_NE(owner, nullptr);
  PDEV& pdev = *owner;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    pdev.devmode.dwFinishingMode = c.layout;
    pdev.geometry.landscape = c.landscape;
    pdev.devmode.dm.dmDuplex = c.duplex;
    pdev.devmode.DuplexFromApp = c.fromApp;
    pdev.devmode.reserved408 = c.count;
    pdev.devmode.dm.dmDefaultSource = c.source;
    EXPECT_EQ(SheetSideOf(pdev, c.page), c.side) << "row " << i;
  }
}

TEST(SheetOrigins, APageTakesItsOriginsFromTheBindingMargin) {
  std::unique_ptr<PDEV, PdevDeleter> owner(AllocatePdev());
  ASSERT_NE(owner, nullptr);
  PDEV& pdev = *owner;
  pdev.resolution = 600;
  pdev.devmode.dm.dmDuplex = DMDUP_VERTICAL;
  pdev.geometry.bindingEdge = 2;
  pdev.geometry.gutter = 120;
  pdev.geometry.centring = 30;
  // Vertical duplex, edge 2, gutter 120 and centring 30 on page 1 give the two-sided odd cell:
  // sheet {30, 120}, drawing {30, 0}.
  SetSheetOrigins(pdev, 1);
  EXPECT_EQ(pdev.geometry.sheetOrigin.x, 30);
  EXPECT_EQ(pdev.geometry.sheetOrigin.y, 120);
  EXPECT_EQ(pdev.pageSetup.drawingOffset.x, 30);
  EXPECT_EQ(pdev.pageSetup.drawingOffset.y, 0);
  // Page 2 gives the even cell of the same edge, so the gutter moves from the sheet origin's y to
  // the drawing offset's y.
  SetSheetOrigins(pdev, 2);
  EXPECT_EQ(pdev.geometry.sheetOrigin.y, 0) << "the back of the sheet has its gutter on the other edge";
  EXPECT_EQ(pdev.pageSetup.drawingOffset.y, 120);
}

}  // namespace
