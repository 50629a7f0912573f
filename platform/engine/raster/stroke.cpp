/*
 * Validates the stroke, then takes one of two paths. Geometric lines become the convex pieces from
 * WideLineOutline, filled together under the winding rule. Cosmetic lines are traced pixel by
 * pixel, and each pixel, split by the clip, is painted through one RowCompositor limited to the
 * reachable bounds.
 */
#include "raster/stroke.h"

#include <cmath>

#include "raster/cosmetic_line.h"
#include "raster/dash_pattern.h"
#include "raster/fill.h"
#include "raster/row_compositor.h"
#include "raster/wide_line.h"

namespace zk::raster {

bool StrokePath(const PixelView& dest, ClipRects clip, const Path& path, const StrokeAttributes& attributes,
                const Brush& brush, Rop3 rop) {
  // A stroke has only pattern and destination, so a ROP that reads a source is refused.
  if (!IsValid(dest) || UsesSource(rop)) return false;
  if (UsesPattern(rop) && !IsUsableBrush(brush)) return false;
  DashPattern style(attributes.style, attributes.startsWithGap, attributes.styleOffset);
  if (!style.Valid()) return false;
  // Written as !(x >= 0.0) so that NaN fails as well as negative steps.
  if (!(attributes.styleStepX >= 0.0) || !(attributes.styleStepY >= 0.0) || !std::isfinite(attributes.styleStepX) ||
      !std::isfinite(attributes.styleStepY)) {
    return false;
  }
  if (attributes.geometric) {
    if (!std::isfinite(attributes.width) || attributes.width <= 0.0 || !(attributes.miterLimit >= 1.0)) return false;
    const std::vector<Figure> outline = WideLineOutline(path.Figures(), attributes, style);
    return FillFigures(dest, clip, outline, FillMode::Winding, brush, rop);
  }
  // Ends round to the nearest pixel, which can lie one past the points' pixel bounds.
  Rect reach = PixelBounds(path.Figures());
  reach.right += 1;
  reach.bottom += 1;
  const Rect bounds = Intersect(Intersect(dest.Bounds(), BoundsOf(clip)), reach);
  if (bounds.Empty()) return true;
  // The compositor gets the brush but no source or mask, with the ROP3 widened to a ROP4.
  RowCompositor compositor(dest, bounds, nullptr, 0, 0, nullptr, 0, 0, &brush, Rop4FromRop3(rop));
  const StyleSteps steps{attributes.styleStepX, attributes.styleStepY};
  TraceCosmeticLines(path.Figures(), bounds, style, steps, [&](int x, int y) {
    // Each traced pixel is a one-pixel span, painted only where the clip rectangles cover it.
    ForEachClippedSpan(clip, y, x, x + 1, [&](int row, int x0, int x1) { compositor.Paint(row, x0, x1); });
  });
  return true;
}

}  // namespace zk::raster
