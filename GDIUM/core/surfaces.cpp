// The surface of a PDEV: a device surface the vector pipeline draws on through its hooks,
// or the raster pipeline's 24-bit bitmap that the engine renders into, band by band.
#include <cstring>

#include "core/document_buffers.h"
#include "core/fault_guard.h"
#include "core/graphics_state.h"
#include "core/hooks.h"
#include "core/pdev.h"
#include "core/sheets.h"

namespace {

constexpr FLONG kVectorHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH |
                               HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_COPYBITS | HOOK_STRETCHBLTROP;
static_assert(kVectorHooks == 0x24FB);
constexpr FLONG kRasterHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH | HOOK_COPYBITS;
static_assert(kRasterHooks == 0x43B);

constexpr LONG kMaxBands = 8;
constexpr LONG kNarrowestBand = 32;  // dots across the band
constexpr LONG kShortestBand = 8;    // dots along the banding axis
constexpr WORD kDriverExpand = 0x1;  // DetailFlags: the driver scales the output itself

LONG DivideRoundingUp(LONG value, LONG by) { return (value + by - 1) / by; }

// The size of one band when the page is cut into `count` bands: across the page in
// portrait, side by side in landscape.
SIZEL BandSize(const PDEV& pdev, SIZEL page, LONG count) {
  return pdev.geometry.landscape ? SIZEL{DivideRoundingUp(page.cx, count), page.cy}
                                 : SIZEL{page.cx, DivideRoundingUp(page.cy, count)};
}

DWORD StrideOf(LONG width) { return (static_cast<DWORD>(width) * 3 + 3) & ~DWORD{3}; }

// The pixel memory of the band bitmap: the memory a reset handed over, else a new block,
// with one more band each time the allocation fails while bands can still shrink.
bool AllocateBandPixels(PDEV& pdev) {
  BANDSTATE& bands = pdev.document.bands;
  if ((pdev.flags & kDocBitmapReused) && bands.pixels != nullptr) return true;
  const SIZEL sheet = RasterSheetSize(pdev);
  const bool wholeSheet = sheet.cx != pdev.geometry.logicalPage.cx || sheet.cy != pdev.geometry.logicalPage.cy;
  LONG count = wholeSheet ? 1 : static_cast<LONG>(pdev.printerData.banding) + 1;
  for (;;) {
    const SIZEL band = BandSize(pdev, sheet, count);
    const SIZE_T size = static_cast<SIZE_T>(StrideOf(band.cx)) * static_cast<SIZE_T>(band.cy);
    bands.pixels = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, size));
    if (bands.pixels != nullptr) {
      // Rounding the band up may leave fewer bands than asked for, none of them empty.
      bands.count = pdev.geometry.landscape ? DivideRoundingUp(sheet.cx, band.cx) : DivideRoundingUp(sheet.cy, band.cy);
      bands.bitmap = band;
      bands.stride = StrideOf(band.cx);
      return true;
    }
    if (wholeSheet || band.cx <= kNarrowestBand || band.cy <= kShortestBand || count >= kMaxBands) return false;
    ++count;
  }
}

HSURF EnableRasterSurface(PDEV& pdev) {
  if (!AllocateBandPixels(pdev)) return nullptr;
  BANDSTATE& bands = pdev.document.bands;
  const HSURF surface = reinterpret_cast<HSURF>(EngCreateBitmap(bands.bitmap, static_cast<LONG>(bands.stride), BMF_24BPP,
                                                                BMF_TOPDOWN, bands.pixels));
  if (surface == nullptr) return nullptr;
  // Always registered for banding, also as a single band: the engine then asks for the
  // origin of every band, which is also how N-up cells find their place on the sheet.
  if (!EngAssociateSurface(surface, pdev.engine, kRasterHooks) || !EngMarkBandingSurface(surface) ||
      (pdev.bandSurface = EngLockSurface(surface)) == nullptr) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  pdev.flags |= kDocBandingMarked;
  pdev.surface = surface;
  EraseBandBitmap(pdev);
  return surface;
}

HSURF EnableVectorSurface(PDEV& pdev) {
  SIZEL size = pdev.geometry.logicalPage;
  if ((pdev.devmode.DetailFlags & kDriverExpand) && pdev.geometry.scaling > 0) {
    size.cx = size.cx * 1000 / pdev.geometry.scaling + 1;
    size.cy = size.cy * 1000 / pdev.geometry.scaling + 1;
  }
  const HSURF surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(&pdev), size, BMF_24BPP);
  if (surface == nullptr) return nullptr;
  if (!EngAssociateSurface(surface, pdev.engine, kVectorHooks)) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  pdev.surface = surface;
  pdev.graphics.patternIndex = kNoPatternCached;
  return surface;
}

}  // namespace

void EraseBandBitmap(PDEV& pdev) {
  const BANDSTATE& bands = pdev.document.bands;
  if (bands.pixels != nullptr)
    std::memset(bands.pixels, 0xFF, static_cast<size_t>(bands.stride) * static_cast<size_t>(bands.bitmap.cy));
}

// DrvEnableSurface
HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev) {
  return Guarded(kFaultEnableSurface, HookAddress(&DrvEnableSurface), HSURF{}, [&]() -> HSURF {
    PDEV* pdev = CheckedPdev(dhpdev);
    if (pdev == nullptr || pdev->surface != nullptr) return nullptr;
    return IsRasterPipeline(*pdev) ? EnableRasterSurface(*pdev) : EnableVectorSurface(*pdev);
  });
}

// DrvDisableSurface
VOID APIENTRY DrvDisableSurface(DHPDEV dhpdev) {
  Guarded(kFaultDisableSurface, HookAddress(&DrvDisableSurface), [&] {
    PDEV* pdev = CheckedPdev(dhpdev);
    if (pdev == nullptr) return;
    if (pdev->bandSurface != nullptr) EngUnlockSurface(pdev->bandSurface);
    pdev->bandSurface = nullptr;
    for (HSURF* surface : {&pdev->surface, &pdev->secondarySurface}) {
      if (*surface != nullptr) EngDeleteSurface(*surface);
      *surface = nullptr;
    }
    // Pixel memory that a reset handed to a new PDEV is no longer this one's.
    BANDSTATE& bands = pdev->document.bands;
    if (bands.pixels != nullptr) GlobalFree(bands.pixels);
    bands.pixels = nullptr;
    pdev->flags &= ~kDocBandingMarked;
  });
}
