// Figures on their way to the driver: a path in device coordinates drawn with the
// context's pen, brush and modes as one DDI call.
#pragma once

#include "gdi/device_context.h"

namespace zk::gdi {

// Device coordinates are 28.4 fixed point: logical values beyond 27 bits do not fit.
bool InFixRange(LONG value);

// The page (or the memory context's bitmap), cut to the context's clip region and to
// `area` when given, as the drawing calls' clip region.
engine::Clip PageClip(const DeviceContext& context, const Rects* area = nullptr);

// A solid brush of `rgb` in the device's colours.
engine::Brush SolidBrush(const DeviceContext& context, COLORREF rgb);
// A brush object in the device's colours: monochrome patterns take the hatch or text
// colour for their 0 bits and the background colour for their 1 bits.
engine::Brush BrushOf(const DeviceContext& context, const GdiObject& brush);

// One paint of `area` (pixels in device coordinates) with `brush` mixed by `rop2`: one
// DrvPaint call. Fails (ERROR_INVALID_PARAMETER) outside a page of a printer context.
bool PaintRects(DeviceContext& context, const Rects& area, engine::Brush brush, int rop2);

// Strokes `path` with the pen and, when `closed`, fills it with the brush: one
// DrvStrokePath, DrvFillPath or DrvStrokeAndFillPath call; nothing for a null pen and
// brush. Fails (ERROR_INVALID_PARAMETER) outside a page of a printer context.
bool DrawFigure(DeviceContext& context, engine::Path path, bool closed, FLONG fillMode = FP_ALTERNATEMODE);

}  // namespace zk::gdi
