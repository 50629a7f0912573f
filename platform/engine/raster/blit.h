// Bit-block transfer: a ROP4 of pattern, source, destination and mask, with the source
// and the pattern converted to the destination's format.
#pragma once

#include <span>

#include "raster/geometry.h"
#include "raster/pixel_view.h"
#include "raster/rop.h"

namespace zk::raster {

// Source pixels; (x, y) is the source pixel drawn at the destination rectangle's top-left
// corner. translation, when given, maps an indexed source's values to destination values.
struct Source {
  PixelView view;
  int x = 0;
  int y = 0;
  std::span<const DeviceValue> translation;
};

// A solid destination value, or a pattern bitmap tiled so that its pixel (0, 0) falls on
// the brush origin (and on every whole number of pattern sizes from it).
struct Brush {
  DeviceValue solid = 0;
  const PixelView* pattern = nullptr;
  int originX = 0;
  int originY = 0;
  std::span<const DeviceValue> translation;
};

// A 1-bit mask; (x, y) is the mask pixel at the destination rectangle's top-left corner.
// Bits 1 take the ROP4's foreground ROP3, bits 0 its background ROP3.
struct Mask {
  PixelView view;
  int x = 0;
  int y = 0;
};

// Combines the destination rectangle (clipped to the surface, the clip rectangles and the
// source and mask extents) with the source, pattern and mask the ROP4 uses. Fails, drawing
// nothing, when the destination is invalid or an operand the ROP4 needs is missing or
// invalid. The source may overlap the destination.
bool BitBlt(const PixelView& dest, ClipRects clip, const Rect& destRect, const Source* source,
            const Mask* mask, const Brush* brush, Rop4 rop);

// A plain copy with format conversion: BitBlt with SRCCOPY.
bool CopyBits(const PixelView& dest, ClipRects clip, const Rect& destRect, const Source& source);

}  // namespace zk::raster
