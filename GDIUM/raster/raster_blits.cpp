// The bit-block hooks of the raster pipeline: the engine draws on the band bitmap, in tiles
// of at most the printer's "Division" area, on the part of the clip that lies on the page.
// The engine hands coordinates and the brush origin over relative to the band already, so
// patterns stay aligned from band to band and tile to tile.
#include <algorithm>

#include "core/pdev.h"
#include "raster/blit_hooks.h"
#include "raster/blit_tiles.h"
#include "raster/clip_rectangles.h"
#include "raster/clip_to_page.h"

namespace {

// The merge the printer keeps while device text is off: destination AND (pattern OR
// source).
constexpr ROP4 kForcedMergeRop4 = 0xA8A8;

constexpr BYTE kBlack = 0x00;
constexpr BYTE kWhite = 0xFF;

bool IsOwnSurface(const PDEV& pdev, const SURFOBJ* surface) {
  return surface != nullptr && pdev.surface != nullptr && surface->hsurf == pdev.surface;
}

RECTL Ordered(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

// A point of the whole operation moved with the part that starts at `part`'s corner.
POINTL Followed(const POINTL& point, const RECTL& whole, const RECTL& part) {
  return POINTL{point.x + (part.left - whole.left), point.y + (part.top - whole.top)};
}

// Whether a tile misses the clip's bounds altogether.
bool MissesClip(const CLIPOBJ* clip, const RECTL& tile) {
  return clip != nullptr && clip->iDComplexity != DC_TRIVIAL && IsEmptyRect(Intersection(tile, clip->rclBounds));
}

// A 1-bit source copied without colour translation leaves each 24-bit pixel holding its
// index: index 1 becomes black, index 0 white. Only the pixels the copy wrote change: those
// inside the destination, the source and every clip rectangle.
void ResolveOneBitIndices(SURFOBJ& target, CLIPOBJ* clip, const RECTL& copied) {
  BYTE* const scan0 = static_cast<BYTE*>(target.pvScan0);
  if (scan0 == nullptr) return;
  const RECTL inside = Intersection(copied, RECTL{0, 0, target.sizlBitmap.cx, target.sizlBitmap.cy});
  ForEachClipRectangle(clip, inside, [&](const RECTL& part) -> BOOL {
    for (LONG y = part.top; y < part.bottom; ++y) {
      BYTE* pixel = scan0 + static_cast<LONG_PTR>(y) * target.lDelta + 3 * static_cast<LONG_PTR>(part.left);
      for (LONG x = part.left; x < part.right; ++x, pixel += 3) {
        const BYTE value = (pixel[0] & 1) ? kBlack : kWhite;
        pixel[0] = pixel[1] = pixel[2] = value;
      }
    }
    return TRUE;
  });
}

bool TranslatesNothing(const XLATEOBJ* translation) {
  return translation == nullptr || (translation->flXlate & XO_TRIVIAL) != 0;
}

}  // namespace

BOOL RasterBitBlt(PDEV& pdev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                  RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  if (!IsOwnSurface(pdev, psoTrg) || prclTrg == nullptr) {
    if (pdev.flags & kDocDeviceTextOff) rop4 = kForcedMergeRop4;
    return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  }
  const RECTL whole = Ordered(*prclTrg);
  const PageClip page(pdev, whole, pco);
  CLIPOBJ* const clip = page.clip();
  if (clip == nullptr) return page.dropResult();
  const TILEGRID grid = TileGrid(whole.right - whole.left, whole.bottom - whole.top, pdev.printerData.division);
  return ForEachTile(whole, grid, [&](const RECTL& tile) -> BOOL {
    RECTL part = Intersection(tile, clip->rclBounds);
    if (IsEmptyRect(part)) return TRUE;
    POINTL source = pptlSrc ? Followed(*pptlSrc, whole, part) : POINTL{};
    POINTL mask = pptlMask ? Followed(*pptlMask, whole, part) : POINTL{};
    return EngBitBlt(psoTrg, psoSrc, psoMask, clip, pxlo, &part, pptlSrc ? &source : nullptr,
                     pptlMask ? &mask : nullptr, pbo, pptlBrush, rop4);
  });
}

BOOL RasterCopyBits(PDEV& pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                    POINTL* pptlSrc) {
  if (!IsOwnSurface(pdev, psoDest) || prclDest == nullptr || pptlSrc == nullptr || psoSrc == nullptr)
    return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
  const RECTL whole = Ordered(*prclDest);
  const PageClip page(pdev, whole, pco);
  if (page.clip() == nullptr) return page.dropResult();
  RECTL destination = whole;
  if (!EngCopyBits(psoDest, psoSrc, page.clip(), pxlo, &destination, pptlSrc)) return FALSE;
  if (psoDest->iBitmapFormat == BMF_24BPP && psoSrc->iBitmapFormat == BMF_1BPP && TranslatesNothing(pxlo)) {
    const LONG left = whole.left - pptlSrc->x, top = whole.top - pptlSrc->y;
    const RECTL sourceExtent{left, top, left + psoSrc->sizlBitmap.cx, top + psoSrc->sizlBitmap.cy};
    ResolveOneBitIndices(*psoDest, page.clip(), Intersection(whole, sourceExtent));
  }
  return TRUE;
}

BOOL TiledEngineStretch(PDEV& pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                        XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, const RECTL& destination,
                        const RECTL& source, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, const ROP4* rop4) {
  const POINTL sourceCorner{std::min(source.left, source.right), std::min(source.top, source.bottom)};
  return ForEachStretchTile(destination, source, pdev.printerData.division, [&](const STRETCHPART& part) -> BOOL {
    if (MissesClip(pco, Ordered(part.destination))) return TRUE;
    RECTL target = part.destination;
    RECTL from = part.source;
    POINTL mask = pptlMask ? POINTL{pptlMask->x + (from.left - sourceCorner.x), pptlMask->y + (from.top - sourceCorner.y)}
                           : POINTL{};
    POINTL* const maskPoint = pptlMask ? &mask : nullptr;
    return rop4 ? EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, &target, &from, maskPoint,
                                   iMode, pbo, *rop4)
                : EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, &target, &from, maskPoint, iMode);
  });
}

BOOL RasterStretchBlt(PDEV& pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                      ULONG iMode, BRUSHOBJ* pbo, const ROP4* rop4) {
  if (!IsOwnSurface(pdev, psoDest) || prclDest == nullptr || prclSrc == nullptr) {
    return rop4 ? EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                                   iMode, pbo, *rop4)
                : EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                                iMode);
  }
  const PageClip page(pdev, Ordered(*prclDest), pco);
  if (page.clip() == nullptr) return page.dropResult();
  return TiledEngineStretch(pdev, psoDest, psoSrc, psoMask, page.clip(), pxlo, pca, pptlHTOrg, *prclDest, *prclSrc,
                            pptlMask, iMode, pbo, rop4);
}
