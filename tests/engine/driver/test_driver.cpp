// A rendering library as the engine sees one: a hook table, a PDEV, a page bitmap or a
// banding bitmap, documents and pages. Each hook appends one line to a log; the page it
// sends is kept as one 24-bit image for tests to compare.
#include <cstring>
#include <string>
#include <vector>

#include "test_driver.h"
#include "windows.h"

namespace {

// Settings copied in by TestDriverConfigure and read by every hook; each configure replaces the
// whole struct.
TestDriverConfig config;
// The log lines gathered since the last configure or take.
std::string journal;
// Holds the text handed out by TestDriverTakeLog, so the returned pointer stays valid until the
// next take.
std::string taken;
// The kept page: config.height rows of Stride() bytes, reset to 0xFF in EnableSurface and written
// by KeepRows at SendPage or at each NextBand.
std::vector<BYTE> pageImage;

// PdevOf compares this tag to reject DHPDEVs that EnablePDEV did not make.
constexpr ULONG kSignature = 0x54445256;  // "TDRV"

// Per-device state behind the DHPDEV; bandHeight and bandTop are used only when the surface is a
// banding bitmap.
struct Pdev {
  ULONG signature = kSignature;
  HDEV hdev = nullptr;
  HSURF surface = nullptr;
  HPALETTE palette = nullptr;
  LONG bandHeight = 0;
  LONG bandTop = 0;
};

void Log(const std::string& line) { journal += line + "\n"; }

// Formats a rectangle as "left,top,right,bottom", e.g. {2,3,10,7} gives "2,3,10,7"; a null
// rectangle gives "-".
std::string Rect(const RECTL* rect) {
  return rect == nullptr ? "-"
                         : std::to_string(rect->left) + "," + std::to_string(rect->top) + "," +
                               std::to_string(rect->right) + "," + std::to_string(rect->bottom);
}

// The complexity number, then the bounds, e.g. "clip 1 2,3,6,7"; a null clip gives "clip -".
std::string Clip(const CLIPOBJ* clip) {
  return clip == nullptr ? "clip -" : "clip " + std::to_string(clip->iDComplexity) + " " + Rect(&clip->rclBounds);
}

// Returns null for a null handle or a wrong tag; the hooks then return FALSE or do nothing.
Pdev* PdevOf(DHPDEV dhpdev) {
  auto* pdev = reinterpret_cast<Pdev*>(dhpdev);
  return pdev != nullptr && pdev->signature == kSignature ? pdev : nullptr;
}

Pdev* PdevOf(SURFOBJ* pso) { return pso == nullptr ? nullptr : PdevOf(pso->dhpdev); }

// Bytes in one page row at 24 bits per pixel, e.g. 64 pixels give 192. KeepRows and Fill copy this
// many bytes per row but step rows by the bitmap's lDelta.
ULONG Stride() { return static_cast<ULONG>(config.width) * 3; }

// Copies rows of a 24-bit bitmap into the page image from page row `top` on.
void KeepRows(SURFOBJ* pso, LONG top) {
  // A device surface has no bits, so nothing is kept for it.
  if (pso == nullptr || pso->pvScan0 == nullptr) return;
  // Stops at the page bottom: with 48 rows and 5 bands each band is 10 rows, and of the last band,
  // at top 40, only 8 rows land on the page.
  for (LONG y = 0; y < pso->sizlBitmap.cy && top + y < config.height; ++y) {
    const BYTE* row = static_cast<const BYTE*>(pso->pvScan0) + static_cast<LONG_PTR>(y) * pso->lDelta;
    std::memcpy(pageImage.data() + (top + y) * Stride(), row, Stride());
  }
}

void Fill(SURFOBJ* pso, BYTE value) {
  for (LONG y = 0; y < pso->sizlBitmap.cy; ++y) {
    std::memset(static_cast<BYTE*>(pso->pvScan0) + static_cast<LONG_PTR>(y) * pso->lDelta, value, Stride());
  }
}

// Fills the engine's GDIINFO and DEVINFO from the configuration and returns a new Pdev, which
// stays owned through the handle until DisablePDEV deletes it.
DHPDEV APIENTRY EnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                           ULONG cjDevInfo, DEVINFO* pdi, HDEV, LPWSTR, HANDLE) {
  Log("EnablePDEV " + std::to_string(pdm != nullptr ? pdm->dmCopies : 0));
  // Too small a buffer fails before anything is written or allocated.
  if (cjCaps < sizeof(GDIINFO) || cjDevInfo < sizeof(DEVINFO)) return nullptr;
  for (ULONG i = 0; i < cPat; ++i) phsurfPatterns[i] = nullptr;
  auto* caps = reinterpret_cast<GDIINFO*>(pdevcaps);
  caps->ulVersion = 0x500;
  caps->ulTechnology = DT_RASPRINTER;
  caps->ulHorzRes = static_cast<ULONG>(config.width);
  caps->ulVertRes = static_cast<ULONG>(config.height);
  caps->cBitsPixel = 24;
  caps->cPlanes = 1;
  pdi->flGraphicsCaps = GCAPS_BEZIERS | (config.ditherOnRealize ? GCAPS_DITHERONREALIZE : 0);
  pdi->iDitherFormat = BMF_24BPP;
  auto* pdev = new Pdev();
  // This palette is the device's default and is deleted in DisablePDEV.
  pdev->palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  pdi->hpalDefault = pdev->palette;
  return reinterpret_cast<DHPDEV>(pdev);
}

// The stored hdev is what EnableSurface associates the surface with; when omitCompletePdev leaves
// this hook out of the table, hdev stays null.
VOID APIENTRY CompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  Log("CompletePDEV");
  if (Pdev* pdev = PdevOf(dhpdev)) pdev->hdev = hdev;
}

// Succeeds only when both handles are this driver's; no state moves from the old PDEV to the new.
BOOL APIENTRY ResetPDEV(DHPDEV oldPdev, DHPDEV newPdev) {
  Log("ResetPDEV");
  return PdevOf(oldPdev) != nullptr && PdevOf(newPdev) != nullptr;
}

VOID APIENTRY DisablePDEV(DHPDEV dhpdev) {
  Log("DisablePDEV");
  Pdev* pdev = PdevOf(dhpdev);
  if (pdev == nullptr) return;
  EngDeletePalette(pdev->palette);
  delete pdev;
}

// Each call whitens the kept page, then makes either a bitless device surface or a 24-bit top-down
// bitmap of one band.
HSURF APIENTRY EnableSurface(DHPDEV dhpdev) {
  Log("EnableSurface");
  Pdev* pdev = PdevOf(dhpdev);
  if (pdev == nullptr) return nullptr;
  pageImage.assign(Stride() * static_cast<ULONG>(config.height), 0xFF);
  if (config.deviceSurface) {
    pdev->surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), SIZEL{config.width, config.height}, BMF_24BPP);
  } else {
    // Rounds up so the bands cover the page: 48 rows in 3 bands gives 16, in 5 bands (48 + 4) / 5
    // = 10; no bands gives one full-page bitmap.
    pdev->bandHeight = config.bands == 0 ? config.height
                                         : (config.height + static_cast<LONG>(config.bands) - 1) / static_cast<LONG>(config.bands);
    pdev->surface = reinterpret_cast<HSURF>(
        EngCreateBitmap(SIZEL{config.width, pdev->bandHeight}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
  }
  // The configured hooks decide which drawing calls the engine sends to this driver for the
  // surface.
  if (pdev->surface == nullptr || !EngAssociateSurface(pdev->surface, pdev->hdev, config.hooks)) return nullptr;
  // Starts the bitmap white, matching the white kept page, so undrawn pixels compare equal.
  if (!config.deviceSurface) {
    SURFOBJ* so = EngLockSurface(pdev->surface);
    Fill(so, 0xFF);
    EngUnlockSurface(so);
  }
  if (config.bands != 0) EngMarkBandingSurface(pdev->surface);
  return pdev->surface;
}

VOID APIENTRY DisableSurface(DHPDEV dhpdev) {
  Log("DisableSurface");
  if (Pdev* pdev = PdevOf(dhpdev)) EngDeleteSurface(pdev->surface);
}

BOOL APIENTRY StartDoc(SURFOBJ* pso, LPWSTR docName, DWORD jobId) {
  // A null name is logged as "-"; each UTF-16 unit becomes one char in the log.
  const std::u16string name = docName != nullptr ? std::u16string(docName) : u"-";
  Log("StartDoc " + std::string(name.begin(), name.end()) + " " + std::to_string(jobId));
  return PdevOf(pso) != nullptr;
}

BOOL APIENTRY EndDoc(SURFOBJ* pso, FLONG fl) {
  Log("EndDoc " + std::to_string(fl));
  return PdevOf(pso) != nullptr;
}

BOOL APIENTRY StartPage(SURFOBJ* pso) {
  Log("StartPage");
  return PdevOf(pso) != nullptr;
}

// A cancelled job fails the page, as a driver that stops writing does.
BOOL APIENTRY SendPage(SURFOBJ* pso) {
  if (EngCheckAbort(pso)) {
    Log("SendPage aborted");
    return FALSE;
  }
  Log("SendPage");
  KeepRows(pso, 0);
  if (pso->pvScan0 != nullptr) Fill(pso, 0xFF);
  return TRUE;
}

BOOL APIENTRY StartBanding(SURFOBJ* pso, POINTL* pptl) {
  Log("StartBanding");
  Pdev* pdev = PdevOf(pso);
  if (pdev == nullptr) return FALSE;
  // The first band starts at the page's top left.
  pdev->bandTop = 0;
  *pptl = POINTL{0, 0};
  return TRUE;
}

// Keeps the current band at its page row, whitens the bitmap and moves down one band height; with
// 48 rows and 3 bands the origins go 0, 16, 32, and then (-1,-1) marks that no band is left.
BOOL APIENTRY NextBand(SURFOBJ* pso, POINTL* pptl) {
  Pdev* pdev = PdevOf(pso);
  if (pdev == nullptr) return FALSE;
  Log("NextBand " + std::to_string(pdev->bandTop));
  KeepRows(pso, pdev->bandTop);
  Fill(pso, 0xFF);
  pdev->bandTop += pdev->bandHeight;
  *pptl = pdev->bandTop < config.height ? POINTL{0, pdev->bandTop} : POINTL{-1, -1};
  return TRUE;
}

ULONG APIENTRY Escape(SURFOBJ*, ULONG iEsc, ULONG cjIn, PVOID, ULONG, PVOID) {
  Log("Escape " + std::to_string(iEsc) + " " + std::to_string(cjIn));
  // The result differs from the escape code, so a caller can see the driver's value come back.
  return iEsc + 1;
}

ULONG APIENTRY DrawEscape(SURFOBJ*, ULONG iEsc, CLIPOBJ* pco, RECTL* prcl, ULONG cjIn, PVOID) {
  Log("DrawEscape " + std::to_string(iEsc) + " " + Clip(pco) + " " + Rect(prcl) + " " + std::to_string(cjIn));
  return iEsc == 8 ? 1 : 0;
}

BOOL APIENTRY BitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ*, RECTL* prclTrg, POINTL*, POINTL*,
                     BRUSHOBJ*, POINTL*, ROP4 rop4) {
  Log("BitBlt " + Rect(prclTrg) + " " + Clip(pco) + " rop " + std::to_string(rop4));
  return TRUE;
}

// Only bitmap destinations are copied, through EngCopyBits; a copy to the device surface is logged
// and reported as done.
BOOL APIENTRY CopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                       POINTL* pptlSrc) {
  Log("CopyBits " + Rect(prclDest) + " " + Clip(pco));
  return psoDest->iType == STYPE_BITMAP ? EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc) : TRUE;
}

// Paints with the driver's realization of the brush (one byte), asked for twice: the
// engine realizes a brush once.
BOOL APIENTRY Paint(SURFOBJ*, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix) {
  const BYTE* realized = static_cast<const BYTE*>(BRUSHOBJ_pvGetRbrush(pbo));
  const bool again = BRUSHOBJ_pvGetRbrush(pbo) == realized;
  Log("Paint " + Clip(pco) + " mix " + std::to_string(mix) + " brush " +
      (realized == nullptr ? std::string("-") : std::to_string(*realized)) + (again ? "" : " changed"));
  return TRUE;
}

// Realizes a brush as one byte: the first byte of a pattern's bits, or 0x5A when there is no
// pattern; failing to allocate it fails the realization.
BOOL APIENTRY RealizeBrush(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ*, ULONG iHatch) {
  Log("RealizeBrush " + std::string(psoPattern != nullptr ? "pattern" : "solid") + " " + std::to_string(iHatch));
  auto* realized = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(pbo, 1));
  if (realized == nullptr) return FALSE;
  *realized = psoPattern != nullptr ? static_cast<const BYTE*>(psoPattern->pvScan0)[0] : 0x5A;
  return TRUE;
}

BOOL APIENTRY FillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ*, POINTL*, MIX, FLONG flOptions) {
  Log("FillPath " + std::to_string(ppo->cCurves) + " " + Clip(pco) + " mode " + std::to_string(flOptions));
  return TRUE;
}

VOID APIENTRY DisableDriver() { Log("DisableDriver"); }

template <typename Fn>
PFN Entry(Fn function) {
  // Any hook's signature is cast to the table's generic PFN through a plain function pointer type.
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(function));
}

// The table lists the drawing hooks the configuration asks the surface to hook.
std::vector<DRVFN> BuildTable() {
  std::vector<DRVFN> table = {
      {INDEX_DrvEnablePDEV, Entry(EnablePDEV)},     {INDEX_DrvResetPDEV, Entry(ResetPDEV)},
      {INDEX_DrvDisablePDEV, Entry(DisablePDEV)},   {INDEX_DrvEnableSurface, Entry(EnableSurface)},
      {INDEX_DrvDisableSurface, Entry(DisableSurface)}, {INDEX_DrvStartDoc, Entry(StartDoc)},
      {INDEX_DrvEndDoc, Entry(EndDoc)},             {INDEX_DrvStartPage, Entry(StartPage)},
      {INDEX_DrvSendPage, Entry(SendPage)},         {INDEX_DrvStartBanding, Entry(StartBanding)},
      {INDEX_DrvNextBand, Entry(NextBand)},         {INDEX_DrvEscape, Entry(Escape)},
      {INDEX_DrvDrawEscape, Entry(DrawEscape)},
      {INDEX_DrvRealizeBrush, Entry(RealizeBrush)}, {INDEX_DrvDisableDriver, Entry(DisableDriver)},
  };
  // Without this entry the engine finds no DrvCompletePDEV, and Pdev::hdev stays null.
  if (!config.omitCompletePdev) table.push_back({INDEX_DrvCompletePDEV, Entry(CompletePDEV)});
  // Pairs each drawing hook flag with its table index, so the table offers a drawing entry only
  // when config.hooks names it, e.g. HOOK_PAINT | HOOK_COPYBITS adds CopyBits and Paint.
  const struct {
    FLONG hook;
    ULONG index;
    PFN function;
  } drawing[] = {
      {HOOK_BITBLT, INDEX_DrvBitBlt, Entry(BitBlt)},
      {HOOK_COPYBITS, INDEX_DrvCopyBits, Entry(CopyBits)},
      {HOOK_PAINT, INDEX_DrvPaint, Entry(Paint)},
      {HOOK_FILLPATH, INDEX_DrvFillPath, Entry(FillPath)},
  };
  for (const auto& entry : drawing) {
    if (config.hooks & entry.hook) table.push_back({entry.index, entry.function});
  }
  return table;
}

// Kept at namespace scope so the array DrvEnableDriver hands out outlives that call; each enable
// rebuilds it.
std::vector<DRVFN> hookTable;

}  // namespace

// Answers only the user-mode query, writing 1; the needed size is set before the buffer check, so
// a caller with no buffer still learns it.
ZK_EXPORT BOOL APIENTRY DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  if (dwMode != DRVQUERY_USERMODE) return FALSE;
  *pcbNeeded = sizeof(DWORD);
  if (cbBuf < sizeof(DWORD) || pBuffer == nullptr) return FALSE;
  *static_cast<DWORD*>(pBuffer) = 1;
  return TRUE;
}

ZK_EXPORT BOOL APIENTRY DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  // Logs 1 or 0 for whether the engine version is at least NT5.01, then the buffer size.
  Log("EnableDriver " + std::to_string(iEngineVersion >= DDI_DRIVER_VERSION_NT5_01) + " " + std::to_string(cj));
  // enableDriverResult lets a test make the enable fail; then no table is built.
  if (!config.enableDriverResult || cj < sizeof(DRVENABLEDATA)) return FALSE;
  hookTable = BuildTable();
  pded->iDriverVersion = config.driverVersion;
  pded->c = static_cast<ULONG>(hookTable.size());
  pded->pdrvfn = hookTable.data();
  return TRUE;
}

ZK_EXPORT void TestDriverConfigure(const TestDriverConfig* settings) {
  // Clears the log but leaves the kept page image as it is.
  config = *settings;
  journal.clear();
}

ZK_EXPORT const char* TestDriverTakeLog() {
  taken = journal;
  journal.clear();
  return taken.c_str();
}

// Reports the page size in bytes; both are empty until a surface has been enabled.
ZK_EXPORT const BYTE* TestDriverPage(ULONG* size) {
  *size = static_cast<ULONG>(pageImage.size());
  return pageImage.data();
}
