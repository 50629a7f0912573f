// Painting regions and clipping to them: FillRgn, FrameRgn, PaintRgn, InvertRgn,
// SelectClipRgn, ExtSelectClipRgn, IntersectClipRect, ExcludeClipRect and GetClipBox. A
// region is painted as one DrvPaint (EngPaint for a memory context) clipped to it.
//
// Rules kept here, as on the platform:
//   FillRgn and FrameRgn copy their brush over the pixels; PaintRgn uses the
//     selected brush mixed as SetROP2 says; InvertRgn inverts the pixels;
//   FrameRgn paints the pixels of the region within w pixels across or h pixels down of
//     its outside;
//   the clip region is a copy of the region selected: later changes to the region do not
//     reach it; SelectClipRgn with NULL removes it; each clip call answers the kind of the
//     clip region that results (a context without one clips to its whole surface);
//   ExtSelectClipRgn with NULL takes only RGN_COPY (ERROR_INVALID_PARAMETER otherwise).
#include "base/guard.h"
#include "gdi/figures.h"

using namespace zk::gdi;

namespace {

template <typename T, typename Body>
T OnContext(HDC hdc, T failure, Body&& body) {
  return zk::Guard(failure, [&] {
    const auto context = FindContext(hdc);
    return context ? body(*context) : failure;
  });
}

std::shared_ptr<const GdiObject> ObjectOf(HGDIOBJ handle, DWORD type) {
  auto object = FindObject(handle);
  if (object && object->type != type) return zk::Fail(ERROR_INVALID_HANDLE, std::shared_ptr<const GdiObject>{});
  return object;
}

bool PaintArea(DeviceContext& context, const Rects& area, const GdiObject& brush, int rop2) {
  return PaintRects(context, area, BrushOf(context, brush), rop2);
}

template <typename Body>
BOOL PaintRegion(HDC hdc, HRGN hrgn, Body&& body) {
  return OnContext(hdc, FALSE, [&](DeviceContext& context) {
    const auto region = ObjectOf(hrgn, OBJ_REGION);
    return region && body(context, *region->region) ? TRUE : FALSE;
  });
}

// The whole surface when the context has no clip region.
Rects CurrentClip(const DeviceContext& context) {
  if (context.clipRegion) return *context.clipRegion;
  const SIZEL size = context.Size();
  return Normalised({RECT{0, 0, size.cx, size.cy}});
}

int SetClip(DeviceContext& context, Rects clip) {
  context.clipRegion = std::move(clip);
  return KindOf(*context.clipRegion);
}

int CombineClip(HDC hdc, const Rects& with, RegionOp op) {
  return OnContext(hdc, ERROR,
                   [&](DeviceContext& context) { return SetClip(context, Combined(CurrentClip(context), with, op)); });
}

Rects RectRegion(int left, int top, int right, int bottom) { return Normalised({RECT{left, top, right, bottom}}); }

}  // namespace

// FillRgn
BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  return PaintRegion(hdc, hrgn, [&](DeviceContext& context, const Rects& area) {
    const auto brush = ObjectOf(hbr, OBJ_BRUSH);
    return brush && (brush->style == BS_NULL || PaintArea(context, area, *brush, R2_COPYPEN));
  });
}

// FrameRgn
BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h) {
  return PaintRegion(hdc, hrgn, [&](DeviceContext& context, const Rects& area) {
    const auto brush = ObjectOf(hbr, OBJ_BRUSH);
    if (!brush) return false;
    // The inside: pixels whose neighbours w across and h down are all in the region.
    Rects inside = area;
    for (const POINT shift : {POINT{w, 0}, POINT{-w, 0}, POINT{0, h}, POINT{0, -h}}) {
      inside = Combined(inside, Offset(area, shift.x, shift.y), RegionOp::And);
    }
    return brush->style == BS_NULL ||
           PaintArea(context, Combined(area, inside, RegionOp::Diff), *brush, R2_COPYPEN);
  });
}

// PaintRgn
BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn) {
  return PaintRegion(hdc, hrgn, [&](DeviceContext& context, const Rects& area) {
    return context.brush->style == BS_NULL || PaintArea(context, area, *context.brush, context.rop2);
  });
}

// InvertRgn
BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn) {
  return PaintRegion(hdc, hrgn,
                     [&](DeviceContext& context, const Rects& area) { return PaintArea(context, area, *context.brush, R2_NOT); });
}

// SelectClipRgn
int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

// ExtSelectClipRgn
int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  return OnContext(hdc, ERROR, [&](DeviceContext& context) {
    if (mode < RGN_AND || mode > RGN_COPY) return zk::Fail(ERROR_INVALID_PARAMETER, ERROR);
    if (hrgn == nullptr) {
      if (mode != RGN_COPY) return zk::Fail(ERROR_INVALID_PARAMETER, ERROR);
      context.clipRegion.reset();
      return SIMPLEREGION;
    }
    const auto region = ObjectOf(hrgn, OBJ_REGION);
    if (!region) return ERROR;
    if (mode == RGN_COPY) return SetClip(context, *region->region);
    static constexpr RegionOp kOps[] = {RegionOp::And, RegionOp::Or, RegionOp::Xor, RegionOp::Diff};
    return SetClip(context, Combined(CurrentClip(context), *region->region, kOps[mode - RGN_AND]));
  });
}

// IntersectClipRect
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return CombineClip(hdc, RectRegion(left, top, right, bottom), RegionOp::And);
}

// ExcludeClipRect
int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return CombineClip(hdc, RectRegion(left, top, right, bottom), RegionOp::Diff);
}

// GetClipBox
int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
  return OnContext(hdc, ERROR, [&](DeviceContext& context) {
    if (lprect == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, ERROR);
    const SIZEL size = context.Size();
    const Rects visible = Combined(CurrentClip(context), RectRegion(0, 0, size.cx, size.cy), RegionOp::And);
    *lprect = BoundsOf(visible);
    return KindOf(visible);
  });
}
