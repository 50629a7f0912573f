#include "raster/glyph.h"

namespace zk::raster {

bool DrawGlyph(const PixelView& dest, ClipRects clip, const PixelView& glyph, int x, int y, const Brush& brush,
               Rop3 rop) {
  if (glyph.bitsPerPixel != 1 || UsesSource(rop)) return false;
  // The glyph is the mask of a ROP4 whose background leaves the destination as it is.
  const Mask mask{glyph, 0, 0};
  const Rect target{x, y, x + glyph.width, y + glyph.height};
  return BitBlt(dest, clip, target, nullptr, &mask, &brush, MakeRop4(rop, kRopDest));
}

}  // namespace zk::raster
