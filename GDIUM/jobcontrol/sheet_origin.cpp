/*
 * Places the printable area of each physical sheet: SetSheetOrigins asks SheetSideOf which side
 * the page is on, SheetOriginsFor reads that side's rule for the binding edge from kRules and
 * fills each coordinate with zero, the gutter or the centring, and outside booklets the model's
 * margin offset then shifts the sheet origin across. The results go back into
 * pdev.geometry.sheetOrigin and pdev.pageSetup.drawingOffset, and a rule that sets no drawing
 * offset leaves the one already held in the PDEV.
 */
#include "jobcontrol/sheet_origin.h"

#include "core/pdev.h"
#include "jobcontrol/manual_duplex.h"

namespace {

constexpr DWORD kBookletLayout = 1;
// Margin offsets are turned from these units into dots at the device resolution: a margin of 30 at
// 600 dpi gives 30 * 600 / 300 = 60 dots.
constexpr LONG kMarginUnitsPerInch = 300;

// One coordinate of a pair: nothing, the gutter g or the centring s.
enum Term : BYTE { O, G, S };

struct ORIGINRULE {
  Term ox, oy;
  bool setsDrawing;  // the drawing offset is set too; else it keeps its value
  Term dx, dy;
};
constexpr ORIGINRULE SheetOnly(Term ox, Term oy) { return {ox, oy, false, O, O}; }
constexpr ORIGINRULE Both(Term x, Term y) { return {x, y, true, x, y}; }
constexpr ORIGINRULE Pairs(Term ox, Term oy, Term dx, Term dy) { return {ox, oy, true, dx, dy}; }

// Columns: binding edges 1 (left), 2 (top), 3 (right), 4 (bottom), then any other edge.
constexpr int kEdgeColumns = 5;
// Rows are indexed by SheetSide in its declared order, so a new side needs its row at the same
// place here; columns are the binding-edge columns above.
constexpr ORIGINRULE kRules[static_cast<int>(SheetSide::Count)][kEdgeColumns] = {
    // booklet, landscape and portrait sheets, whatever the edge
    {SheetOnly(G, S), SheetOnly(G, S), SheetOnly(G, S), SheetOnly(G, S), SheetOnly(G, S)},
    {SheetOnly(S, G), SheetOnly(S, G), SheetOnly(S, G), SheetOnly(S, G), SheetOnly(S, G)},
    // one-sided
    {SheetOnly(G, S), SheetOnly(S, G), SheetOnly(O, S), SheetOnly(S, O), SheetOnly(O, O)},
    // two-sided, odd and even pages
    {Both(G, S), Pairs(S, G, S, O), Both(O, S), Pairs(S, O, S, G), Both(O, O)},
    {Both(O, S), Pairs(S, O, S, G), Both(G, S), Pairs(S, G, S, O), Both(O, O)},
    // manual duplex, first pass and the others
    {Both(O, S), Pairs(S, G, S, O), Both(G, S), Pairs(S, O, S, G), Both(O, O)},
    {Both(G, S), Pairs(S, O, S, G), Both(O, S), Pairs(S, G, S, O), Both(O, O)},
};

LONG Value(Term term, LONG gutter, LONG centring) { return term == G ? gutter : term == S ? centring : 0; }

}  // namespace

SHEETORIGINS SheetOriginsFor(SheetSide side, LONG edge, LONG gutter, LONG centring, const SHEETORIGINS& previous) {
  // Edges 1 to 4 pick columns 0 to 3; any other edge, such as 0 or 7, takes the last column.
  const int column = edge >= 1 && edge <= 4 ? static_cast<int>(edge) - 1 : kEdgeColumns - 1;
  const ORIGINRULE& rule = kRules[static_cast<int>(side)][column];
  // Starting from the previous origins is what keeps the drawing offset under SheetOnly rules.
  SHEETORIGINS out = previous;
  out.sheet = POINTL{Value(rule.ox, gutter, centring), Value(rule.oy, gutter, centring)};
  if (rule.setsDrawing) out.drawing = POINTL{Value(rule.dx, gutter, centring), Value(rule.dy, gutter, centring)};
  return out;
}

SheetSide SheetSideOf(const PDEV& pdev, DWORD page) {
  if (pdev.devmode.dwFinishingMode == kBookletLayout)
    return pdev.geometry.landscape ? SheetSide::BookletLandscape : SheetSide::BookletPortrait;
  if (IsManualDuplex(pdev))
    return IsFirstPassPage(pdev, page) ? SheetSide::ManualFirstPass : SheetSide::ManualSecondPass;
  if (pdev.devmode.dm.dmDuplex == DMDUP_SIMPLEX) return SheetSide::OneSided;
  // Pages count from 1, so the first physical page is odd and takes the TwoSidedOdd row.
  return page % 2 == 1 ? SheetSide::TwoSidedOdd : SheetSide::TwoSidedEven;
}

void SetSheetOrigins(PDEV& pdev, DWORD page) {
  const PAGEGEOMETRY& geometry = pdev.geometry;
  const SheetSide side = SheetSideOf(pdev, page);
  const SHEETORIGINS origins = SheetOriginsFor(side, geometry.bindingEdge, geometry.gutter, geometry.centring,
                                               SHEETORIGINS{geometry.sheetOrigin, pdev.pageSetup.drawingOffset});
  POINTL sheet = origins.sheet;
  if (side != SheetSide::BookletLandscape && side != SheetSide::BookletPortrait) {
    const bool landscape = geometry.landscape != FALSE;
    const POINT margin =
        GetMarginOffset(pdev.model, landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT, pdev.devmode.dm.dmPaperSize);
    sheet.x += (landscape ? margin.y : margin.x) * pdev.resolution / kMarginUnitsPerInch;
  }
  pdev.geometry.sheetOrigin = sheet;
  pdev.pageSetup.drawingOffset = origins.drawing;
}
