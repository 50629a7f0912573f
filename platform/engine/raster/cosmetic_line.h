// The pixels of cosmetic (one pixel wide) lines.
#pragma once

#include <functional>
#include <span>

#include "raster/dash_pattern.h"
#include "raster/path.h"

namespace zk::raster {

// How far the style advances for one pixel step along an x-major and a y-major line.
struct StyleSteps {
  double x = 1.0;
  double y = 1.0;
};

// Calls plot(x, y) for the pixels inside bounds that the figures' segments paint, in
// drawing order, the last pixel of each segment left out; the style advances with every
// pixel step (outside bounds too) and only pixels in its dashes are plotted.
void TraceCosmeticLines(std::span<const Figure> figures, const Rect& bounds, DashPattern& style, StyleSteps steps,
                        const std::function<void(int x, int y)>& plot);

}  // namespace zk::raster
