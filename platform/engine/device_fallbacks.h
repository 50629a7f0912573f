// The fall-backs on a surface whose pixels belong to its driver (a device surface or a
// device bitmap): the engine draws what it can into a temporary bitmap in the device's
// format and hands it over with DrvCopyBits, and paints areas through DrvPaint or
// DrvBitBlt when the surface hooks them. The chain only runs downwards (fills and strokes
// to DrvPaint, EngPaint to DrvBitBlt, EngBitBlt and stretches to DrvCopyBits, EngCopyBits
// to nobody), so a driver that hands a call back to the engine never loops.
#pragma once

#include <functional>
#include <vector>

#include "engine/fallback_operands.h"
#include "raster/rop.h"

namespace zk::engine {

// Whether the engine cannot reach the surface's pixels itself.
bool IsDeviceSurface(const SURFOBJ* surface);

// The driver's function at `index` for the surface's device, when the surface hooks
// `hook` (any surface for hook 0) and the driver listed the function; nullptr otherwise.
PFN DriverFunction(const SURFOBJ* surface, ULONG index, FLONG hook);

template <typename Fn>
Fn DriverHook(const SURFOBJ* surface, ULONG index, FLONG hook) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(DriverFunction(surface, index, hook)));
}

// Draws on a canvas; false with the last error set when the operands are bad.
using CanvasDraw = std::function<bool(Canvas& canvas)>;

// Draws `area` of a device surface: a temporary bitmap in the device's format stands for
// it (filled from the device first with DrvCopyBits when `readsDest`), `draw` paints it,
// and DrvCopyBits copies it back through `clip`. `xlate` lends an indexed format its
// colours.
BOOL DrawThroughBitmap(SURFOBJ* device, const RECTL& area, CLIPOBJ* clip, bool readsDest, XLATEOBJ* xlate,
                       const CanvasDraw& draw);

// Draws a shape's pixels with a brush under a ROP3 of pattern and destination.
using ShapeDraw = std::function<bool(Canvas& canvas, const raster::Brush& brush, raster::Rop3 rop)>;

// The pixels of the device surface inside `bounds` and the clip that `shape` paints, as
// rectangles.
bool ShapeArea(const SURFOBJ* device, CLIPOBJ* clip, const RECTL& bounds, const ShapeDraw& shape,
               std::vector<RECTL>& out);

// Paints rectangles of a device surface with the brush: the driver's DrvPaint with the
// area as its clip when the surface hooks it, else EngPaint.
BOOL PaintArea(SURFOBJ* device, const std::vector<RECTL>& area, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix);

}  // namespace zk::engine
