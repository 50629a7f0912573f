// The interleaf sheet: after each transparency the printer feeds one plain sheet from the
// interleaf tray, so that transparencies do not stick together in the output bin.
#include "core/pdev.h"
#include "core/sheets.h"
#include "jobcontrol/job_tables.h"
#include "jobcontrol/model_capabilities.h"
#include "jobcontrol/paper_groups.h"
#include "vector/sheet_end.h"

namespace {

constexpr SHORT kTransparencyMedia = 6;
constexpr LONG kMultiPurposeTray = 4;
// The envelopes a model with tray-one envelopes feeds from the multi-purpose tray, with
// their own media selection.
constexpr char kTrayOneMedia[] = "\x1B&n1Wd";
constexpr char kNotEmpty = ' ';  // a sheet without a mark would not be fed

bool FedFromTrayOne(const PDEV& pdev) {
  return HasCapability(pdev, kCapTrayOneEnvelopes) && IsOneOf(pdev.devmode.dm.dmPaperSize, kTrayOneEnvelopes);
}

}  // namespace

BOOL WriteInterleafSheet(PDEV& pdev) {
  if (pdev.devmode.TransparencyInterleaf == 0 || pdev.devmode.MediaType != kTransparencyMedia) return TRUE;
  const bool trayOne = FedFromTrayOne(pdev);
  const LONG source =
      trayOne ? kMultiPurposeTray : PclPaperSource(pdev.devmode.InterleafSource, pdev.devmode.MPFisManual != 0);
  // The next page's source is compared with the interleaf tray, and its media sent again.
  pdev.pageSetup.lastSource = source;
  pdev.pageSetup.lastMedia = -1;
  return WritePclCommand(pdev, "\x1B&l", 'h', source, TRUE) &&
         (!trayOne || WriteOutput(pdev, kTrayOneMedia, sizeof(kTrayOneMedia) - 1)) &&
         WriteOutput(pdev, &kNotEmpty, 1) && FinishSheetDrawing(pdev);
}
