// Figures on their way to the driver: a path in device coordinates drawn with the
// context's pen, brush and modes as one DDI call.
#pragma once

#include "base/guard.h"
#include "gdi/handles.h"
#include "gdi/paths.h"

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
// The same with the choice made by the caller: the path calls stroke, fill or both.
bool DrawPath(DeviceContext& context, engine::Path path, bool stroke, bool fill, FLONG fillMode);

// The fill mode of the context's polygon fill mode.
FLONG FillModeOf(const DeviceContext& context);
// Whether the device takes Bezier curves (else they go to it flattened).
bool TakesCurves(const DeviceContext& context);

// What a figure call makes of its figures.
enum class FigureKind {
  Continued,  // lines and curves from the current position: stroked
  Open,       // lines and curves of their own: stroked
  Closed,     // shapes: stroked and filled alternately
  Ellipse,    // the same, flagged PO_ELLIPSE for drivers that draw it as one
  Polygon,    // stroked and filled by the polygon fill mode
};

// A Continued call's figures before its own points: a move to the current position,
// unless the open path's figure already ends there. False (ERROR_INVALID_PARAMETER) when
// the position lies beyond device coordinates.
bool FromPosition(const DeviceContext& context, Figures& out);

// Draws a figure call's figures as one DDI call, or records them while a path bracket
// is open. Nothing for empty figures.
bool Output(DeviceContext& context, const Figures& figures, FigureKind kind);

// Runs `body` on the context of `hdc` behind the exception guard: FALSE for a bad handle
// (ERROR_INVALID_HANDLE) or when `body` fails.
template <typename Body>
BOOL OnFigureContext(HDC hdc, Body&& body) {
  return zk::Guard(FALSE, [&] {
    const auto context = FindContext(hdc);
    return context && body(*context) ? TRUE : FALSE;
  });
}

}  // namespace zk::gdi
