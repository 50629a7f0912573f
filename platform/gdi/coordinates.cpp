// Mapping modes, window and viewport, the world transform and the conversions between
// logical and device points.
//
// Rules kept here, as on the platform:
//   a bad context fails with ERROR_INVALID_HANDLE, a missing output or a value out of
//     range with ERROR_INVALID_PARAMETER; the Set, Offset and Scale calls hand back the
//     values they replaced;
//   the fixed modes (MM_LOMETRIC … MM_TWIPS) scale from the device's resolution, y
//     growing upwards; MM_TEXT is one unit a pixel; switching modes keeps the origins;
//   window and viewport extents change only in MM_ISOTROPIC and MM_ANISOTROPIC (in the
//     other modes the call succeeds and changes nothing); a zero extent fails;
//     MM_ISOTROPIC shrinks the viewport extent on one axis so units are equal on both;
//   the world transform is set or changed only in GM_ADVANCED, a singular one is refused,
//     and the context goes back to GM_COMPATIBLE only with the identity;
//   LPtoDP and DPtoLP round to the nearest unit and change no point when one fails;
//   the brush origin is in device pixels.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/guard.h"
#include "gdi/transform.h"

using namespace zk::gdi;

namespace {

constexpr XFORM kIdentity{1, 0, 0, 1, 0, 0};

// Logical units to the inch of the fixed modes.
int UnitsPerInch(int mode) {
  switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
  }
}

bool TakesExtents(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

bool FitsInt(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

int Sign(LONG value) { return value < 0 ? -1 : 1; }

// Equal units on both axes: the axis that would stretch more is brought down to the other.
void MakeIsotropic(DrawingState& state) {
  const int64_t vx = std::llabs(state.viewportExt.cx), vy = std::llabs(state.viewportExt.cy);
  const int64_t wx = std::llabs(state.windowExt.cx), wy = std::llabs(state.windowExt.cy);
  const int64_t xScale = vx * wy, yScale = vy * wx;  // |vx/wx| and |vy/wy| over wx·wy
  if (xScale > yScale) {
    const int64_t shrunk = std::max<int64_t>(1, (vy * wx + wy / 2) / wy);
    state.viewportExt.cx = static_cast<LONG>(Sign(state.viewportExt.cx) * shrunk);
  } else if (yScale > xScale) {
    const int64_t shrunk = std::max<int64_t>(1, (vx * wy + wx / 2) / wx);
    state.viewportExt.cy = static_cast<LONG>(Sign(state.viewportExt.cy) * shrunk);
  }
}

void SetFixedExtents(DrawingState& state, const GDIINFO& caps) {
  const int units = UnitsPerInch(state.mapMode);
  if (units == 0) {
    state.windowExt = SIZE{1, 1};
    state.viewportExt = SIZE{1, 1};
    return;
  }
  state.windowExt = SIZE{units, units};
  state.viewportExt = SIZE{static_cast<LONG>(caps.ulLogPixelsX), -static_cast<LONG>(caps.ulLogPixelsY)};
}

// Runs `body` on the context of `hdc`; the failure value for a bad context.
template <typename R, typename F>
R OnContext(HDC hdc, R failure, F&& body) {
  return zk::Guard(failure, [&]() -> R {
    const auto context = FindContext(hdc);
    if (!context) return failure;
    return body(*context);
  });
}

template <typename T>
BOOL ReadInto(HDC hdc, T* out, T DrawingState::*member) {
  return OnContext(hdc, FALSE, [&](DeviceContext& context) {
    if (out == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    *out = context.*member;
    return TRUE;
  });
}

BOOL SetOrigin(HDC hdc, POINT DrawingState::*member, int64_t x, int64_t y, bool offset, LPPOINT previous) {
  return OnContext(hdc, FALSE, [&](DeviceContext& context) {
    POINT& origin = context.*member;
    if (offset) {
      x += origin.x;
      y += origin.y;
    }
    if (!FitsInt(x) || !FitsInt(y)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (previous != nullptr) *previous = origin;
    origin = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
    return TRUE;
  });
}

// Sets an extent (`scale` false: to x and y; true: to its own value times x/xd and y/yd).
BOOL SetExtent(HDC hdc, SIZE DrawingState::*member, int64_t x, int64_t xd, int64_t y, int64_t yd, bool scale,
               LPSIZE previous) {
  return OnContext(hdc, FALSE, [&](DeviceContext& context) {
    SIZE& extent = context.*member;
    if (scale) {
      if (xd == 0 || yd == 0) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
      x = extent.cx * x / xd;
      y = extent.cy * y / yd;
    }
    if (x == 0 || y == 0 || !FitsInt(x) || !FitsInt(y)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (previous != nullptr) *previous = extent;
    if (!TakesExtents(context.mapMode)) return TRUE;
    extent = SIZE{static_cast<LONG>(x), static_cast<LONG>(y)};
    if (context.mapMode == MM_ISOTROPIC) MakeIsotropic(context);
    return TRUE;
  });
}

BOOL SetWorld(DeviceContext& context, const Affine& form) {
  if (context.graphicsMode != GM_ADVANCED) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
  // Kept as the platform keeps it, in single precision: that is what must be invertible.
  const XFORM stored = form.ToXform();
  Affine inverse;
  if (!Affine::Of(stored).Inverted(inverse)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
  context.world = stored;
  return TRUE;
}

// Converts `count` points in place with `convert`; none changes when one fails.
template <typename F>
BOOL ConvertPoints(HDC hdc, LPPOINT points, int count, F&& convert) {
  return OnContext(hdc, FALSE, [&](DeviceContext& context) {
    if (count < 0 || (count > 0 && points == nullptr)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::vector<POINT> converted(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      if (!convert(context, points[i], converted[static_cast<size_t>(i)])) return FALSE;
    }
    std::copy(converted.begin(), converted.end(), points);
    return TRUE;
  });
}

}  // namespace

namespace zk::gdi {

void RemapForResolution(DeviceContext& context) {
  const GDIINFO& caps = context.Caps();
  if (UnitsPerInch(context.mapMode) != 0) SetFixedExtents(context, caps);
  for (DrawingState& saved : context.savedStates) {
    if (UnitsPerInch(saved.mapMode) != 0) SetFixedExtents(saved, caps);
  }
}

}  // namespace zk::gdi

// SetMapMode
int WINAPI SetMapMode(HDC hdc, int iMode) {
  return OnContext(hdc, 0, [&](DeviceContext& context) {
    if (iMode < MM_TEXT || iMode > MM_ANISOTROPIC) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    const int previous = context.mapMode;
    context.mapMode = iMode;
    // The two free modes start from the extents in force.
    if (iMode == MM_ISOTROPIC) {
      MakeIsotropic(context);
    } else if (iMode != MM_ANISOTROPIC) {
      SetFixedExtents(context, context.Caps());
    }
    return previous;
  });
}

// GetMapMode
int WINAPI GetMapMode(HDC hdc) {
  return OnContext(hdc, 0, [](DeviceContext& context) { return context.mapMode; });
}

// SetWindowExtEx
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
  return SetExtent(hdc, &DrawingState::windowExt, x, 1, y, 1, false, lpsz);
}

// GetWindowExtEx
BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize) { return ReadInto(hdc, lpsize, &DrawingState::windowExt); }

// SetWindowOrgEx
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return SetOrigin(hdc, &DrawingState::windowOrg, x, y, false, lppt);
}

// GetWindowOrgEx
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint) { return ReadInto(hdc, lppoint, &DrawingState::windowOrg); }

// SetViewportExtEx
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
  return SetExtent(hdc, &DrawingState::viewportExt, x, 1, y, 1, false, lpsz);
}

// GetViewportExtEx
BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize) { return ReadInto(hdc, lpsize, &DrawingState::viewportExt); }

// SetViewportOrgEx
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return SetOrigin(hdc, &DrawingState::viewportOrg, x, y, false, lppt);
}

// GetViewportOrgEx
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint) {
  return ReadInto(hdc, lppoint, &DrawingState::viewportOrg);
}

// OffsetWindowOrgEx
BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return SetOrigin(hdc, &DrawingState::windowOrg, x, y, true, lppt);
}

// OffsetViewportOrgEx
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return SetOrigin(hdc, &DrawingState::viewportOrg, x, y, true, lppt);
}

// ScaleWindowExtEx
BOOL WINAPI ScaleWindowExtEx(HDC hdc, int xn, int dx, int yn, int yd, LPSIZE lpsz) {
  return SetExtent(hdc, &DrawingState::windowExt, xn, dx, yn, yd, true, lpsz);
}

// ScaleViewportExtEx
BOOL WINAPI ScaleViewportExtEx(HDC hdc, int xn, int dx, int yn, int yd, LPSIZE lpsz) {
  return SetExtent(hdc, &DrawingState::viewportExt, xn, dx, yn, yd, true, lpsz);
}

// SetGraphicsMode
int WINAPI SetGraphicsMode(HDC hdc, int iMode) {
  return OnContext(hdc, 0, [&](DeviceContext& context) {
    if (iMode != GM_COMPATIBLE && iMode != GM_ADVANCED) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    const XFORM& w = context.world;
    const bool identity = w.eM11 == 1 && w.eM12 == 0 && w.eM21 == 0 && w.eM22 == 1 && w.eDx == 0 && w.eDy == 0;
    if (iMode == GM_COMPATIBLE && !identity) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    return std::exchange(context.graphicsMode, iMode);
  });
}

// GetGraphicsMode
int WINAPI GetGraphicsMode(HDC hdc) {
  return OnContext(hdc, 0, [](DeviceContext& context) { return context.graphicsMode; });
}

// SetWorldTransform
BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* lpxf) {
  return OnContext(hdc, FALSE, [&](DeviceContext& context) {
    if (lpxf == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    return SetWorld(context, Affine::Of(*lpxf));
  });
}

// GetWorldTransform
BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM lpxf) { return ReadInto(hdc, lpxf, &DrawingState::world); }

// ModifyWorldTransform
// MWT_LEFTMULTIPLY applies the given transform before the world one, MWT_RIGHTMULTIPLY after.
BOOL WINAPI ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode) {
  return OnContext(hdc, FALSE, [&](DeviceContext& context) {
    const Affine world = Affine::Of(context.world);
    switch (mode) {
      case MWT_IDENTITY: return SetWorld(context, Affine::Of(kIdentity));
      case MWT_LEFTMULTIPLY:
        if (lpxf == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
        return SetWorld(context, Affine::Combined(Affine::Of(*lpxf), world));
      case MWT_RIGHTMULTIPLY:
        if (lpxf == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
        return SetWorld(context, Affine::Combined(world, Affine::Of(*lpxf)));
      default: return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    }
  });
}

// CombineTransform
// The first transform, then the second; the output may be one of the inputs.
BOOL WINAPI CombineTransform(LPXFORM lpxfOut, const XFORM* lpxf1, const XFORM* lpxf2) {
  return zk::Guard(FALSE, [&] {
    if (lpxfOut == nullptr || lpxf1 == nullptr || lpxf2 == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    const XFORM combined = Affine::Combined(Affine::Of(*lpxf1), Affine::Of(*lpxf2)).ToXform();
    if (!Affine::Of(combined).Finite()) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    *lpxfOut = combined;
    return TRUE;
  });
}

// DPtoLP
BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c) {
  return ConvertPoints(hdc, lppt, c, [](const DeviceContext& context, POINT device, POINT& out) {
    return ToLogical(context, DevicePoint{static_cast<double>(device.x), static_cast<double>(device.y)}, out);
  });
}

// LPtoDP
BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c) {
  return ConvertPoints(hdc, lppt, c, [](const DeviceContext& context, POINT logical, POINT& out) {
    return ToDevicePixel(context, logical, out);
  });
}

// GetCurrentPositionEx
BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt) { return ReadInto(hdc, lppt, &DrawingState::position); }

// SetBrushOrgEx
BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return OnContext(hdc, FALSE, [&](DeviceContext& context) {
    if (lppt != nullptr) *lppt = context.brushOrigin;
    context.brushOrigin = POINT{x, y};
    return TRUE;
  });
}

// GetBrushOrgEx
BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT lppt) { return ReadInto(hdc, lppt, &DrawingState::brushOrigin); }
