// Painting regions: FillRgn, FrameRgn, PaintRgn and InvertRgn. A region is painted as
// one DrvPaint (EngPaint for a memory context) clipped to it.
//
// Rules kept here, as on the platform:
//   the region and FrameRgn's widths are logical: they go through the context's
//     transform (a rotated region becomes the pixels inside its rectangles' corners);
//   FillRgn and FrameRgn copy their brush over the pixels; PaintRgn uses the
//     selected brush mixed as SetROP2 says; InvertRgn inverts the pixels;
//   FrameRgn paints the pixels of the region within w units across or h units down of
//     its outside.
#include "base/guard.h"
#include "gdi/brushes.h"
#include "gdi/figures.h"
#include "gdi/transform.h"

using namespace zk::gdi;

namespace {

template <typename T, typename Body>
T OnContext(HDC hdc, T failure, Body&& body) {
  return zk::Guard(failure, [&] {
    const auto context = FindContext(hdc);
    return context ? body(*context) : failure;
  });
}

std::shared_ptr<const GdiObject> BrushObject(HBRUSH handle) {
  auto object = FindObject(handle);
  if (object && object->type != OBJ_BRUSH) return zk::Fail(ERROR_INVALID_HANDLE, std::shared_ptr<const GdiObject>{});
  return object;
}

// Paints the logical `area` with `brush`: nothing for a null brush.
bool PaintArea(DeviceContext& context, const Rects& area, const std::shared_ptr<const GdiObject>& brush, int rop2) {
  if (brush->style == BS_NULL && rop2 != R2_NOT) return true;
  Rects device;
  if (!Transformed(area, LogicalToDevice(context), device)) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  return PaintRects(context, device, BrushOf(context, *BrushForContext(context, brush)), rop2);
}

template <typename Body>
BOOL PaintRegion(HDC hdc, HRGN hrgn, Body&& body) {
  return OnContext(hdc, FALSE, [&](DeviceContext& context) {
    const auto region = FindRegion(hrgn);
    return region && body(context, *region) ? TRUE : FALSE;
  });
}

}  // namespace

// FillRgn
BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  return PaintRegion(hdc, hrgn, [&](DeviceContext& context, const Rects& area) {
    const auto brush = BrushObject(hbr);
    return brush && PaintArea(context, area, brush, R2_COPYPEN);
  });
}

// FrameRgn
BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h) {
  return PaintRegion(hdc, hrgn, [&](DeviceContext& context, const Rects& area) {
    const auto brush = BrushObject(hbr);
    if (!brush) return false;
    // The inside: pixels whose neighbours w across and h down are all in the region.
    Rects inside = area;
    for (const POINT shift : {POINT{w, 0}, POINT{-w, 0}, POINT{0, h}, POINT{0, -h}}) {
      inside = Combined(inside, Offset(area, shift.x, shift.y), RegionOp::And);
    }
    return PaintArea(context, Combined(area, inside, RegionOp::Diff), brush, R2_COPYPEN);
  });
}

// PaintRgn
BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn) {
  return PaintRegion(hdc, hrgn, [&](DeviceContext& context, const Rects& area) {
    return PaintArea(context, area, context.brush, context.rop2);
  });
}

// InvertRgn
BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn) {
  return PaintRegion(hdc, hrgn,
                     [&](DeviceContext& context, const Rects& area) { return PaintArea(context, area, context.brush, R2_NOT); });
}
