// Paths of line segments and cubic Bézier curves in 28.4 fixed point, flattened to
// polylines as they are built.
#pragma once

#include <span>
#include <vector>

#include "raster/geometry.h"

namespace zk::raster {

// One subpath after flattening: its points in order; a closed figure returns from its
// last point to its first.
struct Figure {
  std::vector<PointFix> points;
  bool closed = false;
};

class Path {
 public:
  // Starts a new figure at p.
  void MoveTo(PointFix p);
  // Extends the current figure (a figure starting at the origin when there is none).
  void LineTo(PointFix p);
  void BezierTo(PointFix control1, PointFix control2, PointFix end);
  // Closes the current figure; the next segment starts a new figure at the same point.
  void CloseFigure();

  const std::vector<Figure>& Figures() const { return figures_; }

 private:
  Figure& Current();

  std::vector<Figure> figures_;
  bool open_ = false;
};

// The pixels whose centres the figures' points can reach, from the floor of the smallest
// coordinates to past the largest.
Rect PixelBounds(std::span<const Figure> figures);

// Points of a cubic Bézier after `from`, ending exactly at `end`, no farther than a
// quarter of a pixel from the curve.
std::vector<PointFix> FlattenBezier(PointFix from, PointFix control1, PointFix control2, PointFix end);

}  // namespace zk::raster
