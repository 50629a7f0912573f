// The logical page: the size the engine draws a page on, from the printable areas of the
// sheet and of the page's paper, the layout (normal, N-up, booklet, poster) and the
// driver's own scaling; and the binding margin, which can shrink it again.
#pragma once

#include "model_types.h"
#include "windows.h"

enum class PageLayout { Normal, Nup, Booklet, Poster };

// What the logical page is computed from. Sizes in 1/300 inch, in the page's orientation.
struct LAYOUTREQUEST {
  LONG resolution;
  PageLayout layout;
  SIZEL sheetPrintable;
  SIZEL pagePrintable;   // the printable size of the page's own paper
  LONG columns;          // the N-up grid across and down the sheet (booklet included)
  LONG rows;
  LONG posterColumns;    // the poster's tiles
  LONG posterRows;
  LONG posterOverlap;
  BOOL driverExpand;     // the driver scales the page itself ("UDfDriverExpand")
};

// The result, in dots.
struct LOGICALPAGE {
  SIZEL logical;  // what the engine draws on
  SIZEL sheet;    // the sheet's printable area
  SIZEL cell;     // the area one page fills: an N-up cell, the sheet, or the whole poster
  LONG scaling;   // per mille
};

LOGICALPAGE ComputeLogicalPage(const LAYOUTREQUEST& request);

// The binding margin's settings.
struct BINDINGREQUEST {
  SHORT bandArea;    // bit 4 gutter on, bit 0 across the width, low four bits the edge
  SHORT bandWidth;   // the gutter in 0.1 mm
  BOOL turned;       // the page's direction flag XOR the two-sided binding condition
  BOOL landscapeVector;  // a landscape page of the vector pipeline: edges turn by one step
};

// The binding margin's result.
struct BINDING {
  LONG gutter;          // dots
  LONG edge;            // BindingEdge in force
  BOOL acrossWidth;
  LONG centring;        // dots
  LONG bookletHalves[2];
};

// Applies the binding margin to `page` (computed from `request`): a gutter that does not
// fit beside the page shrinks the sheet and the page is computed again.
BINDING ApplyBindingMargin(const LAYOUTREQUEST& request, const BINDINGREQUEST& binding, LOGICALPAGE& page);

// The edge in force: E turned by two steps when `turned` (one step forwards for a
// landscape vector page, else one step backwards for those); edges outside 1..4 are none.
LONG EdgeInForce(LONG edge, BOOL turned, BOOL landscapeVector);

// A custom paper's record at the job's own size (dmPaperWidth × dmPaperLength in 0.1 mm):
// the record the model data give is the largest size the model takes, on which a small
// custom page would be laid out. The size in 1/300 inch, the printable area less twice the
// record's margins, and the landscape block the portrait one turned (so that a landscape
// page is laid out across the paper). Sizes that are not positive leave the record alone.
void SizeCustomPaper(PAPERDEF& record, LONG widthTenthsMm, LONG lengthTenthsMm);
