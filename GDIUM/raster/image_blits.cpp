// The copy and stretch hooks of the vector pipeline. A copy, and a colour stretch that
// only enlarges a well-ordered source onto the device without a mask or complex clip,
// goes to the printer as one raster image; the engine draws any other stretch, in tiles,
// and hands the result back as copies.
#include <algorithm>

#include "core/pdev.h"
#include "raster/blit_hooks.h"
#include "raster/clip_rectangles.h"
#include "raster/clip_to_page.h"
#include "raster/colour_substitution.h"
#include "raster/raster_image.h"
#include "raster/source_blit.h"

namespace {

constexpr ROP4 kSrcCopy = 0xCCCC;
constexpr ROP4 kSrcInvert = 0x6666;

bool IsDeviceSurface(const PDEV& pdev, SURFOBJ* surface) {
  return surface != nullptr && surface->iType == STYPE_DEVICE && CheckedPdev(surface) == &pdev;
}

bool IsOrdered(const RECTL& r) { return r.left <= r.right && r.top <= r.bottom; }
LONG Width(const RECTL& r) { return r.right - r.left; }
LONG Height(const RECTL& r) { return r.bottom - r.top; }

// Output failed: FALSE; drawing suppressed: TRUE; else nothing decided yet.
bool Settled(const PDEV& pdev, BOOL& result) {
  if (pdev.flags & kDocOutputFailed) {
    result = FALSE;
    return true;
  }
  if (pdev.flags & kDocTextSuppressed) {
    result = TRUE;
    return true;
  }
  return false;
}

// Whether the printer scales the stretch itself.
bool PrinterStretches(const PDEV& pdev, SURFOBJ* destination, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                      const RECTL& target, const RECTL& from) {
  if (!IsDeviceSurface(pdev, destination) || source == nullptr || mask != nullptr) return false;
  // Grey images are halftoned at the device's own pixels: the engine scales them.
  if (!IsColourMode(pdev.devmode)) return false;
  if (!IsOrdered(target) || !IsOrdered(from)) return false;
  if (clip != nullptr && clip->iDComplexity == DC_COMPLEX) return false;
  return source->iBitmapFormat == BMF_1BPP || (Width(target) >= Width(from) && Height(target) >= Height(from));
}

// The source part for a destination cut from `target` to `part`, rounded to the nearest
// pixel, at least one pixel, inside the bitmap.
LONG MapEdge(LONG offset, LONG sourceExtent, LONG targetExtent) {
  return static_cast<LONG>((LONGLONG{offset} * sourceExtent + targetExtent / 2) / targetExtent);
}
RECTL SourceOfPart(const RECTL& part, const RECTL& target, const RECTL& from, SIZEL bitmap) {
  const LONG sw = Width(from), sh = Height(from), tw = Width(target), th = Height(target);
  RECTL source{from.left + MapEdge(part.left - target.left, sw, tw), from.top + MapEdge(part.top - target.top, sh, th),
               from.left + MapEdge(part.right - target.left, sw, tw),
               from.top + MapEdge(part.bottom - target.top, sh, th)};
  if (source.right <= source.left) source.right = source.left + 1;
  if (source.bottom <= source.top) source.bottom = source.top + 1;
  if (source.right > bitmap.cx) source = RECTL{source.left - 1, source.top, bitmap.cx, source.bottom};
  if (source.bottom > bitmap.cy) source = RECTL{source.left, source.top - 1, source.right, bitmap.cy};
  source.left = std::max(source.left, LONG{0});
  source.top = std::max(source.top, LONG{0});
  return source;
}

// The printer's scaled image of `from` in `target`, cut to the clip bounds.
BOOL StretchOnPrinter(PDEV& pdev, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translation, const RECTL& target,
                      const RECTL& asked, BRUSHOBJ* brush, ROP4 rop4) {
  BOOL settled = FALSE;
  if (Settled(pdev, settled)) return settled;
  const RECTL part = clip ? Intersection(target, clip->rclBounds) : target;
  if (IsEmptyRect(part)) return TRUE;
  const LONGLONG s = ImageScaling(pdev);
  if (DotsToDestinationUnits(pdev, s * part.bottom / 1000 - s * part.top / 1000) == 0 ||
      DotsToDestinationUnits(pdev, s * part.right / 1000 - s * part.left / 1000) == 0)
    return TRUE;
  // Only what the bitmap has is read.
  const RECTL from = Intersection(asked, RECTL{0, 0, source->sizlBitmap.cx, source->sizlBitmap.cy});
  if (IsEmptyRect(from)) return TRUE;
  const RECTL sourcePart = SourceOfPart(part, target, from, source->sizlBitmap);
  pdev.blit.recordedDestination = SIZEL{Width(part), Height(part)};
  return BlitScaledSource(pdev, source, nullptr, translation, part, sourcePart, brush, rop4);
}

// A stretch for the vector pipeline: the printer's when it can, else the engine's.
BOOL Stretch(PDEV& pdev, SURFOBJ* destination, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translation,
             COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* target, RECTL* from, POINTL* maskPoint,
             ULONG mode, BRUSHOBJ* brush, const ROP4* rop4) {
  if (target == nullptr || from == nullptr) return FALSE;
  if (!IsDeviceSurface(pdev, destination)) {
    pdev.blit.invertNextStretch = FALSE;
    return rop4 ? EngStretchBltROP(destination, source, mask, clip, translation, adjustment, halftoneOrigin, target,
                                   from, maskPoint, mode, brush, *rop4)
                : EngStretchBlt(destination, source, mask, clip, translation, adjustment, halftoneOrigin, target, from,
                                maskPoint, mode);
  }
  const RECTL ordered{std::min(target->left, target->right), std::min(target->top, target->bottom),
                      std::max(target->left, target->right), std::max(target->top, target->bottom)};
  PageClip page(pdev, ordered, clip);
  if (page.clip() == nullptr) return page.dropResult();
  if (!PrinterStretches(pdev, destination, source, mask, clip, *target, *from)) {
    pdev.blit.invertNextStretch = FALSE;
    return TiledEngineStretch(pdev, destination, source, mask, page.clip(), translation, adjustment, halftoneOrigin,
                              *target, *from, maskPoint, mode, brush, rop4);
  }
  const ROP4 used = rop4 ? *rop4 : (pdev.blit.invertNextStretch ? kSrcInvert : kSrcCopy);
  const BOOL drawn = StretchOnPrinter(pdev, source, page.clip(), translation, *target, *from, brush, used);
  if (rop4) pdev.blit.lastRop4 = *rop4;
  return drawn;
}

}  // namespace

BOOL VectorCopyBits(PDEV& pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                    POINTL* pptlSrc) {
  if (!IsDeviceSurface(pdev, psoDest)) return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
  if (prclDest == nullptr || pptlSrc == nullptr || psoSrc == nullptr) return FALSE;
  PageClip page(pdev, *prclDest, pco);
  if (page.clip() == nullptr) return page.dropResult();
  BOOL settled = FALSE;
  if (Settled(pdev, settled)) return settled;
  pdev.blit.recordedDestination = SIZEL{Width(*prclDest), Height(*prclDest)};
  return BlitSource(pdev, psoSrc, nullptr, page.clip(), pxlo, *prclDest, *pptlSrc, POINTL{0, 0}, nullptr, kSrcCopy,
                    kStartAtCursor);
}

BOOL VectorStretchBlt(PDEV& pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                      ULONG iMode) {
  return Stretch(pdev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                 nullptr, nullptr);
}

BOOL VectorStretchBltROP(PDEV& pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                         XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                         POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
  const ROP4 rop = static_cast<ROP4>(rop4);
  return Stretch(pdev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode, pbo,
                 &rop);
}
