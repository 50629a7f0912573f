// The colour hooks the engine asks about brushes: a dither pattern for a solid colour and
// the realisation of a pattern brush.
#include <cstring>

#include "core/fault_guard.h"
#include "core/hooks.h"
#include "core/pdev.h"
#include "raster/colour_substitution.h"
#include "raster/patterns.h"
#include "raster/realized_brush.h"

namespace {

constexpr ULONG kBitsPerDitherPixel = 24;  // DEVINFO's iDitherFormat
constexpr BYTE kFullPrimary = 255;

LONG DitherRowBytes(LONG width, ULONG bitsPerPixel) { return (width * static_cast<LONG>(bitsPerPixel) + 31) / 32 * 4; }

}  // namespace

// DrvDitherColor
ULONG APIENTRY DrvDitherColor(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul) {
  // The engine sized the buffer from DEVINFO: cxDither x cyDither pixels (the halftone
  // cell on both sides) of the 24-bit dither format, or of one bit for a monochrome dither.
  PDEV* pdev = CheckedPdev(dhpdev);
  if (!pdev || !pul || !IsRasterPipeline(*pdev)) return DCR_SOLID;
  const THRESHOLDMATRIX& matrix = pdev->palettes.threshold;
  const LONG side = pdev->halftoneCell;
  if (matrix.width == 0 || matrix.height == 0 || side <= 0) return DCR_SOLID;

  const bool mono = iMode == DM_MONOCHROME;
  const LONG stride = DitherRowBytes(side, mono ? 1 : kBitsPerDitherPixel);
  BYTE* bits = reinterpret_cast<BYTE*>(pul);
  std::memset(bits, 0, static_cast<size_t>(stride) * side);
  const COLORREF colour = rgb & 0xFFFFFF;
  const BYTE level = Luminance(colour);
  // Colour pages dither each primary; grey pages the luminance.
  const bool colourPage = IsColourMode(pdev->devmode);
  const BYTE primaries[3] = {colourPage ? GetBValue(colour) : level, colourPage ? GetGValue(colour) : level,
                             colourPage ? GetRValue(colour) : level};  // the device's pixels: blue first
  for (LONG y = 0; y < side; ++y) {
    BYTE* row = bits + static_cast<LONG_PTR>(y) * stride;
    for (LONG x = 0; x < side; ++x) {
      const BYTE threshold = matrix.cells[(y % matrix.height) * matrix.width + x % matrix.width];
      if (mono) {
        if (level < threshold) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));  // ink
        continue;
      }
      for (int i = 0; i < 3; ++i) row[3 * x + i] = primaries[i] < threshold ? 0 : kFullPrimary;
    }
  }
  return DCR_DRIVER;
}

// DrvRealizeBrush
BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                              XLATEOBJ* pxlo, ULONG iHatch) {
  return Guarded(kFaultRealizeBrush, HookAddress(&DrvRealizeBrush), FALSE, [&]() -> BOOL {
    PDEV* pdev = CheckedPdev(psoTarget);
    const bool solid = (iHatch & RB_DITHERCOLOR) != 0;
    if (!pdev || !pbo || (!solid && !psoPattern)) return FALSE;
    const BRUSHSOURCE source{solid ? nullptr : psoPattern, solid ? nullptr : psoMask, pxlo, iHatch};
    const ULONG bytes = RealizedBrushBytes(*pdev, source);
    if (bytes == 0) return FALSE;
    auto* block = static_cast<RBRUSH*>(BRUSHOBJ_pvAllocRbrush(pbo, bytes));
    if (!block) return FALSE;
    std::memset(block, 0, bytes);
    BuildRealizedBrush(*pdev, source, solid ? kUnknownState : NextBrushPatternId(pdev->palettes), block);
    return TRUE;
  });
}
