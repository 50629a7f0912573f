// The interleaf sheet: after each transparency the printer feeds one plain sheet from the
// interleaf tray, so that transparencies do not stick together in the output bin.
#include "core/pdev.h"
#include "core/sheets.h"
#include "jobcontrol/page_setup.h"
#include "vector/sheet_end.h"

namespace {

constexpr SHORT kTransparencyMedia = 6;
// The papers a model with envelope handling feeds from the multi-purpose tray, with its
// own media selection.
constexpr SHORT kTrayOnePapers[] = {272, 273, 274};
constexpr WORD kMultiPurposeTray = 4;
constexpr char kTrayOneMedia[] = "\x1B&n1Wd";
constexpr char kNotEmpty = ' ';  // a sheet without a mark would not be fed

bool FedFromTrayOne(const PDEV& pdev) {
  if (pdev.model.info == nullptr || (pdev.model.info->capFlags & CAP_ENVMODE) == 0) return false;
  for (SHORT code : kTrayOnePapers)
    if (pdev.devmode.dm.dmPaperSize == code) return true;
  return false;
}

}  // namespace

BOOL WriteInterleafSheet(PDEV& pdev) {
  if (pdev.devmode.TransparencyInterleaf == 0 || pdev.devmode.MediaType != kTransparencyMedia) return TRUE;
  const bool trayOne = FedFromTrayOne(pdev);
  const WORD source = trayOne ? kMultiPurposeTray : PclSourceCode(pdev.devmode.InterleafSource);
  return WritePclCommand(pdev, "\x1B&l", 'h', static_cast<LONG>(source), TRUE) &&
         (!trayOne || WriteOutput(pdev, kTrayOneMedia, sizeof(kTrayOneMedia) - 1)) &&
         WriteOutput(pdev, &kNotEmpty, 1) && FinishSheetDrawing(pdev);
}
