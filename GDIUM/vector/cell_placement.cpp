#include "vector/cell_placement.h"

#include <algorithm>

#include "core/pdev.h"
#include "core/sheets.h"
#include "vector/hpgl_output.h"
#include "vector/plot_coordinates.h"

namespace {

constexpr DWORD kBookletLayout = 1;
constexpr DWORD kBookletTwoPagesPerSide = 0x20;  // BookletFlags
constexpr DWORD kBookletFoldSwapped = 0x2;       // BookletFlags bit 1
constexpr LONG kPlotterUnits = 1016;             // plotter units per inch

// How a page order code walks the grid.
struct ORDERRULE {
  DWORD code;
  bool downFirst;    // down a column before the next column
  bool rightToLeft;
  bool bottomUp;
};
constexpr ORDERRULE kOrderRules[] = {
    {1, false, false, false}, {2, true, false, false},  {4, false, true, false}, {8, true, true, false},
    {16, false, false, true}, {32, true, false, true},  {48, false, true, true}, {64, true, true, true},
};

// The order code in the low word.
DWORD LowCode(DWORD code) { return code > 0xFFFF ? code >> 16 : code; }

struct TURN {
  DWORD code;
  DWORD portraitSheet;
  DWORD landscapeSheet;
};
constexpr TURN kTurns[] = {{1, 32, 8}, {2, 16, 4}, {4, 64, 2}, {8, 48, 1}};

// The index of the page on its sheet: the counters already count it.
LONG IndexOnSheet(DWORD collected, LONG cells) {
  if (collected == 0 || cells <= 0) return 0;
  return static_cast<LONG>((collected - 1) % static_cast<DWORD>(cells));
}

POINTL NupCellOrigin(const PDEV& pdev) {
  const bool sheetLandscape = SheetLandscape(pdev);
  const bool stateLandscape = (pdev.geometry.nupFlag & kNupLandscape) != 0;
  const DWORD order = pdev.devmode.NupOrder;
  DWORD code = stateLandscape ? order & 0xFFFF0000 : order & 0xFFFF;
  if (stateLandscape != sheetLandscape) code = TurnedOrderCode(code, sheetLandscape);
  const SIZEL grid = NupGrid(pdev);
  const POINT cell = CellPosition(code, IndexOnSheet(pdev.document.nupCollected, grid.cx * grid.cy), grid.cx, grid.cy);
  const SIZEL sheet = SheetSize(pdev);
  const POINTL& origin = pdev.geometry.sheetOrigin;
  return POINTL{sheet.cx / grid.cx * cell.x + origin.x, sheet.cy / grid.cy * cell.y + origin.y};
}

// Booklet: each side of the sheet holds two halves along the fold (the gutter's axis, on
// which the page layout computed the two half positions), each half one page, or two pages
// across the fold when two pages share a side. The order code comes from BookletFlags:
//
//   BookletFlags              N-up state   code     portrait sheet   landscape sheet
//   0x20 and 0x2              landscape    0x20010  16 (→, then ↑)   2 (↓, then →)
//   0x20, without 0x2         landscape    0x20004  4 (←, then ↓)    2 (↓, then →)
//   0x20 and 0x2              portrait     0x200030 48 (←, then ↑)   32 (↑, then →)
//   0x20, without 0x2         portrait     0x200001 1 (→, then ↓)    32 (↑, then →)
//   without 0x20, with 0x2    either       0x200001 1                32
//   neither                   either       0x20001  1                2
//
// The code walks a grid of the halves along the fold and the pages of a half across it;
// the column along a fold across the width (the row along one down the length) picks the
// half position, and the page is centred across the fold in its share of the sheet. Both
// count from the printable area's corner: the half positions already hold the gutter, and
// the sheet origin of a booklet holds only the gutter and the centring along the fold,
// which added once more would push the pages off the sheet.
POINTL BookletCellOrigin(const PDEV& pdev) {
  const PAGEGEOMETRY& geometry = pdev.geometry;
  const DWORD flags = pdev.devmode.BookletFlags;
  const bool swapped = (flags & kBookletFoldSwapped) != 0;
  const bool twoPerSide = (flags & kBookletTwoPagesPerSide) != 0;
  DWORD order = 0;
  if (twoPerSide && (geometry.nupFlag & kNupLandscape)) order = swapped ? 0x20010 : 0x20004;
  else if (twoPerSide) order = swapped ? 0x200030 : 0x200001;
  else order = swapped ? 0x200001 : 0x20001;
  const DWORD code = SheetLandscape(pdev) ? (order >> 16) & 0xFF : order & 0xFF;

  const bool acrossWidth = geometry.gutterAcrossWidth != FALSE;
  const LONG pagesAcross = twoPerSide ? 2 : 1;
  const LONG columns = acrossWidth ? 2 : pagesAcross;
  const LONG rows = acrossWidth ? pagesAcross : 2;
  const POINT cell = CellPosition(code, IndexOnSheet(pdev.document.nupCollected, columns * rows), columns, rows);
  const LONG half = acrossWidth ? cell.x : cell.y;
  const LONG share = acrossWidth ? cell.y : cell.x;

  const SIZEL sheet = SheetSize(pdev);
  const LONG along = geometry.bookletHalves[half];
  const LONG shareExtent = (acrossWidth ? sheet.cy : sheet.cx) / pagesAcross;
  const LONG pageExtent = acrossWidth ? geometry.logicalPage.cy : geometry.logicalPage.cx;
  const LONG across = share * shareExtent + (shareExtent - pageExtent) / 2;
  return acrossWidth ? POINTL{along, across} : POINTL{across, along};
}

// Super-long: the pages follow each other along the feed with the page-end gap between
// them (SLP_Margin in 1/600 inch).
POINTL SuperLongCellOrigin(const PDEV& pdev) {
  const LONG pagesBefore = pdev.document.longCollected > 0 ? static_cast<LONG>(pdev.document.longCollected - 1) : 0;
  const LONG gap = pdev.resolution * pdev.devmode.EffSLP_Margin / 600;
  const SIZEL& page = pdev.geometry.logicalPage;
  if (pdev.devmode.dm.dmOrientation == DMORIENT_LANDSCAPE) return POINTL{pagesBefore * (gap + page.cx), 0};
  return POINTL{0, pagesBefore * (gap + page.cy)};
}

BOOL WriteCellAnchor(PDEV& pdev) {
  const LONG resolution = pdev.resolution;
  return PositionCellCursor(pdev, POINTL{0, 0}) && WritePclCommand(pdev, "\x1B*c", 't', LONG{0}, TRUE) &&
         SetInputPoints(pdev, 0, 0, kPlotterUnits, kPlotterUnits) && SetScale(pdev, resolution, resolution) &&
         SetHpglMode(pdev, FALSE);
}

}  // namespace

bool SheetLandscape(const PDEV& pdev) {
  return (pdev.geometry.landscape != FALSE) != ((pdev.flags & kDocNupOrientationChanged) != 0);
}

SIZEL SheetSize(const PDEV& pdev) {
  const SIZEL sheet = pdev.geometry.sheet;
  return (pdev.flags & kDocNupOrientationChanged) ? SIZEL{sheet.cy, sheet.cx} : sheet;
}

SIZEL NupGrid(const PDEV& pdev) {
  const PAGEGEOMETRY& geometry = pdev.geometry;
  const bool turned = (pdev.flags & kDocNupOrientationChanged) != 0;
  const LONG columns = turned ? geometry.nupRows : geometry.nupColumns;
  const LONG rows = turned ? geometry.nupColumns : geometry.nupRows;
  return SIZEL{std::max(columns, LONG{1}), std::max(rows, LONG{1})};
}

POINT CellPosition(DWORD orderCode, LONG index, LONG columns, LONG rows) {
  const DWORD code = LowCode(orderCode);
  const ORDERRULE* rule = &kOrderRules[0];
  for (const ORDERRULE& candidate : kOrderRules)
    if (candidate.code == code) rule = &candidate;
  columns = std::max(columns, LONG{1});
  rows = std::max(rows, LONG{1});
  LONG column = rule->downFirst ? index / rows : index % columns;
  LONG row = rule->downFirst ? index % rows : index / columns;
  if (rule->rightToLeft) column = columns - 1 - column;
  if (rule->bottomUp) row = rows - 1 - row;
  return POINT{column, row};
}

DWORD TurnedOrderCode(DWORD orderCode, bool sheetLandscape) {
  const bool highWord = orderCode > 0xFFFF;
  const DWORD code = LowCode(orderCode);
  for (const TURN& turn : kTurns) {
    if (turn.code != code) continue;
    const DWORD turned = sheetLandscape ? turn.landscapeSheet : turn.portraitSheet;
    return highWord ? turned << 16 : turned;
  }
  return orderCode;
}

BOOL SetCellOrigin(PDEV& pdev, CellAnchor anchor) {
  const bool booklet = pdev.devmode.dwFinishingMode == kBookletLayout;
  const bool nup = !booklet && NupCellCount(pdev) > 1;
  const bool superLong = !booklet && !nup && pdev.geometry.superLong;
  POINTL origin = pdev.geometry.sheetOrigin;
  if (booklet) origin = BookletCellOrigin(pdev);
  else if (nup) origin = NupCellOrigin(pdev);
  else if (superLong) origin = SuperLongCellOrigin(pdev);
  pdev.document.cellOrigin = origin;
  UpdatePageOrigin(pdev);
  if (nup && anchor == CellAnchor::Write && !WriteCellAnchor(pdev)) return FALSE;
  return booklet || nup || superLong;
}

BOOL PositionCellCursor(PDEV& pdev, POINTL point) { return PositionSheetCursor(pdev, CellCursorPoint(pdev, point)); }
