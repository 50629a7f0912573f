// The rendering library's entry: the user-mode query, the hook table the engine enables
// the driver with, and the device glyph set the font hooks hand out.
#include <iterator>

#include "core/hooks.h"

namespace {

constexpr ULONG kFirstEngineVersion = DDI_DRIVER_VERSION_NT4;
constexpr ULONG kDriverVersion = DDI_DRIVER_VERSION_NT4;
constexpr DWORD kUserModeAnswer = 1;

template <typename Fn>
DRVFN Hook(ULONG index, Fn* hook) {
  return DRVFN{index, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(hook))};
}

// The hooked calls, in the order of the driver's hook table.
const DRVFN kHooks[] = {
    Hook(INDEX_DrvEnablePDEV, &DrvEnablePDEV),
    Hook(INDEX_DrvResetPDEV, &DrvResetPDEV),
    Hook(INDEX_DrvCompletePDEV, &DrvCompletePDEV),
    Hook(INDEX_DrvDisablePDEV, &DrvDisablePDEV),
    Hook(INDEX_DrvEnableSurface, &DrvEnableSurface),
    Hook(INDEX_DrvDisableSurface, &DrvDisableSurface),
    Hook(INDEX_DrvDitherColor, &DrvDitherColor),
    Hook(INDEX_DrvStartPage, &DrvStartPage),
    Hook(INDEX_DrvStartDoc, &DrvStartDoc),
    Hook(INDEX_DrvSendPage, &DrvSendPage),
    Hook(INDEX_DrvEndDoc, &DrvEndDoc),
    Hook(INDEX_DrvStartBanding, &DrvStartBanding),
    Hook(INDEX_DrvNextBand, &DrvNextBand),
    Hook(INDEX_DrvBitBlt, &DrvBitBlt),
    Hook(INDEX_DrvStretchBlt, &DrvStretchBlt),
    Hook(INDEX_DrvStretchBltROP, &DrvStretchBltROP),
    Hook(INDEX_DrvRealizeBrush, &DrvRealizeBrush),
    Hook(INDEX_DrvCopyBits, &DrvCopyBits),
    Hook(INDEX_DrvStrokePath, &DrvStrokePath),
    Hook(INDEX_DrvFillPath, &DrvFillPath),
    Hook(INDEX_DrvStrokeAndFillPath, &DrvStrokeAndFillPath),
    Hook(INDEX_DrvTextOut, &DrvTextOut),
    Hook(INDEX_DrvQueryFont, &DrvQueryFont),
    Hook(INDEX_DrvQueryFontTree, &DrvQueryFontTree),
    Hook(INDEX_DrvQueryFontData, &DrvQueryFontData),
    Hook(INDEX_DrvEscape, &DrvEscape),
    Hook(INDEX_DrvDrawEscape, &DrvDrawEscape),
    Hook(INDEX_DrvPaint, &DrvPaint),
    Hook(INDEX_DrvGetGlyphMode, &DrvGetGlyphMode),
    Hook(INDEX_DrvQueryAdvanceWidths, &DrvQueryAdvanceWidths),
};

// Written once by DrvEnableDriver, read by the font hooks afterwards.
FD_GLYPHSET* volatile g_deviceGlyphSet = nullptr;

}  // namespace

const FD_GLYPHSET* DeviceGlyphSet() { return g_deviceGlyphSet; }

// DrvQueryDriverInfo
ZK_EXPORT BOOL APIENTRY DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  if (dwMode != DRVQUERY_USERMODE || !pcbNeeded) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *pcbNeeded = sizeof kUserModeAnswer;
  if (!pBuffer || cbBuf < sizeof kUserModeAnswer) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *static_cast<DWORD*>(pBuffer) = kUserModeAnswer;
  return TRUE;
}

// DrvEnableDriver
ZK_EXPORT BOOL APIENTRY DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  if (iEngineVersion < kFirstEngineVersion || cj < sizeof(DRVENABLEDATA) || !pded) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!g_deviceGlyphSet) {
    FD_GLYPHSET* computed = EngComputeGlyphSet(0, 0, 256);
    if (!computed) return FALSE;
    // Two engines enabling the driver at once keep the first set.
    if (InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&g_deviceGlyphSet), computed, nullptr))
      EngFreeMem(computed);
  }
  pded->iDriverVersion = kDriverVersion;
  pded->c = static_cast<ULONG>(std::size(kHooks));
  pded->pdrvfn = const_cast<DRVFN*>(kHooks);
  return TRUE;
}

// DrvDisableDriver
// The glyph set goes; the model store stays until process detach, which also deletes the
// lock that guards it.
ZK_EXPORT VOID APIENTRY DrvDisableDriver(VOID) {
  if (auto* set = static_cast<FD_GLYPHSET*>(
          InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&g_deviceGlyphSet), nullptr)))
    EngFreeMem(set);
}

// DrvDrawEscape
// Only QUERYESCSUPPORT is answered, and only for itself.
ULONG APIENTRY DrvDrawEscape(SURFOBJ*, ULONG iEsc, CLIPOBJ*, RECTL*, ULONG cjIn, PVOID pvIn) {
  if (iEsc != QUERYESCSUPPORT || cjIn < sizeof(ULONG) || !pvIn) return 0;
  return *static_cast<const ULONG*>(pvIn) == QUERYESCSUPPORT ? 1 : 0;
}
