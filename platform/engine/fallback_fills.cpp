// The engine's fills and strokes: EngPaint, EngFillPath, EngStrokePath,
// EngStrokeAndFillPath, EngLineTo and the rectangles of EngTextOut, drawn with a brush
// under a mix. On an engine bitmap the rasteriser paints the shape; on a device surface
// the shape becomes rectangles that the driver paints (DrvPaint, else EngPaint's
// DrvBitBlt or temporary bitmap).
#include <algorithm>
#include <cmath>

#include "base/guard.h"
#include "engine/device_fallbacks.h"
#include "engine/surfaces.h"
#include "raster/fill.h"
#include "raster/stroke.h"
#include "zk/engine.h"

namespace {

using zk::engine::Canvas;
using zk::engine::ShapeDraw;
namespace raster = zk::raster;

BOOL InvalidParameter() { return zk::Fail(ERROR_INVALID_PARAMETER, FALSE); }
bool Invalid() { return zk::Fail(ERROR_INVALID_PARAMETER, false); }

RECTL SurfaceBounds(const SURFOBJ* surface) { return RECTL{0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy}; }

raster::Rop3 RopOf(MIX mix) { return raster::Rop3FromMix(mix & 0xFF); }

// The pixels a path can reach, widened by `margin` on every side.
RECTL PathPixels(PATHOBJ* path, LONG margin) {
  RECTFX bounds{};
  PATHOBJ_vGetBounds(path, &bounds);
  return RECTL{FXTOLFLOOR(bounds.xLeft) - margin, FXTOLFLOOR(bounds.yTop) - margin,
               FXTOLCEILING(bounds.xRight) + 1 + margin, FXTOLCEILING(bounds.yBottom) + 1 + margin};
}

// How far a stroke reaches beyond its path: half the width stretched by the longest miter
// or a square cap's diagonal, and a pixel for rounding.
LONG StrokeMargin(const raster::StrokeAttributes& line) {
  if (!line.geometric) return 2;
  return static_cast<LONG>(std::ceil(line.width * std::max(line.miterLimit, 1.5) / 2.0)) + 2;
}

// Paints `shape` on the surface with the brush under the mix: on an engine bitmap
// directly, on a device surface as the area the shape covers inside `bounds`.
BOOL DrawShape(SURFOBJ* surface, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix, const RECTL& bounds,
               const ShapeDraw& shape) {
  if (zk::engine::IsDeviceSurface(surface)) {
    std::vector<RECTL> area;
    return zk::engine::ShapeArea(surface, clip, bounds, shape, area) &&
                   zk::engine::PaintArea(surface, area, brush, brushOrigin, mix)
               ? TRUE
               : FALSE;
  }
  Canvas canvas;
  zk::engine::BrushPixels pixels;
  const raster::Rop3 rop = RopOf(mix);
  if (!canvas.Attach(surface, surface, clip, POINTL{0, 0}, nullptr) ||
      !pixels.Attach(brush, brushOrigin, canvas, raster::UsesPattern(rop))) {
    return InvalidParameter();
  }
  if (!shape(canvas, pixels.Get(), rop)) return FALSE;
  zk::engine::TouchSurface(surface);
  return TRUE;
}

ShapeDraw RectShape(const RECTL& rect) {
  return [rect](Canvas& canvas, const raster::Brush& brush, raster::Rop3 rop) {
    return raster::BitBlt(canvas.View(), canvas.Clip(), canvas.Shifted(rect), nullptr, nullptr, &brush,
                          raster::Rop4FromRop3(rop)) ||
           Invalid();
  };
}

ShapeDraw FillShape(PATHOBJ* path, FLONG options) {
  const raster::FillMode mode =
      (options & FP_WINDINGMODE) != 0 ? raster::FillMode::Winding : raster::FillMode::Alternate;
  return [path, mode](Canvas& canvas, const raster::Brush& brush, raster::Rop3 rop) {
    raster::Path figures;
    return (zk::engine::PathOf(path, canvas.Dx(), canvas.Dy(), figures) &&
            raster::FillPath(canvas.View(), canvas.Clip(), figures, mode, brush, rop)) ||
           Invalid();
  };
}

ShapeDraw StrokeShape(PATHOBJ* path, const raster::StrokeAttributes& line) {
  return [path, &line](Canvas& canvas, const raster::Brush& brush, raster::Rop3 rop) {
    raster::Path figures;
    return (zk::engine::PathOf(path, canvas.Dx(), canvas.Dy(), figures) &&
            raster::StrokePath(canvas.View(), canvas.Clip(), figures, line, brush, rop)) ||
           Invalid();
  };
}

// EngPaint on a device surface: the driver's DrvBitBlt with the brush when the surface
// hooks it, else a temporary bitmap.
BOOL PaintDevice(SURFOBJ* surface, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix) {
  RECTL bounds = zk::engine::ClipBounds(surface, clip);
  if (zk::engine::IsEmpty(bounds)) return TRUE;
  const raster::Rop3 rop = RopOf(mix);
  if (const auto bitBlt = zk::engine::DriverHook<PFN_DrvBitBlt>(surface, INDEX_DrvBitBlt, HOOK_BITBLT)) {
    return bitBlt(surface, nullptr, nullptr, clip, nullptr, &bounds, nullptr, nullptr, brush, brushOrigin,
                  raster::Rop4FromRop3(rop));
  }
  const ShapeDraw shape = RectShape(bounds);
  return zk::engine::DrawThroughBitmap(surface, bounds, clip, raster::UsesDest(rop), nullptr, [&](Canvas& canvas) {
    zk::engine::BrushPixels pixels;
    return pixels.Attach(brush, brushOrigin, canvas, raster::UsesPattern(rop)) ? shape(canvas, pixels.Get(), rop)
                                                                               : Invalid();
  });
}

}  // namespace

// EngPaint: the clip region painted with the brush.
ENGAPI BOOL APIENTRY EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  return zk::Guard(FALSE, [&] {
    if (pso == nullptr || !zk::engine::IsValidMix(mix)) return InvalidParameter();
    if (zk::engine::IsDeviceSurface(pso)) return PaintDevice(pso, pco, pbo, pptlBrushOrg, mix);
    return DrawShape(pso, pco, pbo, pptlBrushOrg, mix, SurfaceBounds(pso), RectShape(SurfaceBounds(pso)));
  });
}

// EngFillPath: alternate or winding fill under the platform's fill conventions.
ENGAPI BOOL APIENTRY EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                                 FLONG flOptions) {
  return zk::Guard(FALSE, [&] {
    if (pso == nullptr || ppo == nullptr || !zk::engine::IsValidMix(mix)) return InvalidParameter();
    return DrawShape(pso, pco, pbo, pptlBrushOrg, mix, PathPixels(ppo, 1), FillShape(ppo, flOptions));
  });
}

// EngStrokePath: cosmetic or geometric lines.
ENGAPI BOOL APIENTRY EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                   POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  return zk::Guard(FALSE, [&] {
    raster::StrokeAttributes line;
    if (pso == nullptr || ppo == nullptr || plineattrs == nullptr || !zk::engine::IsValidMix(mix) ||
        !zk::engine::StrokeOf(*plineattrs, pxo, line)) {
      return InvalidParameter();
    }
    return DrawShape(pso, pco, pbo, pptlBrushOrg, mix, PathPixels(ppo, StrokeMargin(line)), StrokeShape(ppo, line));
  });
}

// EngStrokeAndFillPath: the fill, then the outline over it, under one mix.
ENGAPI BOOL APIENTRY EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                          FLONG flOptions) {
  return zk::Guard(FALSE, [&] {
    raster::StrokeAttributes line;
    if (pso == nullptr || ppo == nullptr || plineattrs == nullptr || !zk::engine::IsValidMix(mixFill) ||
        !zk::engine::StrokeOf(*plineattrs, pxo, line)) {
      return InvalidParameter();
    }
    return DrawShape(pso, pco, pboFill, pptlBrushOrg, mixFill, PathPixels(ppo, 1), FillShape(ppo, flOptions)) &&
                   DrawShape(pso, pco, pboStroke, pptlBrushOrg, mixFill, PathPixels(ppo, StrokeMargin(line)),
                             StrokeShape(ppo, line))
               ? TRUE
               : FALSE;
  });
}

// EngLineTo: a solid cosmetic line without its last pixel.
ENGAPI BOOL APIENTRY EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL*,
                               MIX mix) {
  return zk::Guard(FALSE, [&] {
    zk::engine::Path path;
    path.MoveTo(POINTFIX{LTOFX(x1), LTOFX(y1)});
    const POINTFIX end{LTOFX(x2), LTOFX(y2)};
    path.PolyLineTo(&end, 1);
    LINEATTRS solid{};
    return EngStrokePath(pso, path.Get(), pco, nullptr, pbo, nullptr, &solid, mix);
  });
}

// EngTextOut: the opaque rectangle in the opaque brush, then the extra rectangles
// (underlines and strike-outs, a list ending in an empty one) under the mix. Glyphs
// need the engine's string objects, which do not enumerate glyphs yet.
ENGAPI BOOL APIENTRY EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ*, CLIPOBJ* pco, RECTL* prclExtra,
                                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  return zk::Guard(FALSE, [&] {
    if (pso == nullptr || (prclExtra != nullptr && !zk::engine::IsValidMix(mix))) return InvalidParameter();
    if (pstro != nullptr && pstro->cGlyphs != 0) return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE);
    constexpr MIX kOpaque = R2_COPYPEN | (R2_COPYPEN << 8);
    if (prclOpaque != nullptr &&
        !DrawShape(pso, pco, pboOpaque, pptlOrg, kOpaque, *prclOpaque, RectShape(*prclOpaque))) {
      return FALSE;
    }
    for (const RECTL* extra = prclExtra;
         extra != nullptr && (extra->left | extra->top | extra->right | extra->bottom) != 0; ++extra) {
      if (!DrawShape(pso, pco, pboFore, pptlOrg, mix, *extra, RectShape(*extra))) return FALSE;
    }
    return TRUE;
  });
}
