// The bit-block hooks of both pipelines. The vector pipeline's send bitmaps as PCL raster
// images and fills without a source as HP-GL/2; a call they refuse (FALSE) the engine
// breaks into simpler ones. The raster pipeline's hand each call to the engine, which
// draws on the band bitmap, in tiles of at most the "Division" area.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

BOOL VectorBitBlt(PDEV& pdev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                  RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL VectorCopyBits(PDEV& pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                    POINTL* pptlSrc);
BOOL VectorStretchBlt(PDEV& pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                      POINTL* pptlMask, ULONG iMode);
BOOL VectorStretchBltROP(PDEV& pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                         XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                         POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
// A fill of the clip area with the brush: a pattern blit without source or mask.
BOOL VectorPaint(PDEV& pdev, SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);

// The raster pipeline. Each call is clipped to the page first (the clip's bounds are the
// caller's again on return) and dropped when nothing of it lies on the page.
BOOL RasterBitBlt(PDEV& pdev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                  RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
// A copy onto the band bitmap; a 1-bit source without colour translation prints its
// index 1 black and its index 0 white, inside the clip only.
BOOL RasterCopyBits(PDEV& pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                    POINTL* pptlSrc);
// DrvStretchBlt (rop4 nullptr) or DrvStretchBltROP.
BOOL RasterStretchBlt(PDEV& pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                      ULONG iMode, BRUSHOBJ* pbo, const ROP4* rop4);
// The engine's stretch of `source` into `destination` (mirrored where either runs
// backwards) in tiles of at most the "Division" area, each with the part of the source
// that maps onto it; tiles that miss the clip's bounds are left out. Also the vector
// pipeline's way for the stretches the printer does not scale.
BOOL TiledEngineStretch(PDEV& pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                        XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, const RECTL& destination,
                        const RECTL& source, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, const ROP4* rop4);
