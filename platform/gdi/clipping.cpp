// The clip region of a context: SelectClipRgn, ExtSelectClipRgn, IntersectClipRect,
// ExcludeClipRect, OffsetClipRgn, GetClipBox and GetClipRgn. The context keeps it in
// device pixels.
//
// Rules kept here, as on the platform:
//   regions given to and read back from the clip calls are in device pixels; rectangles
//     (IntersectClipRect, ExcludeClipRect) and offsets (OffsetClipRgn) are logical and go
//     through the context's transform, a rotated rectangle becoming the pixels inside its
//     corners; GetClipBox answers logical coordinates;
//   the clip region is a copy of the region selected: later changes to the region do not
//     reach it; SelectClipRgn with NULL removes it; each clip call answers the kind of the
//     clip region that results (a context without one clips to its whole surface);
//   ExtSelectClipRgn with NULL takes only RGN_COPY (ERROR_INVALID_PARAMETER otherwise);
//   OffsetClipRgn without a clip region has nothing to move (SIMPLEREGION);
//   GetClipRgn answers 1 and copies the clip region into an existing region, 0 without a
//     clip region, -1 for a bad context or region.
#include <algorithm>
#include <cmath>

#include "base/guard.h"
#include "gdi/transform.h"

using namespace zk::gdi;

namespace {

constexpr RegionOp kOps[] = {RegionOp::And, RegionOp::Or, RegionOp::Xor, RegionOp::Diff};  // RGN_AND to RGN_DIFF

template <typename T, typename Body>
T OnContext(HDC hdc, T failure, Body&& body) {
  return zk::Guard(failure, [&] {
    const auto context = FindContext(hdc);
    return context ? body(*context) : failure;
  });
}

Rects WholeSurface(const DeviceContext& context) {
  const SIZEL size = context.Size();
  return Normalised({RECT{0, 0, size.cx, size.cy}});
}

// The whole surface when the context has no clip region.
Rects CurrentClip(const DeviceContext& context) { return context.clipRegion ? *context.clipRegion : WholeSurface(context); }

int SetClip(DeviceContext& context, Rects clip) {
  context.clipRegion = std::move(clip);
  return KindOf(*context.clipRegion);
}

// The device pixels of a logical rectangle; false (ERROR_INVALID_PARAMETER) when it lands
// outside the device's range.
bool DeviceArea(const DrawingState& state, const RECT& logical, Rects& out) {
  if (KeepsAxes(state)) {
    out = Normalised({ToDeviceRect(state, logical)});
    return true;
  }
  return Transformed({Ordered(logical)}, LogicalToDevice(state), out) ? true : zk::Fail(ERROR_INVALID_PARAMETER, false);
}

int CombineWithRect(HDC hdc, const RECT& logical, RegionOp op) {
  return OnContext(hdc, ERROR, [&](DeviceContext& context) {
    Rects area;
    if (!DeviceArea(context, logical, area)) return ERROR;
    return SetClip(context, Combined(CurrentClip(context), area, op));
  });
}

}  // namespace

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
    const auto region = FindRegion(hrgn);
    if (!region) return ERROR;
    if (mode == RGN_COPY) return SetClip(context, *region);
    return SetClip(context, Combined(CurrentClip(context), *region, kOps[mode - RGN_AND]));
  });
}

// IntersectClipRect
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return CombineWithRect(hdc, RECT{left, top, right, bottom}, RegionOp::And);
}

// ExcludeClipRect
int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return CombineWithRect(hdc, RECT{left, top, right, bottom}, RegionOp::Diff);
}

// OffsetClipRgn
int WINAPI OffsetClipRgn(HDC hdc, int x, int y) {
  return OnContext(hdc, ERROR, [&](DeviceContext& context) {
    if (!context.clipRegion) return SIMPLEREGION;
    // A logical offset moves by the linear part of the transform only.
    const XFORM m = LogicalToDevice(context);
    const double dx = x * static_cast<double>(m.eM11) + y * static_cast<double>(m.eM21);
    const double dy = x * static_cast<double>(m.eM12) + y * static_cast<double>(m.eM22);
    if (!(std::abs(dx) <= kDeviceLimit && std::abs(dy) <= kDeviceLimit)) return zk::Fail(ERROR_INVALID_PARAMETER, ERROR);
    const auto round = [](double v) { return static_cast<LONG>(std::floor(v + 0.5)); };
    return SetClip(context, Offset(*context.clipRegion, round(dx), round(dy)));
  });
}

// GetClipBox
int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
  return OnContext(hdc, ERROR, [&](DeviceContext& context) {
    if (lprect == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, ERROR);
    const Rects visible = Combined(CurrentClip(context), WholeSurface(context), RegionOp::And);
    if (visible.empty()) {
      *lprect = RECT{};
      return NULLREGION;
    }
    // The logical box around the device box's corners.
    const RECT box = BoundsOf(visible);
    RECT logical{};
    bool first = true;
    for (const POINT corner : {POINT{box.left, box.top}, POINT{box.right, box.top}, POINT{box.right, box.bottom},
                               POINT{box.left, box.bottom}}) {
      POINT p;
      if (!ToLogical(context, DevicePoint{static_cast<double>(corner.x), static_cast<double>(corner.y)}, p)) {
        return zk::Fail(ERROR_INVALID_PARAMETER, ERROR);
      }
      logical = first ? RECT{p.x, p.y, p.x, p.y}
                      : RECT{std::min(logical.left, p.x), std::min(logical.top, p.y), std::max(logical.right, p.x),
                             std::max(logical.bottom, p.y)};
      first = false;
    }
    *lprect = logical;
    return KindOf(visible);
  });
}

// GetClipRgn
int WINAPI GetClipRgn(HDC hdc, HRGN hrgn) {
  return OnContext(hdc, -1, [&](DeviceContext& context) {
    const auto region = FindRegion(hrgn);
    if (!region) return -1;
    if (!context.clipRegion) return 0;
    *region = *context.clipRegion;
    return 1;
  });
}
