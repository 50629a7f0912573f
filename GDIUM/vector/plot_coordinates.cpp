/*
 * Maps device points of the logical page onto the sheet and into HP-GL/2 plotter units, and writes
 * the PCL cursor. TransformPoint scales and turns a point. SheetPoint adds the cell origin, the
 * stored page origin and the drawing offset. PlotPoint then subtracts the frame anchor and counts
 * y up from the bottom of the frame. SheetPoint reads pdev.hpgl.pageOrigin as stored, so
 * UpdatePageOrigin must run again whenever the position offsets, the rotation or the poster tile
 * change.
 */
#include "vector/plot_coordinates.h"

#include <algorithm>

#include "core/pdev.h"
#include "core/sheets.h"

namespace {

constexpr WORD kDriverExpand = 0x1;  // DetailFlags "UDfDriverExpand": the driver scales

bool OrientationChanged(const PDEV& pdev) { return (pdev.flags & kDocNupOrientationChanged) != 0; }

bool LandscapeSuperLong(const PDEV& pdev) { return pdev.geometry.superLong && pdev.geometry.landscape; }

POINTL Add(POINTL a, POINTL b) { return POINTL{a.x + b.x, a.y + b.y}; }

POINTL NotNegative(POINTL point) { return POINTL{std::max(point.x, LONG{0}), std::max(point.y, LONG{0})}; }

}  // namespace

POINTL TransformPoint(const PDEV& pdev, POINTL point) {
  if (pdev.devmode.DetailFlags & kDriverExpand) {
    const LONGLONG scaling = pdev.geometry.scaling;
    // Widened to LONGLONG so the product cannot overflow LONG before the division by 1000, which
    // truncates toward zero; for example, a scaling of 500 takes (200, 300) to (100, 150).
    point = POINTL{static_cast<LONG>(point.x * scaling / 1000), static_cast<LONG>(point.y * scaling / 1000)};
  }
  if (!OrientationChanged(pdev)) return point;
  const LONG width = pdev.geometry.logicalPage.cx;
  const LONG height = pdev.geometry.logicalPage.cy;
  // With W = 4960, the point (100, 200) turned by 90 becomes (200, 4860); any rotation other than
  // 90, 180 or 270 leaves the point unturned.
  switch (pdev.geometry.cellRotation) {
    case 90: return POINTL{point.y, width - point.x};
    case 180: return POINTL{width - point.x, height - point.y};
    case 270: return POINTL{height - point.y, point.x};
    default: return point;
  }
}

POINTL SheetPoint(const PDEV& pdev, POINTL point) {
  // The page turns inside its cell; the cell origin is a place on the sheet and never turns.
  const POINTL inCell = Add(TransformPoint(pdev, point), pdev.document.cellOrigin);
  return Add(Add(inCell, pdev.hpgl.pageOrigin), pdev.pageSetup.drawingOffset);
}

POINTL TurnedOffsets(const PDEV& pdev) {
  const POINTL& offset = pdev.geometry.offset;
  if (!OrientationChanged(pdev)) return offset;
  switch (pdev.geometry.cellRotation) {
    case 90: return POINTL{offset.y, -offset.x};
    case 180: return POINTL{-offset.x, -offset.y};
    case 270: return POINTL{-offset.y, offset.x};
    default: return offset;
  }
}

void UpdatePageOrigin(PDEV& pdev) {
  const POINTL turned = TurnedOffsets(pdev);
  const POINTL& tile = pdev.pageSetup.tileOffset;
  // The result is stored, not returned; for example, turned offsets (50, 40) with the tile
  // starting at (1000, 0) give a page origin of (-950, 40).
  pdev.hpgl.pageOrigin = POINTL{turned.x - tile.x, turned.y - tile.y};
}

POINTL CellCursorPoint(const PDEV& pdev, POINTL point) {
  // The clamp comes after the sum, so a negative offset can pull the cursor to the sheet edge but
  // not past it.
  return NotNegative(Add(Add(point, TurnedOffsets(pdev)), pdev.document.cellOrigin));
}

POINTL FrameAnchor(const PDEV& pdev) {
  if (!LandscapeSuperLong(pdev)) return CellCursorPoint(pdev, POINTL{0, 0});
  return NotNegative(TurnedOffsets(pdev));  // the first page's cell origin is (0, 0)
}

SIZEL DrawingFrame(const PDEV& pdev) {
  const PAGEGEOMETRY& geometry = pdev.geometry;
  if (NupCellCount(pdev) > 1) {
    const SIZEL cell = geometry.cell;
    return OrientationChanged(pdev) ? SIZEL{cell.cy, cell.cx} : cell;
  }
  return geometry.superLong ? geometry.logicalPage : geometry.sheet;
}

POINTL PlotPoint(const PDEV& pdev, POINTL point) {
  const POINTL onSheet = SheetPoint(pdev, point);
  const POINTL anchor = FrameAnchor(pdev);
  // For example, a sheet point (300, 400), an anchor (100, 100) and a frame height of 7000 give
  // the plotter point (200, 6700).
  return POINTL{onSheet.x - anchor.x, DrawingFrame(pdev).cy - (onSheet.y - anchor.y)};
}

BOOL PositionSheetCursor(PDEV& pdev, POINTL onSheet) {
  // SetHpglMode(FALSE) returns to PCL before the escape is sent; the second call, flagged TRUE,
  // finishes the combined ESC*p sequence.
  const POINTL at = NotNegative(onSheet);
  return SetHpglMode(pdev, FALSE) && WritePclCommand(pdev, "\x1B*p", 'x', at.x, FALSE) &&
         WritePclCommand(pdev, "\x1B*p", 'y', at.y, TRUE);
}

BOOL PositionCursor(PDEV& pdev, POINTL point) { return PositionSheetCursor(pdev, SheetPoint(pdev, point)); }
