// Glyph bitmaps drawn in a colour.
#pragma once

#include "raster/blit.h"

namespace zk::raster {

// Paints the set bits of a 1-bit glyph image whose top-left pixel lands on (x, y) with the
// brush under a ROP3 of pattern and destination (PATCOPY for plain text); clear bits leave
// the destination alone. Clipped to the surface and the clip rectangles.
bool DrawGlyph(const PixelView& dest, ClipRects clip, const PixelView& glyph, int x, int y, const Brush& brush,
               Rop3 rop = kRopPatCopy);

}  // namespace zk::raster
