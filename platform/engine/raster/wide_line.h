// The outline of geometric wide lines, as convex pieces to be filled together.
#pragma once

#include <span>
#include <vector>

#include "raster/dash_pattern.h"
#include "raster/path.h"
#include "raster/stroke.h"

namespace zk::raster {

// The pieces covering the stroked figures: a rectangle per segment, a piece per join and
// per cap of an open end (each dash being an open polyline), all wound the same way so
// that a winding fill paints their union.
std::vector<Figure> WideLineOutline(std::span<const Figure> figures, const StrokeAttributes& attributes,
                                    DashPattern& style);

}  // namespace zk::raster
