// DrvResetPDEV: a new PDEV takes over the document of the old one (an application's
// ResetDC). Everything the document owns moves: the old PDEV keeps no pointer to it, so
// disabling the old one afterwards frees nothing the new one uses.
#include <utility>

#include "core/fault_guard.h"
#include "core/hooks.h"
#include "core/pdev.h"
#include "core/sheets.h"

namespace {

constexpr DWORD kBookletLayout = 1;
constexpr DWORD kBookletRightToLeft = 0x2;
constexpr DWORD kBookletTwoPagesASide = 0x20;

template <typename T>
void Take(T& to, T& from) {
  to = std::exchange(from, T{});
}

bool SameSize(SIZEL a, SIZEL b) { return a.cx == b.cx && a.cy == b.cy; }

// The output stream with its buffer and the command buffer; the line buffers are sized
// for the old page and stay with it.
void MoveOutput(OUTPUTSTATE& to, OUTPUTSTATE& from) {
  Take(to.buffer, from.buffer);
  Take(to.filled, from.filled);
  Take(to.switchEnd, from.switchEnd);
  Take(to.command, from.command);
  Take(to.commandSize, from.commandSize);
  Take(to.rows, from.rows);
  Take(to.tiffScratch, from.tiffScratch);  // the row writer's trials point into it
  Take(to.tiffScratchSize, from.tiffScratchSize);
  to.lastFinal = from.lastFinal;
  to.hpglMode = from.hpglMode;
  static_assert(sizeof to.lastPrefix == sizeof from.lastPrefix);
  for (size_t i = 0; i < sizeof to.lastPrefix; ++i) to.lastPrefix[i] = from.lastPrefix[i];
}

// The document's name, its counters and its collection on the current sheet.
void MoveDocument(DOCSTATE& to, DOCSTATE& from) {
  Take(to.documentName, from.documentName);
  to.pagesStarted = from.pagesStarted;
  to.pagesSent = from.pagesSent;
  to.nupCollected = from.nupCollected;
  to.longCollected = from.longCollected;
  to.logicalPages = from.logicalPages;
  to.oddPage = from.oddPage;
  to.cancelled = from.cancelled;
  to.copies = from.copies;
  to.cellOrigin = from.cellOrigin;
}

// The raster pipeline's band bitmap, for a new PDEV whose bitmap would be the same.
void MoveBandBitmap(BANDSTATE& to, BANDSTATE& from) {
  Take(to.pixels, from.pixels);
  to.stride = from.stride;
  to.bitmap = from.bitmap;
  to.count = from.count;
}

bool SamePageFormat(const PDEV& a, const PDEV& b) {
  return a.devmode.dm.dmPaperSize == b.devmode.dm.dmPaperSize && a.resolution == b.resolution &&
         a.devmode.dm.dmDefaultSource == b.devmode.dm.dmDefaultSource &&
         SameSize(a.geometry.logicalPage, b.geometry.logicalPage) && a.geometry.nupColumns == b.geometry.nupColumns &&
         a.geometry.nupRows == b.geometry.nupRows;
}

bool SameBitmap(const PDEV& a, const PDEV& b) {
  return a.resolution == b.resolution && a.geometry.landscape == b.geometry.landscape &&
         SameSize(a.geometry.logicalPage, b.geometry.logicalPage) && SameSize(a.geometry.sheet, b.geometry.sheet) &&
         a.printerData.banding == b.printerData.banding;
}

// The rotation of the cells that follow an orientation change inside an N-up sheet.
LONG CellRotation(const PDEV& from, const PDEV& to) {
  const bool nowLandscape = to.geometry.landscape;
  if (to.devmode.dwFinishingMode == kBookletLayout) {
    const DWORD flags = to.devmode.BookletFlags;
    const bool exchanged = ((flags & kBookletRightToLeft) != 0) != ((flags & kBookletTwoPagesASide) != 0);
    const bool wasPortrait = !from.geometry.landscape;
    return (wasPortrait != exchanged) ? 90 : 270;
  }
  const SHORT rotation = to.devmode.LandDirect;
  if (rotation == 1 || rotation == 2) return nowLandscape ? 90 : 270;
  return nowLandscape ? 270 : 90;
}

// The vector pipeline: a half-filled N-up sheet goes out before the page format changes;
// an orientation change alone turns the cells that follow.
BOOL CarryVectorSheet(PDEV& from, PDEV& to) {
  if (from.document.nupCollected == 0) return TRUE;
  if (!SamePageFormat(from, to)) return EjectPendingSheet(from);
  if (from.geometry.landscape != to.geometry.landscape) {
    to.geometry.cellRotation = CellRotation(from, to);
    to.flags |= kDocNupOrientationChanged;
  }
  return TRUE;
}

// The raster pipeline: an unchanged bitmap is handed over, else the pending sheet goes out.
BOOL CarryRasterSheet(PDEV& from, PDEV& to) {
  if (SameBitmap(from, to) && from.document.bands.pixels) {
    MoveBandBitmap(to.document.bands, from.document.bands);
    from.flags |= kDocBitmapReused;
    to.flags |= kDocBitmapReused;
    return TRUE;
  }
  return EjectPendingSheet(from);
}

}  // namespace

// DrvResetPDEV
BOOL APIENTRY DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  return Guarded(kFaultResetPDEV, HookAddress(&DrvResetPDEV), FALSE, [&]() -> BOOL {
    PDEV* from = CheckedPdev(dhpdevOld);
    PDEV* to = CheckedPdev(dhpdevNew);
    if (!from || !to) return FALSE;
    if (!(from->flags & kDocOpen)) return TRUE;
    const BOOL carried = IsRasterPipeline(*to) ? CarryRasterSheet(*from, *to) : CarryVectorSheet(*from, *to);
    if (!carried) return FALSE;
    if (from->devmode.dm.dmPaperSize != to->devmode.dm.dmPaperSize) to->flags |= kDocPaperChanged;
    if (from->resolution != to->resolution) to->flags |= kDocResolutionChanged;
    to->flags |= kDocContinued | (from->flags & (kDocOpen | kDocHeaderWritten));
    MoveOutput(to->output, from->output);
    MoveDocument(to->document, from->document);
    MoveJobInfo(to->job, from->job);
    to->graphics = from->graphics;
    to->pageSetup.finishingEdges = from->pageSetup.finishingEdges;  // written once, in the header
    return TRUE;
  });
}
