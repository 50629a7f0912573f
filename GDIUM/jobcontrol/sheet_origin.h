// Where the printable area starts on each physical sheet (the sheet origin) and the extra
// origin every drawn point gets (the drawing offset): the binding margin's gutter and the
// centring along it, placed by the binding edge in force and the side of the sheet.
#pragma once

#include "windows.h"

struct PDEV;

enum class SheetSide : BYTE {
  BookletLandscape,
  BookletPortrait,
  OneSided,
  TwoSidedOdd,
  TwoSidedEven,
  ManualFirstPass,  // manual duplex, the pages of the first pass
  ManualSecondPass,
  Count
};

struct SHEETORIGINS {
  POINTL sheet;    // (ox, oy)
  POINTL drawing;  // (dx, dy)
};

// The origins of a sheet side for binding edge `edge` (1 to 4; any other value has none),
// gutter g and centring s; a pair the side does not set keeps its value in `previous`.
SHEETORIGINS SheetOriginsFor(SheetSide side, LONG edge, LONG gutter, LONG centring, const SHEETORIGINS& previous);

// Which side the physical page (counted from 1) is on.
SheetSide SheetSideOf(const PDEV& pdev, DWORD page);

// Sets the PDEV's sheet origin and drawing offset for the physical page (counted from 1);
// outside the booklet the model's margin offset of the paper moves the sheet origin across
// (its horizontal part for portrait pages, its vertical part for landscape ones).
void SetSheetOrigins(PDEV& pdev, DWORD page);
