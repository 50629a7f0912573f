// The drawing hooks. The raster pipeline hands every call to the engine, which draws on
// the band bitmap the PDEV owns (large blits in tiles). The vector pipeline turns calls into printer commands;
// what it does not turn into commands it refuses, and the engine then breaks the call
// down into simpler ones or draws it itself.
#include "core/fault_guard.h"
#include "core/hooks.h"
#include "core/pdev.h"
#include "raster/blit_hooks.h"
#include "vector/path_hooks.h"

namespace {

// The PDEV a blit belongs to: the target's, else the source's; nullptr when neither
// surface is this driver's.
PDEV* BlitPdev(SURFOBJ* target, SURFOBJ* source) {
  // The target is checked first, so a blit from this driver's surface onto a foreign target still
  // runs through this PDEV; nullptr comes back only when neither surface passes CheckedPdev.
  if (PDEV* pdev = CheckedPdev(target)) return pdev;
  return CheckedPdev(source);
}

}  // namespace

// DrvBitBlt
BOOL APIENTRY DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                        POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  // Each blit hook dispatches three ways: with no PDEV it goes straight to the engine's
  // counterpart; otherwise the PDEV's pipeline picks the raster or the vector implementation,
  // passing the same arguments.
  return Guarded(kFaultBitBlt, HookAddress(&DrvBitBlt), FALSE, [&]() -> BOOL {
    PDEV* pdev = BlitPdev(psoTrg, psoSrc);
    if (!pdev) return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
    if (IsRasterPipeline(*pdev))
      return RasterBitBlt(*pdev, psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
    return VectorBitBlt(*pdev, psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  });
}

// DrvCopyBits
BOOL APIENTRY DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                          POINTL* pptlSrc) {
  // The same dispatch as DrvBitBlt: the PDEV comes from the destination, or else from the source.
  return Guarded(kFaultCopyBits, HookAddress(&DrvCopyBits), FALSE, [&]() -> BOOL {
    PDEV* pdev = BlitPdev(psoDest, psoSrc);
    if (!pdev) return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
    if (IsRasterPipeline(*pdev)) return RasterCopyBits(*pdev, psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
    return VectorCopyBits(*pdev, psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
  });
}

// DrvStretchBlt
BOOL APIENTRY DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                            COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                            ULONG iMode) {
  // RasterStretchBlt serves both stretch hooks; from here it receives no brush and no ROP, whereas
  // DrvStretchBltROP passes its brush and a ROP.
  return Guarded(kFaultStretchBlt, HookAddress(&DrvStretchBlt), FALSE, [&]() -> BOOL {
    PDEV* pdev = BlitPdev(psoDest, psoSrc);
    if (!pdev)
      return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
    if (IsRasterPipeline(*pdev))
      return RasterStretchBlt(*pdev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                              iMode, nullptr, nullptr);
    return VectorStretchBlt(*pdev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                            iMode);
  });
}

// DrvStretchBltROP
BOOL APIENTRY DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                               POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
  return Guarded(kFaultStretchBltROP, HookAddress(&DrvStretchBltROP), FALSE, [&]() -> BOOL {
    PDEV* pdev = BlitPdev(psoDest, psoSrc);
    if (!pdev)
      return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                              pbo, rop4);
    // Only the low 16 bits of the DWORD reach the raster path (0x0012ABCD becomes 0xABCD); the
    // vector path still receives the full rop4.
    const ROP4 rop = static_cast<ROP4>(rop4 & 0xFFFF);
    if (IsRasterPipeline(*pdev))
      return RasterStretchBlt(*pdev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                              iMode, pbo, &rop);
    return VectorStretchBltROP(*pdev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc,
                               pptlMask, iMode, pbo, rop4);
  });
}

// DrvStrokePath
BOOL APIENTRY DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                            POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  // The path hooks take the PDEV from the target alone; a surface that is not this driver's
  // returns FALSE rather than going to the engine.
  return Guarded(kFaultStrokePath, HookAddress(&DrvStrokePath), FALSE, [&]() -> BOOL {
    PDEV* pdev = CheckedPdev(pso);
    if (!pdev) return FALSE;
    // The vector pipeline turns the stroke into commands, while the raster pipeline lets
    // EngStrokePath draw it on the band bitmap.
    if (!IsRasterPipeline(*pdev))
      return VectorStrokePath(*pdev, pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
    return EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
  });
}

// DrvFillPath
// A winding fill inside a complex clip is always refused: the engine breaks it down.
BOOL APIENTRY DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                          FLONG flOptions) {
  return Guarded(kFaultFillPath, HookAddress(&DrvFillPath), FALSE, [&]() -> BOOL {
    PDEV* pdev = CheckedPdev(pso);
    if (!pdev) return FALSE;
    // This test comes before the pipeline is chosen, so both pipelines refuse. flOptions is
    // compared for equality with FP_WINDINGMODE, and a null, DC_TRIVIAL or DC_RECT clip passes.
    if (pco && pco->iDComplexity == DC_COMPLEX && flOptions == FP_WINDINGMODE) return FALSE;
    if (!IsRasterPipeline(*pdev)) return VectorFillPath(*pdev, pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
    return EngFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
  });
}

// DrvStrokeAndFillPath
BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                   LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                   FLONG flOptions) {
  // As with the other path hooks, the vector pipeline gets its combined stroke-and-fill call, and
  // the raster pipeline the engine's.
  return Guarded(kFaultStrokeAndFillPath, HookAddress(&DrvStrokeAndFillPath), FALSE, [&]() -> BOOL {
    PDEV* pdev = CheckedPdev(pso);
    if (!pdev) return FALSE;
    if (!IsRasterPipeline(*pdev))
      return VectorStrokeAndFillPath(*pdev, pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                     flOptions);
    return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions);
  });
}

// DrvPaint
BOOL APIENTRY DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  // In the vector pipeline VectorPaint writes the brush fill of the clip region as commands; in
  // the raster pipeline EngPaint draws it on the band bitmap.
  return Guarded(kFaultPaint, HookAddress(&DrvPaint), FALSE, [&]() -> BOOL {
    PDEV* pdev = CheckedPdev(pso);
    if (!pdev) return FALSE;
    if (!IsRasterPipeline(*pdev)) return VectorPaint(*pdev, pso, pco, pbo, pptlBrushOrg, mix);
    return EngPaint(pso, pco, pbo, pptlBrushOrg, mix);
  });
}

// DrvTextOut
// While the user-interface library suppresses text, text succeeds without output.
BOOL APIENTRY DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                         BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  return Guarded(kFaultTextOut, HookAddress(&DrvTextOut), FALSE, [&]() -> BOOL {
    const PDEV* pdev = CheckedPdev(pso);
    if (!pdev) return FALSE;
    // The suppression flag is checked before the pipeline, so suppressed text reports success in
    // both pipelines and draws nothing.
    if (pdev->flags & kDocTextSuppressed) return TRUE;
    // In the vector pipeline text is refused with FALSE; only the raster pipeline lets EngTextOut
    // draw the glyphs.
    if (!IsRasterPipeline(*pdev)) return FALSE;
    return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  });
}
