#include "vector/plot_coordinates.h"

#include <algorithm>

#include "core/pdev.h"

namespace {

constexpr WORD kDriverExpand = 0x1;  // DetailFlags "UDfDriverExpand": the driver scales

bool OrientationChanged(const PDEV& pdev) { return (pdev.flags & kDocNupOrientationChanged) != 0; }

POINTL Add(POINTL a, POINTL b) { return POINTL{a.x + b.x, a.y + b.y}; }

// The point plus the cell origin, through the page transform.
POINTL TransformedInCell(const PDEV& pdev, POINTL point) {
  return TransformPoint(pdev, Add(point, pdev.document.cellOrigin));
}

}  // namespace

POINTL TransformPoint(const PDEV& pdev, POINTL point) {
  if (pdev.devmode.DetailFlags & kDriverExpand) {
    const LONGLONG scaling = pdev.geometry.scaling;
    point = POINTL{static_cast<LONG>(point.x * scaling / 1000), static_cast<LONG>(point.y * scaling / 1000)};
  }
  if (!OrientationChanged(pdev)) return point;
  const LONG width = pdev.geometry.logicalPage.cx;
  const LONG height = pdev.geometry.logicalPage.cy;
  switch (pdev.geometry.cellRotation) {
    case 90: return POINTL{point.y, width - point.x};
    case 180: return POINTL{width - point.x, height - point.y};
    case 270: return POINTL{height - point.y, point.x};
    default: return point;
  }
}

POINTL PlotPoint(const PDEV& pdev, POINTL point) {
  const POINTL moved = TransformedInCell(pdev, point);
  const POINTL& origin = pdev.hpgl.pageOrigin;
  const POINTL& sheet = pdev.pageSetup.drawingOffset;
  const LONG height = OrientationChanged(pdev) ? pdev.geometry.logicalPage.cx : pdev.geometry.logicalPage.cy;
  return POINTL{moved.x + origin.x + sheet.x, sheet.y + height - origin.y - moved.y};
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
  pdev.hpgl.pageOrigin = POINTL{turned.x - tile.x, turned.y - tile.y};
}

BOOL PositionCursor(PDEV& pdev, POINTL point) {
  const POINTL at = Add(Add(TransformedInCell(pdev, point), pdev.hpgl.pageOrigin), pdev.pageSetup.drawingOffset);
  return SetHpglMode(pdev, FALSE) && WritePclCommand(pdev, "\x1B*p", 'x', std::max(at.x, LONG{0}), FALSE) &&
         WritePclCommand(pdev, "\x1B*p", 'y', std::max(at.y, LONG{0}), TRUE);
}
