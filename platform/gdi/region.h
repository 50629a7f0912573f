// Region arithmetic: a region is a set of pixels kept as non-overlapping rectangles in
// bands from top to bottom, each band sorted left to right, vertically adjacent bands with
// the same spans merged. Equal sets of pixels have equal rectangle lists.
#pragma once

#include <vector>

#include "windef.h"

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
RECT BoundsOf(const Rects& rects);  // all zero for an empty region
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int KindOf(const Rects& rects);

}  // namespace zk::gdi
