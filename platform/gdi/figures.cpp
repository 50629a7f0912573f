#include "gdi/figures.h"

#include "base/guard.h"

namespace zk::gdi {

namespace {

// GDI's own miter limit until an application sets one.
constexpr FLOATL kMiterLimit = 10.0F;

// A pen of width 0 or 1 draws cosmetic one-pixel lines; wider pens are geometric with
// the round ends and joins CreatePen gives them. MM_TEXT: logical width is device width.
engine::LineAttributes LineOf(const GdiObject& pen) {
  engine::LineAttributes line;
  line.attrs.iJoin = JOIN_ROUND;
  line.attrs.iEndCap = ENDCAP_ROUND;
  line.attrs.eMiterLimit = kMiterLimit;
  if (pen.width <= 1) {
    line.attrs.elWidth.l = 1;
  } else {
    line.attrs.fl = LA_GEOMETRIC;
    line.attrs.elWidth.e = static_cast<FLOATL>(pen.width);
  }
  return line;
}

// Solid pens and brushes draw over the page; the background mix matters only to gaps.
MIX MixOf(const DeviceContext& context) {
  const MIX background = context.backgroundMode == OPAQUE ? R2_COPYPEN : R2_NOP;
  return R2_COPYPEN | (background << 8);
}

}  // namespace

bool InFixRange(LONG value) {
  constexpr LONG kLimit = (1L << 27) - 1;
  return value >= -kLimit && value <= kLimit;
}

engine::Clip PageClip(const DeviceContext& context) {
  const SURFOBJ* surface = context.device->Surface();
  return engine::Clip(RECTL{0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy});
}

engine::Brush SolidBrush(const DeviceContext& context, COLORREF rgb) {
  const COLORREF color = rgb & 0xFFFFFF;
  return engine::Brush::Solid(context.palette.FromRgb(color), color);
}

bool DrawFigure(DeviceContext& context, engine::Path path, bool closed, FLONG fillMode) {
  const bool stroke = context.pen->style != PS_NULL;
  const bool fill = closed && context.brush->style != BS_NULL;
  if (context.stage != DeviceContext::Stage::Page) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  if (!stroke && !fill) return true;
  engine::DrawCall call;
  call.kind = stroke && fill ? engine::DrawKind::StrokeAndFillPath
              : stroke       ? engine::DrawKind::StrokePath
                             : engine::DrawKind::FillPath;
  call.clip = PageClip(context);
  call.path = std::move(path);
  call.fillMode = fillMode;
  call.mix = MixOf(context);
  if (stroke) {
    call.brush = SolidBrush(context, context.pen->color);
    call.line = LineOf(*context.pen);
  }
  if (fill) (stroke ? call.fillBrush : call.brush) = SolidBrush(context, context.brush->color);
  return context.device->Draw(std::move(call));
}

}  // namespace zk::gdi
