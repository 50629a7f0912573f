// The engine's blits, used when a surface's driver did not hook a call or hands it back:
// EngCopyBits, EngBitBlt, EngStretchBlt and EngStretchBltROP on engine bitmaps of every
// format, through the rasteriser. On a device surface the result goes to the driver's
// DrvCopyBits from a temporary bitmap.
#include <algorithm>
#include <utility>

#include "base/guard.h"
#include "engine/device_fallbacks.h"
#include "engine/surfaces.h"
#include "raster/stretch.h"

namespace {

using zk::engine::Canvas;
using zk::engine::ClipBounds;
using zk::engine::Intersect;
using zk::engine::IsEmpty;
namespace raster = zk::raster;

// Records ERROR_INVALID_PARAMETER through zk::Fail and yields FALSE; the bool helpers below return
// it as false with the error already set.
BOOL InvalidParameter() { return zk::Fail(ERROR_INVALID_PARAMETER, FALSE); }

// Puts each axis in order: {30, 20, 10, 5} becomes {10, 5, 30, 20}.
RECTL Ordered(const RECTL& rect) {
  return RECTL{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
               std::max(rect.top, rect.bottom)};
}

// The destination pixels an operand whose pixel `at` sits at the rectangle's top-left
// corner covers.
RECTL OperandExtent(const RECTL& dest, const SURFOBJ* operand, const POINTL& at) {
  // Example: dest.left 100, at.x 20 and a 50-pixel-wide operand put operand column 0 at 80, so the
  // operand covers columns 80 to 130.
  const LONG left = dest.left - at.x, top = dest.top - at.y;
  return RECTL{left, top, left + operand->sizlBitmap.cx, top + operand->sizlBitmap.cy};
}

// Which operands a ROP4 reads: the background half only counts when the mask does.
struct RopUse {
  bool mask, source, pattern, dest;

  // The background ROP3 counts only when the ROP4 uses the mask; otherwise the foreground alone
  // decides which operands are read.
  explicit RopUse(raster::Rop4 rop) : mask(raster::UsesMask(rop)) {
    const raster::Rop3 fore = raster::Foreground(rop), back = raster::Background(rop);
    source = raster::UsesSource(fore) || (mask && raster::UsesSource(back));
    pattern = raster::UsesPattern(fore) || (mask && raster::UsesPattern(back));
    dest = raster::UsesDest(fore) || (mask && raster::UsesDest(back));
  }
};

// One blit's operands as the DDI passes them; the destination rectangle is well ordered.
struct Blit {
  SURFOBJ* source;
  SURFOBJ* mask;
  XLATEOBJ* xlate;
  RECTL dest;
  POINTL sourceAt, maskAt;
  BRUSHOBJ* brush;
  const POINTL* brushOrigin;
  raster::Rop4 rop;
};

// Builds only the operands the ROP reads and passes the others to raster::BitBlt as null; the
// source and brush holders must outlive that call, since `from` and brush.Get() point into them.
bool BlitOn(Canvas& canvas, const Blit& blit) {
  const RopUse use(blit.rop);
  zk::engine::SourcePixels source;
  raster::Source from;
  if (use.source) {
    // The destination's size placed at sourceAt: dest {10, 10, 30, 20} with sourceAt (5, 0) reads
    // {5, 0, 25, 10}.
    const RECTL used{blit.sourceAt.x, blit.sourceAt.y, blit.sourceAt.x + (blit.dest.right - blit.dest.left),
                     blit.sourceAt.y + (blit.dest.bottom - blit.dest.top)};
    if (!source.Attach(blit.source, blit.xlate, canvas, used)) return InvalidParameter();
    // Goes through X and Y because the view's pixel (0, 0) need not be source pixel (0, 0).
    from = raster::Source{source.View(), source.X(blit.sourceAt.x), source.Y(blit.sourceAt.y), source.Translation()};
  }
  raster::Mask mask;
  if (use.mask) {
    if (!zk::engine::MaskViewOf(blit.mask, mask.view)) return InvalidParameter();
    mask.x = blit.maskAt.x;
    mask.y = blit.maskAt.y;
  }
  zk::engine::BrushPixels brush;
  // Runs even when the pattern is unused, in which case the brush is ignored, so a null brush
  // fails only a ROP that reads the pattern.
  if (!brush.Attach(blit.brush, blit.brushOrigin, canvas, use.pattern)) return InvalidParameter();
  if (!raster::BitBlt(canvas.View(), canvas.Clip(), canvas.Shifted(blit.dest), use.source ? &from : nullptr,
                      use.mask ? &mask : nullptr, use.pattern ? &brush.Get() : nullptr, blit.rop)) {
    return InvalidParameter();
  }
  return true;
}

// An engine bitmap is drawn in place and then passed to TouchSurface; a device surface goes
// through DrawThroughBitmap, which hands BlitOn a canvas.
BOOL BlitTo(SURFOBJ* target, CLIPOBJ* clip, const Blit& blit) {
  if (zk::engine::IsDeviceSurface(target)) {
    const RopUse use(blit.rop);
    // The area shrinks to the clip, then to what the source and mask can supply; an empty result
    // draws nothing and succeeds without calling DrawThroughBitmap.
    RECTL area = Intersect(blit.dest, ClipBounds(target, clip));
    if (use.source) area = Intersect(area, OperandExtent(blit.dest, blit.source, blit.sourceAt));
    if (use.mask) area = Intersect(area, OperandExtent(blit.dest, blit.mask, blit.maskAt));
    if (IsEmpty(area)) return TRUE;
    return zk::engine::DrawThroughBitmap(target, area, clip, use.dest, blit.xlate,
                                         [&](Canvas& canvas) { return BlitOn(canvas, blit); });
  }
  Canvas canvas;
  // The target is both the pixels and the surface the clip is given in, so the shift is zero.
  if (!canvas.Attach(target, target, clip, POINTL{0, 0}, blit.xlate)) return InvalidParameter();
  if (!BlitOn(canvas, blit)) return FALSE;
  zk::engine::TouchSurface(target);
  return TRUE;
}

// One stretch's operands; the source rectangle is well ordered, the destination's order
// says which axes are mirrored.
struct Stretch {
  SURFOBJ* source;
  SURFOBJ* mask;
  XLATEOBJ* xlate;
  // StretchTo orders sourceRect before StretchOn runs; dest keeps any reversal, which is how
  // mirroring reaches raster::StretchBlt.
  RECTL dest, sourceRect;
  POINTL maskAt;
  BRUSHOBJ* brush;
  raster::Rop4 rop;
  raster::StretchMode mode;
};

// As BlitOn, except that `from` goes to raster::StretchBlt directly rather than as a pointer, so a
// default StretchSource is passed when no source is read.
bool StretchOn(Canvas& canvas, const Stretch& stretch) {
  const RopUse use(stretch.rop);
  zk::engine::SourcePixels source;
  raster::StretchSource from;
  if (use.source) {
    if (!source.Attach(stretch.source, stretch.xlate, canvas, stretch.sourceRect)) return InvalidParameter();
    const RECTL& r = stretch.sourceRect;
    from = raster::StretchSource{source.View(),
                                 raster::Rect{source.X(r.left), source.Y(r.top), source.X(r.right), source.Y(r.bottom)},
                                 source.Translation()};
  }
  raster::StretchMask mask;
  if (use.mask) {
    if (!zk::engine::MaskViewOf(stretch.mask, mask.view)) return InvalidParameter();
    mask.x = stretch.maskAt.x;
    mask.y = stretch.maskAt.y;
  }
  zk::engine::BrushPixels brush;
  if (!brush.Attach(stretch.brush, nullptr, canvas, use.pattern)) return InvalidParameter();
  if (!raster::StretchBlt(canvas.View(), canvas.Clip(), canvas.Shifted(stretch.dest), from, use.mask ? &mask : nullptr,
                          use.pattern ? &brush.Get() : nullptr, stretch.rop, stretch.mode)) {
    return InvalidParameter();
  }
  return true;
}

// Shared by EngStretchBlt and EngStretchBltROP: checks the pointers the ROP needs and the mode,
// orders the source, then splits between device and engine surfaces as BlitTo does.
BOOL StretchTo(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, const RECTL* dest,
               const RECTL* sourceRect, const POINTL* maskAt, ULONG mode, BRUSHOBJ* brush, raster::Rop4 rop) {
  const RopUse use(rop);
  if (target == nullptr || dest == nullptr || (use.source && sourceRect == nullptr) ||
      (use.mask && maskAt == nullptr) || mode < BLACKONWHITE || mode > HALFTONE) {
    return InvalidParameter();
  }
  // sourceRect and maskAt stay zeroed when their pointers are null, which the check above allows
  // only for operands the ROP does not read.
  Stretch stretch{source, mask, xlate, *dest, RECTL{}, POINTL{}, brush, rop, static_cast<raster::StretchMode>(mode)};
  if (sourceRect != nullptr) stretch.sourceRect = *sourceRect;
  if (maskAt != nullptr) stretch.maskAt = *maskAt;
  // A source rectangle running backwards mirrors like the destination's.
  RECTL& from = stretch.sourceRect;
  // Example: source {50, 0, 10, 20} onto dest {0, 0, 40, 20} becomes source {10, 0, 50, 20} onto
  // dest {40, 0, 0, 20}, a horizontal mirror; a source and dest that are both reversed come out
  // both ordered.
  if (from.left > from.right) {
    std::swap(from.left, from.right);
    std::swap(stretch.dest.left, stretch.dest.right);
  }
  if (from.top > from.bottom) {
    std::swap(from.top, from.bottom);
    std::swap(stretch.dest.top, stretch.dest.bottom);
  }
  if (zk::engine::IsDeviceSurface(target)) {
    // Ordered because dest may be mirrored; unlike BlitTo, the area is not narrowed to the source
    // or mask.
    const RECTL area = Intersect(Ordered(stretch.dest), ClipBounds(target, clip));
    if (IsEmpty(area)) return TRUE;
    return zk::engine::DrawThroughBitmap(target, area, clip, use.dest, xlate,
                                         [&](Canvas& canvas) { return StretchOn(canvas, stretch); });
  }
  Canvas canvas;
  if (!canvas.Attach(target, target, clip, POINTL{0, 0}, xlate)) return InvalidParameter();
  if (!StretchOn(canvas, stretch)) return FALSE;
  zk::engine::TouchSurface(target);
  return TRUE;
}

}  // namespace

// EngCopyBits: between engine bitmaps, the colours through the translation; the engine
// cannot read or write a device surface's pixels.
ENGAPI BOOL APIENTRY EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                 POINTL* pptlSrc) {
  return zk::Guard(FALSE, [&] {
    if (psoDest == nullptr || psoSrc == nullptr || prclDest == nullptr || pptlSrc == nullptr) {
      return InvalidParameter();
    }
    // Fails before BlitTo, so this call never takes the temporary-bitmap path that a device
    // surface gets in EngBitBlt.
    if (zk::engine::IsDeviceSurface(psoDest) || zk::engine::IsDeviceSurface(psoSrc)) {
      return zk::Fail(ERROR_NOT_SUPPORTED, FALSE);
    }
    const raster::Rop4 copy = raster::Rop4FromRop3(raster::kRopSrcCopy);
    const Blit blit{psoSrc, nullptr, pxlo, Ordered(*prclDest), *pptlSrc, POINTL{}, nullptr, nullptr, copy};
    return BlitTo(psoDest, pco, blit);
  });
}

// EngBitBlt: ROP4 of source, pattern, destination and a one-bit mask.
ENGAPI BOOL APIENTRY EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                               ROP4 rop4) {
  return zk::Guard(FALSE, [&] {
    // Only the low 16 bits, the two ROP3 codes, are kept.
    const auto rop = static_cast<raster::Rop4>(rop4 & 0xFFFF);
    const RopUse use(rop);
    // Source and mask pointers are needed only when the ROP reads them; pbo is left for
    // BrushPixels::Attach to judge.
    if (psoTrg == nullptr || prclTrg == nullptr || (use.source && (psoSrc == nullptr || pptlSrc == nullptr)) ||
        (use.mask && (psoMask == nullptr || pptlMask == nullptr))) {
      return InvalidParameter();
    }
    const Blit blit{
        psoSrc, psoMask,   pxlo, Ordered(*prclTrg), use.source ? *pptlSrc : POINTL{}, use.mask ? *pptlMask : POINTL{},
        pbo,    pptlBrush, rop};
    return BlitTo(psoTrg, pco, blit);
  });
}

// EngStretchBlt: the source copied through the mask (where it has one) in a stretch mode.
ENGAPI BOOL APIENTRY EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                   COLORADJUSTMENT*, POINTL*, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                                   ULONG iMode) {
  return zk::Guard(FALSE, [&] {
    // With a mask the ROP4 pairs a source copy with kRopDest, so on one side of the mask the
    // destination stays as it was; without a mask the whole rectangle is copied.
    const raster::Rop4 rop = psoMask != nullptr ? raster::MakeRop4(raster::kRopSrcCopy, raster::kRopDest)
                                                : raster::Rop4FromRop3(raster::kRopSrcCopy);
    return StretchTo(psoDest, psoSrc, psoMask, pco, pxlo, prclDest, prclSrc, pptlMask, iMode, nullptr, rop);
  });
}

// EngStretchBltROP
ENGAPI BOOL APIENTRY EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                      COLORADJUSTMENT*, POINTL*, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                                      ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
  return zk::Guard(FALSE, [&] {
    return StretchTo(psoDest, psoSrc, psoMask, pco, pxlo, prclDest, prclSrc, pptlMask, iMode, pbo,
                     static_cast<raster::Rop4>(rop4 & 0xFFFF));
  });
}
