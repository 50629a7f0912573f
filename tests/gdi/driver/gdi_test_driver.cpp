// A rendering library on a device surface that hooks every drawing call it is configured
// for and logs it with its clip, path, colours, line attributes and colour translation;
// its document hooks and PASSTHROUGH write bytes through EngWritePrinter. It also
// exports DrvDocumentEvent, so that a printer may name it as its config file.
#include "gdi_test_driver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "windows.h"

namespace {

// Holds the settings GdiTestDriverConfigure stored last. graphicsCaps goes to EnablePDEV, hooks to
// both BuildTable and EnableSurface, and failEvent and eventCopies to DrvDocumentEvent. They must
// be set before DrvEnableDriver for the hook table to match the surface.
GdiTestDriverConfig config;
// Newline-ended log lines that grow until GdiTestDriverTakeLog or GdiTestDriverConfigure clears
// them.
std::string journal;
// Keeps the text GdiTestDriverTakeLog returns, so its pointer stays valid until the next call.
std::string taken;
// Static so that the pointer DrvDocumentEvent hands back through pvOut outlives the call; each
// answer overwrites it.
DEVMODEW eventDevmode;

constexpr ULONG kSignature = 0x47445256;  // "GDRV"

// One exists per enabled PDEV, made in EnablePDEV and freed in DisablePDEV. The same pointer
// serves as the DHPDEV and as the surface's DHSURF.
struct Pdev {
  // PdevOf compares this first field to tell a Pdev from any other pointer it is handed.
  ULONG signature = kSignature;
  HDEV hdev = nullptr;
  // The hDriver handle from EnablePDEV, used for every EngWritePrinter.
  HANDLE printer = nullptr;
  HSURF surface = nullptr;
  HPALETTE palette = nullptr;
};

void Log(const std::string& line) { journal += line + "\n"; }

// Prints at least six uppercase digits, so a mix of 0x0D0D logs as 000D0D.
std::string Hex(ULONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", value);
  return text;
}

// Prints the corners in the order given, so a mirrored rectangle keeps left greater than right.
std::string Rect(const RECTL* rect) {
  return std::to_string(rect->left) + "," + std::to_string(rect->top) + "," + std::to_string(rect->right) + "," +
         std::to_string(rect->bottom);
}

std::string Clip(const CLIPOBJ* clip) {
  return clip == nullptr ? "clip -" : "clip " + std::to_string(clip->iDComplexity) + " " + Rect(&clip->rclBounds);
}

// The path's records: M starts a figure, B marks curves, Z closes; points in 28.4.
std::string PathText(PATHOBJ* path) {
  std::string text;
  PATHOBJ_vEnumStart(path);
  PATHDATA data;
  BOOL more;
  // PATHOBJ_bEnum fills data even on the call that returns FALSE, so that last record is read
  // before the loop ends.
  do {
    more = PATHOBJ_bEnum(path, &data);
    if (data.flags & PD_BEGINSUBPATH) text += " M";
    if (data.flags & PD_BEZIERS) text += " B";
    for (ULONG i = 0; i < data.count; ++i) {
      text += " " + std::to_string(data.pptfx[i].x) + "," + std::to_string(data.pptfx[i].y);
    }
    if (data.flags & PD_CLOSEFIGURE) text += " Z";
  } while (more);
  return text;
}

// The line's kind and width, then whatever differs from a plain line: end cap and join
// codes with the miter limit, every other pixel, the dash and gap lengths.
std::string Line(const LINEATTRS* line) {
  const bool geometric = (line->fl & LA_GEOMETRIC) != 0;
  std::string text = geometric ? "geometric " + std::to_string(static_cast<int>(line->elWidth.e))
                               : "cosmetic " + std::to_string(line->elWidth.l);
  // Round caps and joins with a miter limit of 10 add nothing. Otherwise the limit shows in
  // tenths, so 4.0 prints as 40/10.
  if (line->iEndCap != ENDCAP_ROUND || line->iJoin != JOIN_ROUND || line->eMiterLimit != 10.0F)
    text += " cap " + std::to_string(line->iEndCap) + " join " + std::to_string(line->iJoin) + " miter " +
            std::to_string(static_cast<int>(line->eMiterLimit * 10)) + "/10";
  if (line->fl & LA_ALTERNATE) text += " alternate";
  if (line->fl & LA_STYLED) {
    text += " styled";
    for (ULONG i = 0; i < line->cstyle; ++i)
      text += (i == 0 ? " " : ",") + std::to_string(geometric ? static_cast<int>(line->pstyle[i].e) : line->pstyle[i].l);
  }
  return text;
}

// Marks paths the engine flags as ellipses.
std::string Shape(const PATHOBJ* path) { return (path->fl & PO_ELLIPSE) != 0 ? " ellipse" : ""; }

// The source pixel at `at` as the driver sees it after the engine's colour translation.
std::string Pixel(SURFOBJ* source, XLATEOBJ* xlate, POINTL at) {
  // lDelta is negative for a bottom-up bitmap, but pvScan0 is the top row either way, so row y
  // starts y times lDelta from it.
  const BYTE* row = static_cast<const BYTE*>(source->pvScan0) + static_cast<LONG_PTR>(at.y) * source->lDelta;
  ULONG pixel = 0;
  switch (source->iBitmapFormat) {
    case BMF_8BPP:
      pixel = row[at.x];
      break;
    case BMF_16BPP:
      pixel = row[at.x * 2] | (row[at.x * 2 + 1] << 8);
      break;
    case BMF_24BPP:
      pixel = row[at.x * 3] | (row[at.x * 3 + 1] << 8) | (row[at.x * 3 + 2] << 16);
      break;
    case BMF_32BPP:
      std::memcpy(&pixel, row + at.x * 4, 4);
      break;
    default:
      // Formats not listed log "px ?" instead of being read.
      return "px ?";
  }
  return "px " + Hex(XLATEOBJ_iXlate(xlate, pixel));
}

std::string Source(SURFOBJ* source) {
  return "src " + std::to_string(source->sizlBitmap.cx) + "x" + std::to_string(source->sizlBitmap.cy);
}

Pdev* PdevOf(DHPDEV dhpdev) {
  auto* pdev = reinterpret_cast<Pdev*>(dhpdev);
  // A null handle, or one without the signature, gives null, and every caller then fails or does
  // nothing.
  return pdev != nullptr && pdev->signature == kSignature ? pdev : nullptr;
}

Pdev* PdevOf(SURFOBJ* pso) { return pso == nullptr ? nullptr : PdevOf(pso->dhpdev); }

BOOL Write(SURFOBJ* pso, const std::string& bytes) {
  Pdev* pdev = PdevOf(pso);
  DWORD written = 0;
  // Succeeds only if the PDEV is known and every byte is written.
  return pdev != nullptr &&
         EngWritePrinter(pdev->printer, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written) &&
         written == bytes.size();
}

std::string Narrow(LPCWSTR text) {
  std::string narrow;
  // Cuts each UTF-16 unit to its low byte; a null string gives an empty one.
  for (; text != nullptr && *text != 0; ++text) narrow += static_cast<char>(*text);
  return narrow;
}

DHPDEV APIENTRY EnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                           ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV, LPWSTR, HANDLE hDriver) {
  Log("EnablePDEV copies " + std::to_string(pdm != nullptr ? pdm->dmCopies : 0) + " port " + Narrow(pwszLogAddress));
  // Too small a GDIINFO or DEVINFO buffer fails the PDEV before anything is written into either.
  if (cjCaps < sizeof(GDIINFO) || cjDevInfo < sizeof(DEVINFO)) return nullptr;
  for (ULONG i = 0; i < cPat; ++i) phsurfPatterns[i] = nullptr;
  auto* caps = reinterpret_cast<GDIINFO*>(pdevcaps);
  caps->ulVersion = 0x500;
  caps->ulTechnology = DT_RASPRINTER;
  caps->ulHorzSize = 17;
  caps->ulVertSize = 8;
  caps->ulHorzRes = kGdiTestPageWidth;
  caps->ulVertRes = kGdiTestPageHeight;
  caps->cBitsPixel = 24;
  caps->cPlanes = 1;
  caps->ulNumColors = 8;
  caps->ulLogPixelsX = caps->ulLogPixelsY = 300;
  caps->ulAspectX = caps->ulAspectY = 500;
  caps->ulAspectXY = 707;
  caps->ptlPhysOffset = POINTL{kGdiTestOffset, kGdiTestOffset};
  caps->szlPhysSize = SIZEL{kGdiTestPhysicalWidth, kGdiTestPhysicalHeight};
  // This decides whether Bézier curves reach the driver, as the ellipse test shows.
  pdi->flGraphicsCaps = config.graphicsCaps;
  pdi->iDitherFormat = BMF_24BPP;
  auto* pdev = new Pdev();
  pdev->printer = hDriver;
  // A BGR palette with no entries, made the device default, so that GDI translates colours into
  // it.
  pdev->palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  pdi->hpalDefault = pdev->palette;
  return reinterpret_cast<DHPDEV>(pdev);
}

// Keeps the HDEV, which EnableSurface needs for EngAssociateSurface, so CompletePDEV must come
// before EnableSurface.
VOID APIENTRY CompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  Log("CompletePDEV");
  if (Pdev* pdev = PdevOf(dhpdev)) pdev->hdev = hdev;
}

BOOL APIENTRY ResetPDEV(DHPDEV oldPdev, DHPDEV newPdev) {
  Log("ResetPDEV");
  // Carries nothing from the old PDEV over; it only checks that both belong to this driver.
  return PdevOf(oldPdev) != nullptr && PdevOf(newPdev) != nullptr;
}

VOID APIENTRY DisablePDEV(DHPDEV dhpdev) {
  Log("DisablePDEV");
  Pdev* pdev = PdevOf(dhpdev);
  if (pdev == nullptr) return;
  // Frees the palette before the Pdev that holds its handle.
  EngDeletePalette(pdev->palette);
  delete pdev;
}

HSURF APIENTRY EnableSurface(DHPDEV dhpdev) {
  Log("EnableSurface");
  Pdev* pdev = PdevOf(dhpdev);
  if (pdev == nullptr) return nullptr;
  pdev->surface =
      EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), SIZEL{kGdiTestPageWidth, kGdiTestPageHeight}, BMF_24BPP);
  // Associating with config.hooks decides which drawing calls come to this driver; the rest stay
  // with the engine.
  if (pdev->surface == nullptr || !EngAssociateSurface(pdev->surface, pdev->hdev, config.hooks)) return nullptr;
  return pdev->surface;
}

VOID APIENTRY DisableSurface(DHPDEV dhpdev) {
  Log("DisableSurface");
  if (Pdev* pdev = PdevOf(dhpdev)) EngDeleteSurface(pdev->surface);
}

BOOL APIENTRY StartDoc(SURFOBJ* pso, LPWSTR docName, DWORD jobId) {
  Log("StartDoc " + Narrow(docName) + " " + std::to_string(jobId));
  return Write(pso, "BEGIN " + Narrow(docName) + "\n");
}

BOOL APIENTRY EndDoc(SURFOBJ* pso, FLONG fl) {
  Log("EndDoc " + std::to_string(fl));
  // An aborted document succeeds without writing END.
  return (fl & ED_ABORTDOC) != 0 || Write(pso, "END\n");
}

BOOL APIENTRY StartPage(SURFOBJ* pso) {
  Log("StartPage");
  return PdevOf(pso) != nullptr;
}

BOOL APIENTRY SendPage(SURFOBJ* pso) {
  Log("SendPage");
  return Write(pso, "PAGE\n");
}

// QUERYESCSUPPORT knows PASSTHROUGH and the reversing escape; PASSTHROUGH writes its
// bytes (a 16-bit count first) to the job.
ULONG APIENTRY Escape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  // Every call is logged first, including refused ones. The reversing escape needs an output at
  // least as large as its input and returns the byte count. PASSTHROUGH needs the count plus its
  // two bytes, so 7 bytes with a count of 5 write "hello".
  Log("Escape " + std::to_string(iEsc) + " in " + std::to_string(cjIn) + " out " + std::to_string(cjOut));
  const auto* in = static_cast<const BYTE*>(pvIn);
  switch (iEsc) {
    case QUERYESCSUPPORT: {
      WORD code = 0;
      if (cjIn >= 2) std::memcpy(&code, in, 2);
      // Only a 16-bit code is read, so a larger code is judged by its low two bytes.
      return code == PASSTHROUGH || code == kGdiTestReverseEscape ? 1 : 0;
    }
    case PASSTHROUGH: {
      WORD count = 0;
      if (cjIn < 2) return 0;
      std::memcpy(&count, in, 2);
      if (cjIn < count + 2U) return 0;
      return Write(pso, std::string(reinterpret_cast<const char*>(in) + 2, count)) ? 1 : 0;
    }
    case kGdiTestReverseEscape: {
      if (cjOut < cjIn) return 0;
      std::reverse_copy(in, in + cjIn, static_cast<BYTE*>(pvOut));
      return cjIn;
    }
    default:
      return 0;
  }
}

BOOL APIENTRY StrokePath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pbo, POINTL*, LINEATTRS* pla,
                         MIX mix) {
  // Logs what the engine passes: the path in 28.4, the clip, the translated colour, the line
  // attributes and the mix. It draws nothing and always reports success.
  Log("StrokePath" + PathText(ppo) + " " + Clip(pco) + " color " + Hex(pbo->iSolidColor) + " " + Line(pla) + " mix " +
      Hex(mix) + Shape(ppo));
  return TRUE;
}

BOOL APIENTRY FillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix, FLONG flOptions) {
  Log("FillPath" + PathText(ppo) + " " + Clip(pco) + " color " + Hex(pbo->iSolidColor) + " mode " +
      std::to_string(flOptions) + " mix " + Hex(mix) + Shape(ppo));
  return TRUE;
}

BOOL APIENTRY StrokeAndFillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pboStroke, LINEATTRS* pla,
                                BRUSHOBJ* pboFill, POINTL*, MIX, FLONG flOptions) {
  // Logs no mix here.
  Log("StrokeAndFillPath" + PathText(ppo) + " " + Clip(pco) + " color " + Hex(pboStroke->iSolidColor) + " fill " +
      Hex(pboFill->iSolidColor) + " " + Line(pla) + " mode " + std::to_string(flOptions) + Shape(ppo));
  return TRUE;
}

BOOL APIENTRY CopyBits(SURFOBJ*, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
  // Logs the pixel at the source origin.
  Log("CopyBits " + Rect(prclDest) + " from " + std::to_string(pptlSrc->x) + "," + std::to_string(pptlSrc->y) + " " +
      Source(psoSrc) + " " + Clip(pco) + " " + Pixel(psoSrc, pxlo, *pptlSrc));
  return TRUE;
}

BOOL APIENTRY BitBlt(SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ*, RECTL* prclTrg, POINTL*, POINTL*,
                     BRUSHOBJ* pbo, POINTL*, ROP4 rop4) {
  Log("BitBlt " + Rect(prclTrg) + " " + (psoSrc != nullptr ? Source(psoSrc) : "src -") + " " + Clip(pco) + " rop " +
      Hex(rop4) + " brush " + (pbo != nullptr ? Hex(pbo->iSolidColor) : "-"));
  return TRUE;
}

BOOL APIENTRY StretchBlt(SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT*, POINTL*,
                         RECTL* prclDest, RECTL* prclSrc, POINTL*, ULONG iMode) {
  // Logs the pixel at the source rectangle's top-left; iMode is the stretch mode.
  Log("StretchBlt " + Rect(prclDest) + " from " + Rect(prclSrc) + " " + Source(psoSrc) + " " + Clip(pco) + " mode " +
      std::to_string(iMode) + " " + Pixel(psoSrc, pxlo, POINTL{prclSrc->left, prclSrc->top}));
  return TRUE;
}

BOOL APIENTRY StretchBltROP(SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
                            RECTL* prclDest, RECTL* prclSrc, POINTL*, ULONG, BRUSHOBJ* pbo, DWORD rop4) {
  // Logs neither the clip nor the translation for this call.
  Log("StretchBltROP " + Rect(prclDest) + " from " + Rect(prclSrc) + " " + Source(psoSrc) + " rop " + Hex(rop4) +
      " brush " + (pbo != nullptr ? Hex(pbo->iSolidColor) : "-"));
  return TRUE;
}

VOID APIENTRY DisableDriver() { Log("DisableDriver"); }

// Casts each entry through a plain function pointer to PFN, since the hooks all have different
// signatures.
template <typename Fn>
PFN Entry(Fn function) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(function));
}

std::vector<DRVFN> BuildTable() {
  // These entries are present whatever the configuration.
  std::vector<DRVFN> table = {
      {INDEX_DrvEnablePDEV, Entry(EnablePDEV)},
      {INDEX_DrvCompletePDEV, Entry(CompletePDEV)},
      {INDEX_DrvResetPDEV, Entry(ResetPDEV)},
      {INDEX_DrvDisablePDEV, Entry(DisablePDEV)},
      {INDEX_DrvEnableSurface, Entry(EnableSurface)},
      {INDEX_DrvDisableSurface, Entry(DisableSurface)},
      {INDEX_DrvStartDoc, Entry(StartDoc)},
      {INDEX_DrvEndDoc, Entry(EndDoc)},
      {INDEX_DrvStartPage, Entry(StartPage)},
      {INDEX_DrvSendPage, Entry(SendPage)},
      {INDEX_DrvEscape, Entry(Escape)},
      {INDEX_DrvDisableDriver, Entry(DisableDriver)},
  };
  const struct {
    FLONG hook;
    ULONG index;
    PFN function;
  } drawing[] = {
      {HOOK_BITBLT, INDEX_DrvBitBlt, Entry(BitBlt)},
      {HOOK_COPYBITS, INDEX_DrvCopyBits, Entry(CopyBits)},
      {HOOK_STRETCHBLT, INDEX_DrvStretchBlt, Entry(StretchBlt)},
      {HOOK_STRETCHBLTROP, INDEX_DrvStretchBltROP, Entry(StretchBltROP)},
      {HOOK_STROKEPATH, INDEX_DrvStrokePath, Entry(StrokePath)},
      {HOOK_FILLPATH, INDEX_DrvFillPath, Entry(FillPath)},
      {HOOK_STROKEANDFILLPATH, INDEX_DrvStrokeAndFillPath, Entry(StrokeAndFillPath)},
  };
  // Lists a drawing entry only when its hook bit is set, matching the surface association, which
  // uses the same config.hooks.
  for (const auto& entry : drawing) {
    if (config.hooks & entry.hook) table.push_back({entry.index, entry.function});
  }
  return table;
}

// Global so that pdrvfn keeps pointing at live storage after DrvEnableDriver returns; each enable
// rebuilds it.
std::vector<DRVFN> hookTable;

// What an event's input says, for the log.
std::string EventInput(int iEsc, PVOID pvIn) {
  switch (iEsc) {
    case DOCUMENTEVENT_CREATEDCPRE: {
      const auto* pre = static_cast<const DOCEVENT_CREATEDCPRE*>(pvIn);
      return " " + Narrow(pre->pszDevice) + " copies " + std::to_string(pre->pdm != nullptr ? pre->pdm->dmCopies : 0);
    }
    case DOCUMENTEVENT_RESETDCPRE:
      // pvIn points at a pointer to the DEVMODEW.
      return " copies " + std::to_string((*static_cast<PDEVMODEW*>(pvIn))->dmCopies);
    case DOCUMENTEVENT_STARTDOC:
      return " " + Narrow((*static_cast<DOCINFOW**>(pvIn))->lpszDocName);
    case DOCUMENTEVENT_STARTDOCPOST:
      return " " + std::to_string(*static_cast<LONG*>(pvIn));
    case DOCUMENTEVENT_ESCAPE:
      return " " + std::to_string(static_cast<DOCEVENT_ESCAPE*>(pvIn)->iEscape);
    default:
      return "";
  }
}

}  // namespace

ZK_EXPORT BOOL APIENTRY DrvEnableDriver(ULONG, ULONG cj, DRVENABLEDATA* pded) {
  Log("EnableDriver");
  // Fails when the engine's DRVENABLEDATA is smaller than the one filled here.
  if (cj < sizeof(DRVENABLEDATA)) return FALSE;
  hookTable = BuildTable();
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT5_01;
  pded->c = static_cast<ULONG>(hookTable.size());
  pded->pdrvfn = hookTable.data();
  return TRUE;
}

ZK_EXPORT int WINAPI DrvDocumentEvent(HANDLE, HDC hdc, int iEsc, ULONG, PVOID pvIn, ULONG, PVOID pvOut) {
  // The log shows "dc" when a context is given and "-" when not, then the event's input, as in
  // "Event 11 dc 4242".
  Log("Event " + std::to_string(iEsc) + (hdc != nullptr ? " dc" : " -") + EventInput(iEsc, pvIn));
  // The configured event fails; all others succeed.
  if (iEsc == config.failEvent) return DOCUMENTEVENT_FAILURE;
  const bool answersRecord = iEsc == DOCUMENTEVENT_CREATEDCPRE || iEsc == DOCUMENTEVENT_RESETDCPRE;
  // For the two pre-events with eventCopies set, the driver answers with its own DEVMODEW holding
  // only dmSize and dmCopies. It writes that answer through pvOut as a pointer to a DEVMODEW
  // pointer.
  if (answersRecord && config.eventCopies != 0) {
    eventDevmode = DEVMODEW{};
    eventDevmode.dmSize = sizeof(DEVMODEW);
    eventDevmode.dmCopies = config.eventCopies;
    *static_cast<PDEVMODEW*>(pvOut) = &eventDevmode;
  }
  return DOCUMENTEVENT_SUCCESS;
}

ZK_EXPORT void GdiTestDriverConfigure(const GdiTestDriverConfig* settings) {
  // Replacing the settings also clears the log.
  config = *settings;
  journal.clear();
}

ZK_EXPORT const char* GdiTestDriverTakeLog() {
  // Hands back the log so far and starts a new one.
  taken = journal;
  journal.clear();
  return taken.c_str();
}
