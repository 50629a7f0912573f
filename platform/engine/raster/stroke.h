// Stroking paths: cosmetic one-pixel lines and geometric wide lines.
#pragma once

#include <vector>

#include "raster/blit.h"
#include "raster/path.h"

namespace zk::raster {

enum class LineCap { Round, Square, Flat };
enum class LineJoin { Round, Bevel, Miter };

struct StrokeAttributes {
  bool geometric = false;
  double width = 1.0;  // geometric lines, in pixels
  LineCap cap = LineCap::Round;
  LineJoin join = LineJoin::Round;
  // The longest miter allowed, as a multiple of the width; longer ones are bevelled.
  double miterLimit = 10.0;
  // Dash and gap lengths alternately, repeated along the path: for geometric lines in
  // pixels along the line, for cosmetic lines in style units, of which each pixel step
  // along an x-major line covers styleStepX and along a y-major line styleStepY (so that
  // dashes keep their length on a device whose resolutions differ); whole numbers keep
  // that count exact wherever a band starts. Empty for a solid line.
  std::vector<double> style;
  bool startsWithGap = false;
  double styleOffset = 0.0;  // how far into the style the path starts
  double styleStepX = 1.0;
  double styleStepY = 1.0;
};

// Strokes every figure of the path with the brush under a ROP3 of pattern and destination.
//
// Cosmetic lines join the pixels nearest to the segment's ends (halves round up) with
// one pixel per step along the major axis, the minor coordinate rounded to the nearest
// pixel (halves towards the start); each segment leaves out its last pixel, so that the
// pixels where segments meet are painted once. Geometric lines are the union of the
// segments' rectangles with their joins and the open ends' caps, filled once under the
// fill convention, so no pixel is painted twice.
//
// Fails when the destination, the brush or the attributes are invalid, or the ROP needs a
// source.
bool StrokePath(const PixelView& dest, ClipRects clip, const Path& path, const StrokeAttributes& attributes,
                const Brush& brush, Rop3 rop);

}  // namespace zk::raster
