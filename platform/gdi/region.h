// Region arithmetic: a region is a set of pixels kept as non-overlapping rectangles in
// bands from top to bottom, each band sorted left to right, vertically adjacent bands with
// the same spans merged. Equal sets of pixels have equal rectangle lists.
#pragma once

#include <vector>

#include "windef.h"
#include "wingdi.h"

namespace zk::gdi {

using Rects = std::vector<RECT>;

enum class RegionOp { And, Or, Xor, Diff };

// The normal form of any list of rectangles (empty or reversed ones hold no pixels).
Rects Normalised(const Rects& rects);
// `a` op `b` for two regions in normal form.
Rects Combined(const Rects& a, const Rects& b, RegionOp op);
Rects Offset(const Rects& rects, LONG dx, LONG dy);
// The pixels whose centres lie inside the polygon by the fill mode (ALTERNATE, WINDING).
Rects PolygonPixels(const POINT* points, int count, int fillMode);

// A point of a figure between pixels (device units, not rounded).
struct RealPoint {
  double x = 0;
  double y = 0;
};
// The pixels whose centres lie inside the closed polygons taken together by the fill
// mode: a point is inside by the crossings of every polygon's edges.
Rects PolyPolygonPixels(const std::vector<std::vector<RealPoint>>& polygons, int fillMode);

// The largest magnitude of a device coordinate (28.4 fixed point has 27 integer bits).
inline constexpr double kDeviceLimit = (1 << 27) - 1;
// Whether every point lies within device range: regions are built row by row, and a
// figure beyond it is refused rather than scanned over billions of rows.
bool InDeviceRange(const POINT* points, size_t count);
// `rects` through `xform` (x' = x·eM11 + y·eM21 + eDx): corner to corner, rounded, when the
// matrix keeps the axes; else the pixels whose centres lie inside the mapped corners.
// False when a value is not finite or lands beyond kDeviceLimit.
bool Transformed(const Rects& rects, const XFORM& xform, Rects& out);
// The rectangle with its corners in order: left <= right, top <= bottom.
RECT Ordered(const RECT& r);
RECT BoundsOf(const Rects& rects);  // all zero for an empty region
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int KindOf(const Rects& rects);

}  // namespace zk::gdi
