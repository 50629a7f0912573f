// The bit-block hooks of the vector pipeline: bitmaps as PCL raster images, fills without
// a source as HP-GL/2. A call they refuse (FALSE) the engine breaks into simpler ones.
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
