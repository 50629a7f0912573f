// From logical to device coordinates: the world transform (in the advanced graphics mode),
// then the page mapping from the window to the viewport (the mapping mode's scale for the
// fixed modes, the window and viewport extents for the isotropic and anisotropic ones).
#pragma once

#include "gdi/device_context.h"

namespace zk::gdi {

// A point in device pixels, not rounded.
struct DevicePoint {
  double x = 0;
  double y = 0;
};

// The whole logical-to-device transform as one matrix (x' = x·eM11 + y·eM21 + eDx).
XFORM LogicalToDevice(const DrawingState& state);

DevicePoint ToDevice(const DrawingState& state, double x, double y);
inline DevicePoint ToDevice(const DrawingState& state, POINT logical) {
  return ToDevice(state, logical.x, logical.y);
}
// In 28.4 fixed point for paths; false (ERROR_INVALID_PARAMETER) when the point lands
// outside the 27 bits a device coordinate has.
bool ToDeviceFix(const DrawingState& state, DevicePoint point, POINTFIX& out);
bool ToDeviceFix(const DrawingState& state, POINT logical, POINTFIX& out);
// Rounded to the nearest device pixel.
POINT ToDevicePixel(const DrawingState& state, POINT logical);
// Device pixels back to logical units; false when the transform cannot be inverted.
bool ToLogical(const DrawingState& state, DevicePoint device, POINT& out);

// Whether rectangles stay rectangles with edges along the axes (no rotation or shear),
// so that boxes, blits and clip rectangles map corner to corner.
bool KeepsAxes(const DrawingState& state);
// A logical rectangle's device pixels under an axis-keeping transform, edges ordered,
// rounded the way the platform rounds box corners.
RECT ToDeviceRect(const DrawingState& state, const RECT& logical);
// How long a logical length is on the device: the square root of the transform's
// determinant (pen widths, arc radii of AngleArc).
double DeviceScale(const DrawingState& state);

}  // namespace zk::gdi
