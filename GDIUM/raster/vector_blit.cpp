// The bit-block hook of the vector pipeline and the paint hook on top of it: fills without
// a source become HP-GL/2 rectangles or polygons, bitmaps PCL raster images (a source
// through a mask in two merges); what the printer cannot merge goes back to the engine.
#include "core/pdev.h"
#include "core/sheets.h"
#include "raster/blit_fills.h"
#include "raster/blit_hooks.h"
#include "raster/brushes.h"
#include "raster/clip_to_page.h"
#include "raster/clip_rectangles.h"
#include "raster/masked_copy.h"
#include "raster/raster_image.h"
#include "raster/source_blit.h"
#include "vector/hpgl_output.h"
#include "vector/mix.h"

namespace {

constexpr ROP4 kSourceAnd = 0x8888;
constexpr ROP4 kSourceInvert = 0x6666;
constexpr ROP4 kSourcePaint = 0xEEEE;
// Source copy where the mask is 0, the destination kept where it is 1: without a mask
// nothing would be drawn.
constexpr ROP4 kMaskedSourceCopy = 0xCCAA;
constexpr BYTE kBlackness = 0x00;
constexpr ULONG kSolidBlack = 0x000000;
// The largest pattern, as 24-bit pixels, that one download carries.
constexpr ULONG kLargestPatternBytes = 32755;

bool IsDeviceSurface(const PDEV& pdev, const SURFOBJ* surface) {
  return surface != nullptr && pdev.surface != nullptr && surface->hsurf == pdev.surface;
}

bool IsComplex(const CLIPOBJ* clip) { return clip != nullptr && clip->iDComplexity == DC_COMPLEX; }

// A pattern brush too large to download: its fill goes rectangle by rectangle.
bool IsOversizedPattern(BRUSHOBJ* brush) {
  if (brush == nullptr || brush->iSolidColor != 0xFFFFFFFF) return false;
  const RBRUSH* realized = RealizedBrush(brush);
  return realized != nullptr && BrushPatternBytes24(*realized) > kLargestPatternBytes;
}

// The printer's merge of a source with the destination where the previous blit masked
// it: SRCAND then SRCINVERT at a new origin is an image laid over its mask, which the
// printer prints as SRCPAINT. SRCINVERT, SRCAND, SRCINVERT at one origin stays XOR.
ROP4 MergedRop4(const BLITSTATE& state, ROP4 rop4, const RECTL& destination) {
  if (rop4 != kSourceInvert || state.lastRop4 != kSourceAnd) return rop4;
  const bool sameOrigin =
      state.invertSeen && state.invertOrigin.x == destination.left && state.invertOrigin.y == destination.top;
  return sameOrigin ? rop4 : kSourcePaint;
}

void RememberBlit(BLITSTATE& state, ROP4 rop4, const RECTL& destination) {
  if (rop4 == kSourceInvert) {
    state.invertOrigin = POINTL{destination.left, destination.top};
    state.invertSeen = TRUE;
  }
  state.lastRop4 = rop4;
}

// The transparent pattern mode of one call.
class TransparentPatternMode {
 public:
  TransparentPatternMode(PDEV& pdev, ROP4 rop4) : pdev_(pdev) {
    pdev_.blit.transparentPattern = IsMaskedPatternRop4(rop4) ? TRUE : FALSE;
  }
  ~TransparentPatternMode() { pdev_.blit.transparentPattern = FALSE; }
  TransparentPatternMode(const TransparentPatternMode&) = delete;
  TransparentPatternMode& operator=(const TransparentPatternMode&) = delete;

 private:
  PDEV& pdev_;
};

// The blit as the printer draws it, on the page's clip.
BOOL DrawOnPage(PDEV& pdev, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translation,
                const RECTL& destination, POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush, ROP4 rop4) {
  const TransparentPatternMode transparent(pdev, rop4);
  if (source == nullptr && IsComplex(clip) && !IsOversizedPattern(brush))
    return FillClipRegion(pdev, clip, destination, brush, rop4);
  pdev.blit.recordedDestination =
      SIZEL{destination.right - destination.left, destination.bottom - destination.top};
  if (source == nullptr) return FillRectangles(pdev, clip, destination, brush, rop4);
  return BlitSource(pdev, source, mask, clip, translation, destination, sourcePoint ? *sourcePoint : POINTL{},
                    maskPoint ? *maskPoint : POINTL{}, brush, MergedRop4(pdev.blit, rop4, destination),
                    kStartAtCursor);
}

// A background R2 code of 0 is no code: the foreground's serves both.
ROP4 Rop4OfMix(MIX mix) {
  const ULONG foreground = mix & 0xFF;
  const ULONG background = (mix >> 8) & 0xFF;
  return static_cast<ROP4>(Rop3OfMix(background != 0 ? background : foreground)) << 8 | Rop3OfMix(foreground);
}

}  // namespace

BOOL VectorBitBlt(PDEV& pdev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                  RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  rop4 &= 0xFFFF;
  const BYTE foreground = ForegroundRop3(rop4);
  const bool maskedCopy = IsMaskedSourceCopy(rop4) && psoSrc && psoMask && pptlSrc && pptlMask;
  const bool engineBlit = !IsDeviceSurface(pdev, psoTrg) ||
                          (foreground != BackgroundRop3(rop4) && !IsMaskedPatternRop4(rop4) && !maskedCopy);
  if (engineBlit || prclTrg == nullptr) {
    if (rop4 == kMaskedSourceCopy && psoMask == nullptr) return TRUE;
    return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  }

  const RECTL destination = *prclTrg;
  const PageClip page(pdev, destination, pco);
  if (page.clip() == nullptr) return page.dropResult();

  BRUSHOBJ black{};
  if (pbo == nullptr && psoSrc == nullptr) {
    if (foreground != kBlackness) {
      // The engine draws the operation and hands its pieces back to the fill hooks.
      if (!SetMergeControl(pdev, foreground)) return FALSE;
      pdev.blit.engineDrawing = TRUE;
      const BOOL drawn = EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
      pdev.blit.engineDrawing = FALSE;
      return drawn;
    }
    black.iSolidColor = kSolidBlack;
    pbo = &black;
  }
  if (OutputHasFailed(pdev)) return FALSE;
  if (pdev.flags & kDocTextSuppressed) return TRUE;

  const BOOL drawn =
      maskedCopy
          ? DrawMaskedSourceCopy(pdev, psoSrc, psoMask, page.clip(), pxlo, destination, *pptlSrc, *pptlMask, rop4)
          : DrawOnPage(pdev, psoSrc, psoMask, page.clip(), pxlo, destination, pptlSrc, pptlMask, pbo, rop4);
  RememberBlit(pdev.blit, rop4, destination);
  return drawn;
}

BOOL VectorPaint(PDEV& pdev, SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  if (pso == nullptr) return FALSE;
  RECTL area{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
  if (pco != nullptr && pco->iDComplexity != DC_TRIVIAL && !IsEmptyRect(pco->rclBounds)) area = pco->rclBounds;
  return VectorBitBlt(pdev, pso, nullptr, nullptr, pco, nullptr, &area, nullptr, nullptr, pbo, pptlBrushOrg,
                      Rop4OfMix(mix));
}
