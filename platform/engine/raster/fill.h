// Filling closed figures with the platform's conventions: a pixel is painted when its
// centre (a whole coordinate) is inside; a centre exactly on an edge is inside for a left
// or top edge and outside for a right or bottom edge, so that shapes sharing an edge
// paint each pixel along it once.
#pragma once

#include <functional>
#include <span>

#include "raster/blit.h"
#include "raster/path.h"

namespace zk::raster {

enum class FillMode {
  Alternate,  // inside where a ray crosses the outline an odd number of times
  Winding,    // inside where the outline winds around a non-zero number of times
};

// Receives the inside of row y as pixels [x0, x1); rows come in ascending order, and the
// spans of a row in ascending order without overlapping.
using SpanSink = std::function<void(int y, int x0, int x1)>;

// Scan-converts the figures, each closed back to its first point, within bounds.
void ScanConvert(std::span<const Figure> figures, FillMode mode, const Rect& bounds, const SpanSink& sink);

// Fills the figures with the brush under a ROP3 of pattern and destination, clipped.
// Fails when the destination or a brush the ROP needs is invalid, or the ROP needs a
// source.
bool FillFigures(const PixelView& dest, ClipRects clip, std::span<const Figure> figures, FillMode mode,
                 const Brush& brush, Rop3 rop);

inline bool FillPath(const PixelView& dest, ClipRects clip, const Path& path, FillMode mode, const Brush& brush,
                     Rop3 rop) {
  return FillFigures(dest, clip, path.Figures(), mode, brush, rop);
}

}  // namespace zk::raster
