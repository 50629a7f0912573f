#include "raster/cosmetic_line.h"

#include <algorithm>
#include <cstdlib>

namespace zk::raster {
namespace {

// The pixel nearest a 28.4 coordinate; halves go up.
int NearestPixel(int32_t v) { return static_cast<int>(FloorDiv(int64_t{v} + kFixOne / 2, kFixOne)); }

// Steps along the major axis from (x0, y0) towards (x1, y1), stopping before the end;
// the minor offset is i * minor / major rounded to nearest with halves towards the start.
// Steps whose major coordinate lies outside bounds are skipped in one go.
void TraceSegment(int x0, int y0, int x1, int y1, const Rect& bounds, DashPattern& style, StyleSteps steps,
                  const std::function<void(int, int)>& plot) {
  const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const bool xMajor = adx >= ady;
  const int64_t major = xMajor ? adx : ady;
  const int64_t minor = xMajor ? ady : adx;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  // Steps i in [first, last) keep the major coordinate start + i * step inside [low, high).
  const int64_t start = xMajor ? x0 : y0;
  const int step = xMajor ? sx : sy;
  const int64_t low = xMajor ? bounds.left : bounds.top;
  const int64_t high = xMajor ? bounds.right : bounds.bottom;
  const int64_t first = std::clamp<int64_t>(step > 0 ? low - start : start - (high - 1), 0, major);
  const int64_t last = std::clamp<int64_t>(step > 0 ? high - start : start - low + 1, first, major);
  const double styleStep = xMajor ? steps.x : steps.y;
  style.Advance(static_cast<double>(first) * styleStep);
  for (int64_t i = first; i < last; ++i) {
    const int64_t offset = (2 * i * minor + major - 1) / (2 * major);
    const int64_t x = xMajor ? x0 + i * sx : x0 + offset * sx;
    const int64_t y = xMajor ? y0 + offset * sy : y0 + i * sy;
    if (style.Drawing() && x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom) {
      plot(static_cast<int>(x), static_cast<int>(y));
    }
    style.Advance(styleStep);
  }
  style.Advance(static_cast<double>(major - last) * styleStep);
}

}  // namespace

void TraceCosmeticLines(std::span<const Figure> figures, const Rect& bounds, DashPattern& style, StyleSteps steps,
                        const std::function<void(int x, int y)>& plot) {
  for (const Figure& figure : figures) {
    const size_t n = figure.points.size();
    const size_t segments = figure.closed ? n : n - 1;
    for (size_t i = 0; n >= 2 && i < segments; ++i) {
      const PointFix a = figure.points[i];
      const PointFix b = figure.points[(i + 1) % n];
      TraceSegment(NearestPixel(a.x), NearestPixel(a.y), NearestPixel(b.x), NearestPixel(b.y), bounds, style, steps,
                   plot);
    }
  }
}

}  // namespace zk::raster
