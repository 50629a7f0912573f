// Stretching blits with the platform's stretch modes.
#pragma once

#include <span>

#include "raster/blit.h"

namespace zk::raster {

// How source pixels that fall together on one destination pixel combine when shrinking.
enum class StretchMode {
  BlackOnWhite = 1,  // AND of the source values: black survives on white
  WhiteOnBlack = 2,  // OR of the source values: white survives on black
  ColorOnColor = 3,  // one of them: rows and columns are deleted
  Halftone = 4,      // the average colour of the block (an approximation of halftoning)
};

struct StretchSource {
  PixelView view;
  Rect rect;  // well ordered, inside the view
  std::span<const DeviceValue> translation;
};

// A 1-bit mask stretched with the source; (x, y) is its pixel at the source rectangle's
// top-left corner.
struct StretchMask {
  PixelView view;
  int x = 0;
  int y = 0;
};

// Maps the source rectangle onto the destination rectangle, mirrored along an axis where
// the destination rectangle is inverted (right < left, bottom < top), then combines the
// result with the pattern and the destination under the ROP4 as BitBlt does. Enlarging
// repeats the source pixel under each destination pixel's centre. Fails when an operand
// is invalid or the source rectangle is empty or outside its view.
bool StretchBlt(const PixelView& dest, ClipRects clip, const Rect& destRect, const StretchSource& source,
                const StretchMask* mask, const Brush* brush, Rop4 rop, StretchMode mode);

}  // namespace zk::raster
