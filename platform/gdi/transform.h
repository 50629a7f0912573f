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

// An affine transform in double precision, laid out as XFORM (x' = x·m11 + y·m21 + dx).
struct Affine {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  static Affine Of(const XFORM& form);
  XFORM ToXform() const;
  double Determinant() const { return m11 * m22 - m12 * m21; }
  bool Finite() const;
  DevicePoint Apply(double x, double y) const { return DevicePoint{x * m11 + y * m21 + dx, x * m12 + y * m22 + dy}; }
  // `first` applied, then `then`.
  static Affine Combined(const Affine& first, const Affine& then);
  // False when the transform is singular (or not finite).
  bool Inverted(Affine& out) const;
};

// The world transform in force (identity in the compatible graphics mode).
Affine WorldOf(const DrawingState& state);
// The page mapping: window to viewport.
Affine PageOf(const DrawingState& state);
// World, then page.
Affine LogicalToDeviceAffine(const DrawingState& state);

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
// Rounded to the nearest device pixel (halves upwards), saturated to the LONG range.
POINT ToDevicePixel(const DrawingState& state, POINT logical);
// The same, false (ERROR_INVALID_PARAMETER) when the pixel is outside the LONG range.
bool ToDevicePixel(const DrawingState& state, POINT logical, POINT& out);
// Device pixels back to logical units; false (ERROR_INVALID_PARAMETER) when the transform
// cannot be inverted or the point leaves the LONG range.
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

// The fixed mapping modes scale by the device's resolution: after the device changed
// (ResetDCW), the current state and the saved ones take its new resolution.
void RemapForResolution(DeviceContext& context);

}  // namespace zk::gdi
