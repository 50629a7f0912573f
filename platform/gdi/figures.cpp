/*
 * Turns figures into one engine draw call for a printer page or a memory context's bitmap.
 * PageClip builds the clip from the page size, the context's clip region and an optional area.
 * SolidBrush and BrushOf turn the context's brush objects into engine brushes in the device's
 * colours. DrawPath picks the call kind from the pen and brush, fills in a DrawCall and hands it
 * to Submit. Output either records figures into an open path bracket or converts them to an engine
 * path for DrawFigure.
 */
#include "gdi/figures.h"

#include "base/guard.h"
#include "gdi/pens.h"
#include "gdi/transform.h"

namespace zk::gdi {

namespace {

// Pens and brushes draw with the context's mix; the background mix matters only to gaps.
MIX MixOf(const DeviceContext& context) {
  // The foreground mix sits in the low byte and the background mix in the high byte. R2_COPYPEN
  // (13) with OPAQUE gives 0x0D0D; with a transparent background it gives 13 | (R2_NOP << 8) =
  // 0x0B0D, which leaves gaps untouched.
  const MIX foreground = static_cast<MIX>(context.rop2);
  const MIX background = context.backgroundMode == OPAQUE ? foreground : R2_NOP;
  return foreground | (background << 8);
}

}  // namespace

bool InFixRange(LONG value) {
  // 2^27 - 1 = 134217727, and times 16 (the four fraction bits) that is 2147483632, which still
  // fits a signed 32-bit LONG.
  constexpr LONG kLimit = (1L << 27) - 1;
  return value >= -kLimit && value <= kLimit;
}

engine::Clip PageClip(const DeviceContext& context, const Rects* area) {
  const SIZEL size = context.Size();
  const RECTL page{0, 0, size.cx, size.cy};
  // With no clip region and no area, the clip is just the page rectangle.
  if (!context.clipRegion && area == nullptr) return engine::Clip(page);
  // The area alone, the clip region alone, or both combined with And; the result is then cut to
  // the page.
  const Rects inside = !context.clipRegion ? *area
                       : area == nullptr   ? *context.clipRegion
                                           : Combined(*area, *context.clipRegion, RegionOp::And);
  std::vector<RECTL> rects;
  for (const RECT& r : inside) rects.push_back(RECTL{r.left, r.top, r.right, r.bottom});
  return engine::Clip(rects).Intersected(page);
}

engine::Brush SolidBrush(const DeviceContext& context, COLORREF rgb) {
  // Only the low 24 RGB bits reach the palette lookup and the brush's own colour.
  const COLORREF color = rgb & 0xFFFFFF;
  return engine::Brush::Solid(context.palette.FromRgb(color), color);
}

engine::Brush BrushOf(const DeviceContext& context, const GdiObject& brush) {
  if (!brush.surface) return SolidBrush(context, brush.color);
  // The pattern is locked only to read its format and is unlocked before the brush is built. If
  // the lock fails, `mono` is false and the default palette is used.
  SURFOBJ* pattern = EngLockSurface(brush.surface->Get());
  const bool mono = pattern != nullptr && pattern->iBitmapFormat == BMF_1BPP;
  if (pattern != nullptr) EngUnlockSurface(pattern);
  engine::Palette colours;
  if (mono) {
    colours.mode = PAL_INDEXED;
    // Index 0 of a monochrome pattern takes the hatch colour for hatched brushes and the text
    // colour otherwise; index 1 takes the background colour.
    const COLORREF fore = brush.style == BS_HATCHED ? brush.color : context.textColor;
    colours.entries = {fore & 0xFFFFFF, context.backgroundColor & 0xFFFFFF};
  }
  auto made = engine::Brush::Pattern(brush.surface->Get(), engine::Xlate(colours, context.palette));
  // If the pattern brush cannot be made, the brush's colour is painted solid instead.
  return made ? std::move(*made) : SolidBrush(context, brush.color);
}

bool PaintRects(DeviceContext& context, const Rects& area, engine::Brush brush, int rop2) {
  if (!context.memory && context.stage != DeviceContext::Stage::Page) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  engine::DrawCall call;
  call.kind = engine::DrawKind::Paint;
  call.clip = PageClip(context, &area);
  call.brush = std::move(brush);
  call.brushOrigin = POINTL{context.brushOrigin.x, context.brushOrigin.y};
  // Both halves carry the same rop2, so the background mode has no effect on a paint.
  call.mix = static_cast<MIX>(rop2) | (static_cast<MIX>(rop2) << 8);
  return Submit(context, std::move(call));
}

bool DrawFigure(DeviceContext& context, engine::Path path, bool closed, FLONG fillMode) {
  return DrawPath(context, std::move(path), true, closed, fillMode);
}

bool DrawPath(DeviceContext& context, engine::Path path, bool stroke, bool fill, FLONG fillMode) {
  stroke = stroke && context.pen->style != PS_NULL;
  fill = fill && context.brush->style != BS_NULL;
  // This check comes before the early return, so a null pen and null brush still fail outside a
  // page.
  if (!context.memory && context.stage != DeviceContext::Stage::Page) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  if (!stroke && !fill) return true;
  engine::DrawCall call;
  call.kind = stroke && fill ? engine::DrawKind::StrokeAndFillPath
              : stroke       ? engine::DrawKind::StrokePath
                             : engine::DrawKind::FillPath;
  call.clip = PageClip(context);
  call.path = std::move(path);
  call.fillMode = fillMode;
  call.brushOrigin = POINTL{context.brushOrigin.x, context.brushOrigin.y};
  call.mix = MixOf(context);
  if (stroke) {
    call.brush = StrokeBrushOf(context, *context.pen);
    call.line = LineOf(context, *context.pen);
    // A geometric line's width and dashes are logical lengths: the driver scales them
    // by the transform, as it does every world-to-device transform it is handed.
    const XFORM m = LogicalToDevice(context);
    call.transform = engine::Transform(XFORML{m.eM11, m.eM12, m.eM21, m.eM22, m.eDx, m.eDy});
  }
  // When both are drawn, the pen's brush stays in `brush` and the fill goes to `fillBrush`.
  if (fill) (stroke ? call.fillBrush : call.brush) = BrushOf(context, *context.brush);
  return Submit(context, std::move(call));
}

FLONG FillModeOf(const DeviceContext& context) {
  return context.polyFillMode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE;
}

bool TakesCurves(const DeviceContext& context) { return (context.Info().flGraphicsCaps & GCAPS_BEZIERS) != 0; }

bool FromPosition(const DeviceContext& context, Figures& out) {
  out = Figures{};
  // While recording, a figure already in progress is continued, so no move to the current position
  // is added.
  if (Recording(context) && !context.path->startsFigure) return true;
  POINTFIX from{};
  if (!ToDeviceFix(context, context.position, from)) return false;
  out.MoveTo(from);
  return true;
}

bool Output(DeviceContext& context, const Figures& figures, FigureKind kind) {
  if (figures.IsEmpty()) return true;
  if (Recording(context)) {
    Record(WritablePath(context), figures, kind == FigureKind::Continued);
    return true;
  }
  engine::Path path = EnginePath(figures, TakesCurves(context));
  if (path.IsEmpty()) return true;
  // Drivers may draw it as an ellipse in its bounds.
  if (kind == FigureKind::Ellipse) path.Get()->fl |= PO_ELLIPSE;
  // Closed, Ellipse and Polygon are closed. Only Polygon uses the context's fill mode; the others
  // fill alternately.
  const bool closed = kind != FigureKind::Continued && kind != FigureKind::Open;
  return DrawFigure(context, std::move(path), closed, kind == FigureKind::Polygon ? FillModeOf(context) : FP_ALTERNATEMODE);
}

}  // namespace zk::gdi
