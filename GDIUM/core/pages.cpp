// Pages: the start of each logical page, its collection onto N-up and super-long sheets,
// and the end of each physical sheet.
#include "core/document_buffers.h"
#include "core/fault_guard.h"
#include "core/hooks.h"
#include "core/pdev.h"
#include "core/sheets.h"
#include "jobcontrol/job_header.h"
#include "jobcontrol/page_setup.h"
#include "vector/sheet_end.h"

namespace {

// Super-long sheets: the logical pages a sheet takes, by its length in 0.1 mm.
struct LONGGROUP {
  LONG longestSheet;
  DWORD pages;
};
constexpr LONGGROUP kLongGroups[] = {{507, 20}, {1269, 5}, {2539, 2}};
constexpr DWORD kLongestGroupOfOne = 1;

constexpr DWORD kBookletLayout = 1;
constexpr DWORD kBookletTurnsPortrait = 0x40000000;  // BookletFlags bit 30

// Booklet offsets follow the sheet's turn: (x, y) → (y, -x) for portrait with bit 30,
// (x, y) → (-y, x) for landscape without it.
void TurnBookletOffsets(PDEV& pdev) {
  POINTL& offset = pdev.geometry.offset;
  if (pdev.devmode.dwFinishingMode != kBookletLayout || (offset.x == 0 && offset.y == 0)) return;
  const bool turn = (pdev.devmode.BookletFlags & kBookletTurnsPortrait) != 0;
  if (turn && !pdev.geometry.landscape) offset = POINTL{offset.y, -offset.x};
  else if (!turn && pdev.geometry.landscape) offset = POINTL{-offset.y, offset.x};
}

// A logical page is pending on the current sheet.
bool SheetInProgress(const PDEV& pdev) { return pdev.document.nupCollected > 0 || pdev.document.longCollected > 0; }

void CountLogicalPage(PDEV& pdev) {
  ++pdev.document.pagesStarted;
  ++pdev.document.logicalPages;
  pdev.document.oddPage = !pdev.document.oddPage;
}

BOOL StartVectorPage(PDEV& pdev) {
  if ((pdev.flags & kDocHeaderWritten) == 0 && pdev.document.pagesStarted == 0) {
    // The job starts with a printer reset: nothing the page set-up sent before holds.
    ResetPageSetupState(pdev.pageSetup);
    if (!WriteJobHeader(pdev)) return FALSE;
    pdev.flags |= kDocHeaderWritten | kDocPaperChanged;
    if (pdev.geometry.nupFlag != 0 && pdev.geometry.landscape) pdev.geometry.nupFlag |= kNupLandscape;
    TurnBookletOffsets(pdev);
  }
  // The page is counted on its sheet first: the set-up places it in its cell.
  const bool newSheet = !SheetInProgress(pdev);
  if (NupCellCount(pdev) > 1) ++pdev.document.nupCollected;
  else if (pdev.geometry.superLong) ++pdev.document.longCollected;
  const BOOL setUp = newSheet ? WritePageSetup(pdev) && WriteOverlays(pdev) : WriteCellSetup(pdev);
  if (!setUp) return FALSE;
  CountLogicalPage(pdev);
  return !OutputHasFailed(pdev);
}

BOOL StartRasterPage(PDEV& pdev) {
  if (NupCellCount(pdev) > 1) ++pdev.document.nupCollected;
  CountLogicalPage(pdev);
  return TRUE;
}

BOOL SendVectorPage(PDEV& pdev, SURFOBJ* surface) {
  if (pdev.document.nupCollected > 0 && pdev.document.nupCollected < NupCellCount(pdev)) return TRUE;
  if (pdev.document.longCollected > 0 && pdev.document.longCollected < SuperLongGroupSize(pdev)) return TRUE;
  return JobGoesOn(pdev, surface) && FinishVectorSheet(pdev);
}

}  // namespace

bool DocumentOpen(const PDEV& pdev) { return (pdev.flags & kDocOpen) != 0; }
bool OutputHasFailed(const PDEV& pdev) { return (pdev.flags & kDocOutputFailed) != 0; }

BOOL JobGoesOn(PDEV& pdev, SURFOBJ* surface) {
  if (OutputHasFailed(pdev) || pdev.document.cancelled) return FALSE;
  if ((pdev.flags & kDocTextSuppressed) || !EngCheckAbort(surface)) return TRUE;
  pdev.document.cancelled = TRUE;
  WritePclReset(pdev);
  FlushOutput(pdev);
  return FALSE;
}

DWORD NupCellCount(const PDEV& pdev) {
  const LONG cells = pdev.geometry.nupColumns * pdev.geometry.nupRows;
  return cells > 1 ? static_cast<DWORD>(cells) : 1;
}

DWORD SuperLongGroupSize(const PDEV& pdev) {
  const DEVMODEW& dm = pdev.devmode.dm;
  const LONG feedLength = pdev.geometry.landscape ? dm.dmPaperWidth : dm.dmPaperLength;
  const LONG sheetLength = feedLength + (pdev.devmode.EffSLP_Margin * 127 + 150) / 300;
  for (const LONGGROUP& group : kLongGroups)
    if (sheetLength <= group.longestSheet) return group.pages;
  return kLongestGroupOfOne;
}

BOOL FinishVectorSheet(PDEV& pdev) {
  const BOOL finished = FinishSheetDrawing(pdev) && WriteInterleafSheet(pdev);
  ++pdev.document.pagesSent;
  pdev.document.nupCollected = 0;
  pdev.document.longCollected = 0;
  pdev.geometry.cellRotation = 0;
  pdev.flags &= ~kDocNupOrientationChanged;
  pdev.document.cellOrigin = pdev.geometry.sheetOrigin;
  return finished && FlushOutput(pdev);
}

BOOL EjectPendingSheet(PDEV& pdev) {
  if (!SheetInProgress(pdev)) return TRUE;
  if (OutputHasFailed(pdev)) return FALSE;
  return IsRasterPipeline(pdev) ? SendRasterSheet(pdev) : FinishVectorSheet(pdev);
}

// DrvStartPage
BOOL APIENTRY DrvStartPage(SURFOBJ* pso) {
  return Guarded(kFaultStartPage, HookAddress(&DrvStartPage), FALSE, [&]() -> BOOL {
    PDEV* pdev = CheckedPdev(pso);
    if (pdev == nullptr) return FALSE;
    if (!DocumentOpen(*pdev)) return TRUE;
    if (OutputHasFailed(*pdev) || pdev->document.cancelled) return FALSE;
    return IsRasterPipeline(*pdev) ? StartRasterPage(*pdev) : StartVectorPage(*pdev);
  });
}

// DrvSendPage
// The raster pipeline's bitmap is a banding surface, so the engine sends its pages band by
// band through DrvNextBand and this hook has nothing left to send.
BOOL APIENTRY DrvSendPage(SURFOBJ* pso) {
  return Guarded(kFaultSendPage, HookAddress(&DrvSendPage), FALSE, [&]() -> BOOL {
    PDEV* pdev = CheckedPdev(pso);
    if (pdev == nullptr) return FALSE;
    if (!DocumentOpen(*pdev)) return TRUE;
    if (IsRasterPipeline(*pdev)) return !OutputHasFailed(*pdev) && !pdev->document.cancelled;
    return SendVectorPage(*pdev, pso);
  });
}
