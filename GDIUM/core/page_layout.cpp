// The logical page and the binding margin.
#include "core/page_layout.h"

#include "core/page_geometry.h"

namespace {

// Scales are kept per mille, so 1000 means the page is drawn at full size.
constexpr LONG kFullScale = 1000;
constexpr LONG kUnitsPerInch = 300;

// Multiplies before dividing so that small values keep their precision: 2400 units at 600 dpi give
// 600 × 2400 / 300 = 4800 dots. Any remainder is dropped.
LONG ToDots(LONG units, LONG resolution) { return resolution * units / kUnitsPerInch; }

LONG Smaller(LONG a, LONG b) { return a < b ? a : b; }

// `area` reduced to the proportions width : length (never enlarged in either direction).
SIZEL KeepProportions(SIZEL area, LONG width, LONG length) {
  // A proportion that is not positive would divide by zero, so the area is returned as it is.
  if (width <= 0 || length <= 0) return area;
  // Compares the two fill ratios in hundredths and shrinks only the looser side. For an area of
  // 1000 × 1000 and proportions 2 : 4, the ratios are 25000 and 50000, so cx becomes 2 × 1000 / 4
  // = 500 and the result is 500 × 1000.
  if (area.cy * 100 / length < area.cx * 100 / width) {
    area.cx = width * area.cy / length;
  } else {
    area.cy = length * area.cx / width;
  }
  return area;
}

// The logical page for a sheet printable area given in dots.
LOGICALPAGE LayOut(const LAYOUTREQUEST& request, SIZEL sheet) {
  const LONG res = request.resolution;
  const SIZEL page{ToDots(request.pagePrintable.cx, res), ToDots(request.pagePrintable.cy, res)};
  LOGICALPAGE out{};
  out.sheet = sheet;
  out.scaling = kFullScale;
  switch (request.layout) {
    case PageLayout::Poster: {
      const LONG overlap = ToDots(request.posterOverlap, res);
      const LONG columns = request.posterColumns > 0 ? request.posterColumns : 1;
      const LONG rows = request.posterRows > 0 ? request.posterRows : 1;
      // The tiles share their overlap, so each join is counted once. Two columns of 4800-dot
      // sheets with a 60-dot overlap give 2 × 4800 − 60 = 9540 dots.
      out.cell = {columns * sheet.cx - (columns - 1) * overlap, rows * sheet.cy - (rows - 1) * overlap};
      // Each poster tile is drawn at the sheet's own size; the scaling step below fits the whole
      // page to the cell.
      out.logical = sheet;
      break;
    }
    case PageLayout::Nup:
    case PageLayout::Booklet: {
      // N-up cells are separated by a gap of 2/75 inch (16 dots at 600 dpi). Booklet halves touch,
      // so they have no gap.
      const LONG gap = request.layout == PageLayout::Booklet ? 0 : res * 2 / 75;
      const LONG columns = request.columns > 0 ? request.columns : 1;
      const LONG rows = request.rows > 0 ? request.rows : 1;
      out.cell = {(sheet.cx - gap) / columns, (sheet.cy - gap) / rows};
      out.logical = KeepProportions(out.cell, request.pagePrintable.cx, request.pagePrintable.cy);
      // A page that fits strictly inside the fitted area keeps its own size rather than being
      // enlarged.
      if (page.cx < out.logical.cx && page.cy < out.logical.cy) out.logical = page;
      break;
    }
    case PageLayout::Normal:
      out.cell = sheet;
      // The page keeps its own size when it fits on the sheet in both directions. Otherwise the
      // sheet is reduced to the page's proportions.
      out.logical = page.cx <= sheet.cx && page.cy <= sheet.cy
                        ? page
                        : KeepProportions(sheet, request.pagePrintable.cx, request.pagePrintable.cy);
      break;
  }
  // With driver scaling, the engine draws the page at its own size and the smaller of the two cell
  // ratios becomes the scale. A 9540-dot cell over a 4800-dot page gives 1987 per mille in that
  // direction.
  if (request.driverExpand && page.cx > 0 && page.cy > 0) {
    out.scaling = Smaller(kFullScale * out.cell.cx / page.cx, kFullScale * out.cell.cy / page.cy);
    out.logical = page;
  }
  return out;
}

// These return references, so callers can both read and assign the side along the gutter's axis or
// the side beside it.
LONG& Along(SIZEL& size, bool acrossWidth) { return acrossWidth ? size.cx : size.cy; }
LONG& Beside(SIZEL& size, bool acrossWidth) { return acrossWidth ? size.cy : size.cx; }

}  // namespace

LOGICALPAGE ComputeLogicalPage(const LAYOUTREQUEST& request) {
  const SIZEL sheet{ToDots(request.sheetPrintable.cx, request.resolution),
                    ToDots(request.sheetPrintable.cy, request.resolution)};
  return LayOut(request, sheet);
}

LONG EdgeInForce(LONG edge, BOOL turned, BOOL landscapeVector) {
  if (edge < kEdgeLeft || edge > kEdgeBottom) return kEdgeNone;
  // Steps around the edges cyclically through 1..4. Edge 4 turned by one step gives (3 + 1) % 4 +
  // 1 = 1.
  const auto turn = [edge](LONG steps) { return (edge - 1 + steps) % 4 + 1; };
  if (landscapeVector) return turned ? turn(1) : turn(3);
  return turned ? turn(2) : edge;
}

BINDING ApplyBindingMargin(const LAYOUTREQUEST& request, const BINDINGREQUEST& binding, LOGICALPAGE& page) {
  constexpr SHORT kGutterOn = 0x10;
  const bool booklet = request.layout == PageLayout::Booklet;
  const bool grid = booklet || request.layout == PageLayout::Nup;
  BINDING out{};
  out.acrossWidth = (binding.bandArea & 0x1) != 0;
  out.edge = EdgeInForce(binding.bandArea & 0xF, binding.turned, binding.landscapeVector);
  // The band width is in 0.1 mm. 100 (10 mm) at 600 dpi gives 60000 / 254 = 236 dots, doubled to
  // 472 for a booklet, where the gutter lies between the two pages.
  if (binding.bandArea & kGutterOn) out.gutter = binding.bandWidth * request.resolution / 254 * (booklet ? 2 : 1);
  const LONG g = out.gutter;

  const LONG sheetAlong = Along(page.sheet, out.acrossWidth);
  const LONG pageAlong = Along(page.logical, out.acrossWidth);
  // This is the space left beside the page along the gutter's axis. A booklet sheet holds two
  // pages there.
  const LONG free = booklet ? sheetAlong - 2 * pageAlong : sheetAlong - pageAlong;
  if (g > 0 && g > free && sheetAlong > g) {
    const LONG reducedBy = sheetAlong - Smaller(g, free);
    // Because the gutter exceeds the free space, reducedBy equals the page's extent, and that
    // extent is guarded against zero. Grids simply lose the gutter. Otherwise the remainder is
    // stretched by sheet / page: with sheet 4800, gutter 300 and page 4700, the result is 4500 ×
    // 4800 / 4700 = 4595.
    const LONG reduced = grid || reducedBy <= 0 ? sheetAlong - g : (sheetAlong - g) * sheetAlong / reducedBy;
    SIZEL sheet = page.sheet;
    // The other side is scaled by the same ratio, so the reduced sheet keeps the sheet's
    // proportions.
    Beside(sheet, out.acrossWidth) = Beside(sheet, out.acrossWidth) * reduced / sheetAlong;
    Along(sheet, out.acrossWidth) = reduced;
    // The recomputed page replaces the caller's page, including its sheet. sheetAlong still holds
    // the unreduced length.
    page = LayOut(request, sheet);
  }
  const LONG extent = Along(page.logical, out.acrossWidth);
  // Centring is measured against the full sheet, not the reduced one.
  if (grid || g > 0) out.centring = (sheetAlong - extent) / 2;
  if (booklet) {
    const LONG margin = (sheetAlong - 2 * extent) / 2;
    out.bookletHalves[0] = margin < g ? margin - g / 2 : margin / 2;
    // With a sheet of 9600, an extent of 4500 and a gutter of 236, the margin is 300, which is not
    // below the gutter. The halves then start at 150 and 4800 + 150 = 4950.
    out.bookletHalves[1] = sheetAlong / 2 + (margin < g ? g / 2 : margin / 2);
  }
  return out;
}

void SizeCustomPaper(PAPERDEF& record, LONG widthTenthsMm, LONG lengthTenthsMm) {
  if (widthTenthsMm <= 0 || lengthTenthsMm <= 0) return;
  // Converts 0.1 mm to 1/300 inch, truncating: 2100 (A4 width) gives 630000 / 254 = 2480.
  const auto units = [](LONG tenthsMm) { return static_cast<SHORT>(tenthsMm * kUnitsPerInch / 254); };
  const auto printable = [](SHORT size, SHORT margin) {
    // Margins that use up the whole size leave no printable area, and the result is 0 rather than
    // negative.
    return static_cast<SHORT>(size > 2 * margin ? size - 2 * margin : 0);
  };
  record.width = units(widthTenthsMm);
  record.length = units(lengthTenthsMm);
  PAPERORIENT& portrait = record.portrait;
  portrait.printableWidth = printable(record.width, portrait.leftMargin);
  portrait.printableLength = printable(record.length, portrait.topMargin);
  PAPERORIENT& landscape = record.landscape;
  // The landscape block starts as a copy of the portrait one, so any other fields match; only the
  // sizes and margins are swapped.
  landscape = portrait;
  landscape.printableWidth = portrait.printableLength;
  landscape.printableLength = portrait.printableWidth;
  landscape.leftMargin = portrait.topMargin;
  landscape.topMargin = portrait.leftMargin;
}
