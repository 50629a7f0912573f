// Figures on their way to the driver: a path in device coordinates drawn with the
// context's pen, brush and modes as one DDI call.
#pragma once

#include "gdi/device_context.h"

namespace zk::gdi {

// Device coordinates are 28.4 fixed point: logical values beyond 27 bits do not fit.
bool InFixRange(LONG value);

// The page as the drawing calls' clip region.
engine::Clip PageClip(const DeviceContext& context);

// A solid brush of `rgb` in the device's colours.
engine::Brush SolidBrush(const DeviceContext& context, COLORREF rgb);

// Strokes `path` with the pen and, when `closed`, fills it with the brush: one
// DrvStrokePath, DrvFillPath or DrvStrokeAndFillPath call; nothing for a null pen and
// brush. Fails (ERROR_INVALID_PARAMETER) outside a page.
bool DrawFigure(DeviceContext& context, engine::Path path, bool closed, FLONG fillMode = FP_ALTERNATEMODE);

}  // namespace zk::gdi
