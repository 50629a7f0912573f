// The logical page the engine draws on, for each layout, and the binding margin.
#include <gtest/gtest.h>

#include <iterator>

#include "core/page_geometry.h"
#include "core/page_layout.h"

namespace {

// A4 in 1/300 inch: its printable area, portrait and landscape.
constexpr SIZEL kA4{2380, 3408};
// A4 turned sideways; it is the sheet for 2-up and booklet, where two portrait pages sit side by
// side.
constexpr SIZEL kA4Across{3408, 2380};
constexpr SIZEL kA3{3408, 4860};

// The request defaults to one cell and one poster tile, so only the fields a row sets change the
// layout.
LAYOUTREQUEST Request(LONG resolution, PageLayout layout, SIZEL sheet, SIZEL page) {
  LAYOUTREQUEST request{};
  request.resolution = resolution;
  request.layout = layout;
  request.sheetPrintable = sheet;
  request.pagePrintable = page;
  request.columns = request.rows = 1;
  request.posterColumns = request.posterRows = 1;
  return request;
}

TEST(PageLayout, LogicalPageOfEachLayout) {
  struct Row {
    const char* what;
    LAYOUTREQUEST request;
    SIZEL logical;
    SIZEL cell;
    LONG scaling;
  };
  // The sheet is 6816 x 4760 at 600 dpi. Each cell is (6816 - 16) / 2 = 3400 wide and 4760 - 16 =
  // 4744 high. Fitting A4 by height gives a width of 4760 * 4744 / 6816 = 3313.
  LAYOUTREQUEST twoUp = Request(600, PageLayout::Nup, kA4Across, kA4);
  twoUp.columns = 2;
  LAYOUTREQUEST fourUp = Request(600, PageLayout::Nup, kA4, kA4);
  // Each cell is (4760 - 16) / 2 = 2372 by (6816 - 16) / 2 = 3400. The height fitted to A4's shape
  // is 6816 * 2372 / 4760, truncated to 3396.
  fourUp.columns = fourUp.rows = 2;
  LAYOUTREQUEST fourUp300 = fourUp;
  fourUp300.resolution = 300;
  // There is no gap, so each half is 3408 wide. The fitted width is 4760 * 4760 / 6816, truncated
  // to 3324.
  LAYOUTREQUEST booklet = Request(600, PageLayout::Booklet, kA4Across, kA4);
  booklet.columns = 2;
  LAYOUTREQUEST poster = Request(600, PageLayout::Poster, kA4, kA4);
  poster.posterColumns = poster.posterRows = 2;
  LAYOUTREQUEST posterExpanded = poster;
  posterExpanded.driverExpand = TRUE;
  LAYOUTREQUEST posterOverlap = posterExpanded;
  // The overlap is 60/300 inch, or 120 dots, so the cell is 9520 - 120 = 9400 by 13632 - 120 =
  // 13512. The scale is the smaller ratio, 9400 / 4760, which gives 1974.
  posterOverlap.posterOverlap = 60;  // 0.2 inch
  LAYOUTREQUEST fitA4OnA3 = Request(600, PageLayout::Normal, kA3, kA4);
  // The cell is A3, 6816 x 9720. The ratios are 1431 across and 1426 down; the smaller, 1426,
  // wins.
  fitA4OnA3.driverExpand = TRUE;
  LAYOUTREQUEST twoUpExpanded = twoUp;
  // The ratios are 3400 / 4760 = 714 and 4744 / 6816 = 696, and the smaller one is used.
  twoUpExpanded.driverExpand = TRUE;

  const Row rows[] = {
      {"normal", Request(600, PageLayout::Normal, kA4, kA4), {4760, 6816}, {4760, 6816}, 1000},
      {"normal at 300 dpi", Request(300, PageLayout::Normal, kA4, kA4), {2380, 3408}, {2380, 3408}, 1000},
      // A page larger than the sheet keeps its proportions inside it.
      {"A3 page on A4", Request(600, PageLayout::Normal, kA4, kA3), {4760, 6788}, {4760, 6816}, 1000},
      // Two cells side by side, 16 dots apart, reduced to A4's proportions.
      {"2-up", twoUp, {3313, 4744}, {3400, 4744}, 1000},
      {"4-up", fourUp, {2372, 3396}, {2372, 3400}, 1000},
      {"4-up at 300 dpi", fourUp300, {1186, 1698}, {1186, 1700}, 1000},
      // No gap between the two pages of a booklet side.
      {"booklet", booklet, {3324, 4760}, {3408, 4760}, 1000},
      {"poster", poster, {4760, 6816}, {9520, 13632}, 1000},
      {"poster, driver scaled", posterExpanded, {4760, 6816}, {9520, 13632}, 2000},
      {"poster with overlap", posterOverlap, {4760, 6816}, {9400, 13512}, 1974},
      {"A4 fitted on A3", fitA4OnA3, {4760, 6816}, {6816, 9720}, 1426},
      {"2-up, driver scaled", twoUpExpanded, {4760, 6816}, {3400, 4744}, 696},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const LOGICALPAGE page = ComputeLogicalPage(rows[i].request);
    EXPECT_EQ(page.logical.cx, rows[i].logical.cx) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(page.logical.cy, rows[i].logical.cy) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(page.cell.cx, rows[i].cell.cx) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(page.cell.cy, rows[i].cell.cy) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(page.scaling, rows[i].scaling) << "row " << i << " " << rows[i].what;
  }
}

// With all sizes and counts at zero and driver scaling on, every layout yields a non-positive
// width and falls back to a scale of 1000.
TEST(PageLayout, EmptyPaperRecordsGiveAnEmptyPageWithoutDividingByZero) {
  for (PageLayout layout : {PageLayout::Normal, PageLayout::Nup, PageLayout::Booklet, PageLayout::Poster}) {
    LAYOUTREQUEST request = Request(600, layout, SIZEL{0, 0}, SIZEL{0, 0});
    request.columns = request.rows = request.posterColumns = request.posterRows = 0;
    request.driverExpand = TRUE;
    const LOGICALPAGE page = ComputeLogicalPage(request);
    EXPECT_LE(page.logical.cx, 0);
    EXPECT_EQ(page.scaling, 1000);
  }
}

TEST(PageLayout, EdgeInForceTurnsByLayoutAndDirection) {
  struct Row {
    LONG edge;
    BOOL turned;
    BOOL landscapeVector;
    LONG expected;
  };
  // Turning swaps left with right and top with bottom. The landscape vector pipeline rotates the
  // edge: left becomes bottom, or top when also turned. Edge 0 and edge 5 both give no edge.
  const Row rows[] = {
      {kEdgeLeft, FALSE, FALSE, kEdgeLeft},    {kEdgeLeft, TRUE, FALSE, kEdgeRight},  {kEdgeTop, TRUE, FALSE, kEdgeBottom},
      {kEdgeBottom, TRUE, FALSE, kEdgeTop},    {kEdgeLeft, TRUE, TRUE, kEdgeTop},     {kEdgeBottom, TRUE, TRUE, kEdgeLeft},
      {kEdgeLeft, FALSE, TRUE, kEdgeBottom},   {kEdgeTop, FALSE, TRUE, kEdgeLeft},    {0, TRUE, FALSE, kEdgeNone},
      {5, FALSE, TRUE, kEdgeNone},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(EdgeInForce(rows[i].edge, rows[i].turned, rows[i].landscapeVector), rows[i].expected) << "row " << i;
}

TEST(PageLayout, AGutterThatDoesNotFitShrinksTheSheetAndCentresThePage) {
  struct Row {
    const char* what;
    LAYOUTREQUEST request;
    SHORT bandArea;
    LONG gutter;
    SIZEL logical;
    LONG centring;
  };
  LAYOUTREQUEST fourUp = Request(600, PageLayout::Nup, kA4, kA4);
  fourUp.columns = fourUp.rows = 2;
  // For the left gutter, 10 mm at 600 dpi is 236 dots. The width becomes 4760 - 236 = 4524 and the
  // height 6816 * 4524 / 4760 = 6478. The page is centred by half the gutter, 118.
  const Row rows[] = {
      // 10 mm at the left edge of a full page: the sheet shrinks by the gutter in proportion.
      {"normal, left", Request(600, PageLayout::Normal, kA4, kA4), 0x11, 236, {4524, 6478}, 118},
      // Along the length at the top edge.
      {"normal, top", Request(600, PageLayout::Normal, kA4, kA4), 0x12, 236, {4595, 6579}, 118},
      // The gutter off: nothing changes and nothing is centred.
      {"normal, off", Request(600, PageLayout::Normal, kA4, kA4), 0x01, 0, {4760, 6816}, 0},
      // N-up: a gutter that fits beside the page only centres it.
      {"4-up, left", fourUp, 0x11, 236, {2372, 3396}, 1194},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    LOGICALPAGE page = ComputeLogicalPage(rows[i].request);
    const BINDING binding = ApplyBindingMargin(rows[i].request, BINDINGREQUEST{rows[i].bandArea, 100, FALSE, FALSE}, page);
    EXPECT_EQ(binding.gutter, rows[i].gutter) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(page.logical.cx, rows[i].logical.cx) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(page.logical.cy, rows[i].logical.cy) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(binding.centring, rows[i].centring) << "row " << i << " " << rows[i].what;
  }
}

TEST(PageLayout, BookletHalvesLieSideBySideWithTheDoubledGutterBetween) {
  LAYOUTREQUEST request = Request(600, PageLayout::Booklet, kA4Across, kA4);
  request.columns = 2;
  LOGICALPAGE page = ComputeLogicalPage(request);
  const BINDING binding = ApplyBindingMargin(request, BINDINGREQUEST{0x11, 100, FALSE, FALSE}, page);
  // The booklet's gutter is doubled, 2 * 236 = 472, and the sheet shrinks by all of it.
  EXPECT_EQ(binding.gutter, 472);
  EXPECT_EQ(page.sheet.cx, 6816 - 472);
  // The free space beside the pair is smaller than the gutter: the halves meet the gutter.
  const LONG margin = (6816 - 2 * page.logical.cx) / 2;
  ASSERT_LT(margin, binding.gutter);
  EXPECT_EQ(binding.bookletHalves[0], margin - 236);
  // The second half starts at the sheet's middle, 3408, plus half the doubled gutter: 3644.
  EXPECT_EQ(binding.bookletHalves[1], 6816 / 2 + 236);
}

}  // namespace
