/*
 * Turns logical coordinates into device ones by joining the world transform (identity outside
 * GM_ADVANCED) and the window-to-viewport page mapping into one double-precision Affine. Results
 * are then rounded to pixels, converted to 28.4 fixed point, or mapped back to logical units. Each
 * conversion rebuilds the matrix from the DrawingState, so a changed state takes effect on the
 * next call. Conversions that report failure set ERROR_INVALID_PARAMETER through zk::Fail, while
 * the ToDevicePixel overload without an out parameter saturates instead.
 */
#include "gdi/transform.h"

#include <algorithm>
#include <cmath>

#include "base/guard.h"

namespace zk::gdi {

namespace {

// Halves go upwards whatever the sign, so that a shifted figure keeps its shape.
double RoundHalfUp(double value) { return std::floor(value + 0.5); }

// Both LONG bounds are exact in a double, so the range test and the clamp make no rounding error
// at the edges.
constexpr double kLongMin = -2147483648.0, kLongMax = 2147483647.0;

bool InLongRange(double value) { return value >= kLongMin && value <= kLongMax; }

LONG SaturatedLong(double value) {
  // NaN is the only value unequal to itself and has no LONG, so it becomes 0, while infinities
  // clamp to the bounds.
  if (!(value == value)) return 0;  // NaN
  return static_cast<LONG>(std::clamp(value, kLongMin, kLongMax));
}

}  // namespace

Affine Affine::Of(const XFORM& form) {
  return Affine{form.eM11, form.eM12, form.eM21, form.eM22, form.eDx, form.eDy};
}

XFORM Affine::ToXform() const {
  return XFORM{static_cast<FLOAT>(m11), static_cast<FLOAT>(m12), static_cast<FLOAT>(m21),
               static_cast<FLOAT>(m22), static_cast<FLOAT>(dx),  static_cast<FLOAT>(dy)};
}

// Row-vector product a·b, so a acts first: scaling by 2 then moving dx by 5 gives m11 2 and dx 5,
// and (1, 0) lands on (7, 0).
Affine Affine::Combined(const Affine& a, const Affine& b) {
  return Affine{a.m11 * b.m11 + a.m12 * b.m21,
                a.m11 * b.m12 + a.m12 * b.m22,
                a.m21 * b.m11 + a.m22 * b.m21,
                a.m21 * b.m12 + a.m22 * b.m22,
                a.dx * b.m11 + a.dy * b.m21 + b.dx,
                a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

bool Affine::Finite() const {
  return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22) && std::isfinite(dx) &&
         std::isfinite(dy);
}

// The inverse is the adjugate over the determinant, with the translation taken back through it:
// scale 2 with dx 4 gives i11 0.5 and dx −2, so 6 maps back to 1.
bool Affine::Inverted(Affine& out) const {
  const double det = Determinant();
  if (!Finite() || det == 0 || !std::isfinite(det)) return false;
  const double i11 = m22 / det, i12 = -m12 / det, i21 = -m21 / det, i22 = m11 / det;
  out = Affine{i11, i12, i21, i22, -(dx * i11 + dy * i21), -(dx * i12 + dy * i22)};
  return std::isfinite(out.dx) && std::isfinite(out.dy);
}

Affine WorldOf(const DrawingState& state) {
  return state.graphicsMode == GM_ADVANCED ? Affine::Of(state.world) : Affine{};
}

// With windowExt 100, viewportExt 50, windowOrg 10 and viewportOrg 0, sx is 0.5 and dx is −5, so
// logical 10 lands on device 0.
Affine PageOf(const DrawingState& state) {
  // Extents are never zero: the calls that set them refuse zero.
  const double sx = static_cast<double>(state.viewportExt.cx) / state.windowExt.cx;
  const double sy = static_cast<double>(state.viewportExt.cy) / state.windowExt.cy;
  return Affine{sx, 0, 0, sy, state.viewportOrg.x - state.windowOrg.x * sx, state.viewportOrg.y - state.windowOrg.y * sy};
}

Affine LogicalToDeviceAffine(const DrawingState& state) {
  return Affine::Combined(WorldOf(state), PageOf(state));
}

XFORM LogicalToDevice(const DrawingState& state) { return LogicalToDeviceAffine(state).ToXform(); }

DevicePoint ToDevice(const DrawingState& state, double x, double y) {
  return LogicalToDeviceAffine(state).Apply(x, y);
}

bool ToDeviceFix(const DrawingState&, DevicePoint point, POINTFIX& out) {
  // 2^27 − 1 = 134217727; the negated test also refuses NaN, which fails every comparison.
  constexpr double kLimit = (1 << 27) - 1;
  if (!(std::fabs(point.x) <= kLimit) || !(std::fabs(point.y) <= kLimit)) {
    return zk::Fail(ERROR_INVALID_PARAMETER, false);
  }
  out = POINTFIX{static_cast<FIX>(RoundHalfUp(point.x * FIX_ONE)), static_cast<FIX>(RoundHalfUp(point.y * FIX_ONE))};
  return true;
}

bool ToDeviceFix(const DrawingState& state, POINT logical, POINTFIX& out) {
  return ToDeviceFix(state, ToDevice(state, logical), out);
}

POINT ToDevicePixel(const DrawingState& state, POINT logical) {
  const DevicePoint point = ToDevice(state, logical);
  return POINT{SaturatedLong(RoundHalfUp(point.x)), SaturatedLong(RoundHalfUp(point.y))};
}

bool ToDevicePixel(const DrawingState& state, POINT logical, POINT& out) {
  const DevicePoint point = ToDevice(state, logical);
  const double x = RoundHalfUp(point.x), y = RoundHalfUp(point.y);
  if (!InLongRange(x) || !InLongRange(y)) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  out = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
  return true;
}

bool ToLogical(const DrawingState& state, DevicePoint device, POINT& out) {
  Affine inverse;
  if (!LogicalToDeviceAffine(state).Inverted(inverse)) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  const DevicePoint logical = inverse.Apply(device.x, device.y);
  const double x = RoundHalfUp(logical.x), y = RoundHalfUp(logical.y);
  if (!InLongRange(x) || !InLongRange(y)) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  out = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
  return true;
}

bool KeepsAxes(const DrawingState& state) {
  // A half turn kept in single precision leaves a sine of about 1e-7: no shear worth a pixel.
  const Affine all = LogicalToDeviceAffine(state);
  // The tolerance scales with the diagonal, so large mappings are not called sheared for rounding
  // noise alone.
  const double tolerance = 1e-6 * (std::fabs(all.m11) + std::fabs(all.m22));
  return std::fabs(all.m12) <= tolerance && std::fabs(all.m21) <= tolerance;
}

RECT ToDeviceRect(const DrawingState& state, const RECT& logical) {
  const POINT a = ToDevicePixel(state, POINT{logical.left, logical.top});
  const POINT b = ToDevicePixel(state, POINT{logical.right, logical.bottom});
  // A mirrored mapping (negative viewport extent) swaps the corners, so they are reordered to keep
  // left ≤ right and top ≤ bottom.
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Scaling x by 2 and y by 8 gives a determinant of 16, so a logical length becomes 4 device
// pixels.
double DeviceScale(const DrawingState& state) {
  return std::sqrt(std::fabs(LogicalToDeviceAffine(state).Determinant()));
}

}  // namespace zk::gdi
