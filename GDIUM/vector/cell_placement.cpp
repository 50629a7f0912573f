#include "vector/cell_placement.h"

#include <algorithm>

#include "core/pdev.h"

namespace {

// ESC*p<x>x<y>Y, negative coordinates sent as 0.
BOOL PositionCursor(PDEV& pdev, POINTL at) {
  return WritePclCommand(pdev, "\x1B*p", 'x', std::max(at.x, LONG{0}), FALSE) &&
         WritePclCommand(pdev, "\x1B*p", 'y', std::max(at.y, LONG{0}), TRUE);
}

}  // namespace

BOOL SetCellOrigin(PDEV& pdev) {
  const PAGEGEOMETRY& geometry = pdev.geometry;
  const LONG cells = geometry.nupColumns * geometry.nupRows;
  POINTL origin = geometry.sheetOrigin;
  BOOL placed = FALSE;
  if (cells > 1 && pdev.document.nupCollected > 0) {
    // Cells fill the sheet row by row.
    const LONG index = static_cast<LONG>((pdev.document.nupCollected - 1) % static_cast<DWORD>(cells));
    origin.x += geometry.sheet.cx / geometry.nupColumns * (index % geometry.nupColumns);
    origin.y += geometry.sheet.cy / geometry.nupRows * (index / geometry.nupColumns);
    placed = TRUE;
  } else if (geometry.superLong && pdev.document.longCollected > 0) {
    // Pages follow each other along the feed, the page-end margin (1/600 inch) between them.
    const LONG pagesBefore = static_cast<LONG>(pdev.document.longCollected - 1);
    const LONG gap = pdev.resolution * pdev.devmode.EffSLP_Margin / 600;
    if (geometry.landscape) origin.x += pagesBefore * (gap + geometry.logicalPage.cx);
    else origin.y += pagesBefore * (gap + geometry.logicalPage.cy);
    placed = TRUE;
  }
  pdev.document.cellOrigin = origin;
  if (!placed) return FALSE;
  return SetHpglMode(pdev, FALSE) && PositionCursor(pdev, origin);
}

