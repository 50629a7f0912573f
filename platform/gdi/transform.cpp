#include "gdi/transform.h"

#include <algorithm>
#include <cmath>

#include "base/guard.h"
#include "gdi/figures.h"

namespace zk::gdi {

// Lead's skeleton: MM_TEXT only until the coordinate spaces land.
XFORM LogicalToDevice(const DrawingState&) { return XFORM{1, 0, 0, 1, 0, 0}; }

DevicePoint ToDevice(const DrawingState&, double x, double y) { return DevicePoint{x, y}; }

bool ToDeviceFix(const DrawingState&, DevicePoint point, POINTFIX& out) {
  const auto x = static_cast<LONG>(std::lround(point.x)), y = static_cast<LONG>(std::lround(point.y));
  if (!InFixRange(x) || !InFixRange(y)) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  out = POINTFIX{static_cast<FIX>(std::lround(point.x * FIX_ONE)), static_cast<FIX>(std::lround(point.y * FIX_ONE))};
  return true;
}

bool ToDeviceFix(const DrawingState& state, POINT logical, POINTFIX& out) {
  return ToDeviceFix(state, ToDevice(state, logical), out);
}

POINT ToDevicePixel(const DrawingState& state, POINT logical) {
  const DevicePoint point = ToDevice(state, logical);
  return POINT{static_cast<LONG>(std::lround(point.x)), static_cast<LONG>(std::lround(point.y))};
}

bool ToLogical(const DrawingState&, DevicePoint device, POINT& out) {
  out = POINT{static_cast<LONG>(std::lround(device.x)), static_cast<LONG>(std::lround(device.y))};
  return true;
}

bool KeepsAxes(const DrawingState&) { return true; }

RECT ToDeviceRect(const DrawingState& state, const RECT& logical) {
  const POINT a = ToDevicePixel(state, POINT{logical.left, logical.top});
  const POINT b = ToDevicePixel(state, POINT{logical.right, logical.bottom});
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

double DeviceScale(const DrawingState&) { return 1.0; }

}  // namespace zk::gdi
