#include "jobcontrol/job_settings.h"

#include "core/pdev.h"
#include "jobcontrol/job_tables.h"

namespace {

constexpr DWORD kBookletLayout = 1;
constexpr DWORD kBookletTwoPagesASide = 0x20;  // BookletFlags bit 5
constexpr DWORD kBookletCoverAtEnd = 0x80;     // BookletFlags bit 7
constexpr SHORT kColourPrint = 1;
constexpr SHORT kCollated = 1;

// INTRAYTYPE bits ("TRAY." group of the model file): cassettes 1 to 5, the multi-purpose
// tray "M", the envelope feeder "E", "D" for only the tray in use.
constexpr DWORD kIntrayCassettesAndMpTray = 0x3F;
constexpr DWORD kIntrayEnvelopeFeeder = 0x40;
constexpr DWORD kIntrayOnlySelected = 0x8000;

// The custom codes whose sizes go out in inches.
constexpr SHORT kInchCustomCodes[] = {275, 276, 277, 279};

// The booklet page count the cover rule reads: the low half of the private field at 264.
DWORD BookletPageCount(const PDEV& pdev) { return pdev.devmode.reserved264 & 0xFFFF; }

DWORD RoundDownToEven(DWORD value) { return value & ~DWORD{1}; }

}  // namespace

bool CoverPageInEffect(const PDEV& pdev, DWORD pageCounter) {
  const DRVDEVMODE& dm = pdev.devmode;
  if (dm.CoverPrint == 0) return false;
  const bool booklet = dm.dwFinishingMode == kBookletLayout;
  if (booklet && (dm.BookletFlags & kBookletCoverAtEnd)) {
    // The cover sheet of a booklet printed back to front is its last sheet: the pages
    // k - 2 and k - 1 of the k pages sent.
    const DWORD n = BookletPageCount(pdev);
    const DWORD k = RoundDownToEven((dm.BookletFlags & kBookletTwoPagesASide) ? (n + 7) / 4 : (n + 3) / 2);
    return k >= 2 && (pageCounter == k - 1 || pageCounter == k - 2);
  }
  if (!booklet && dm.dm.dmDuplex == DMDUP_SIMPLEX) return pageCounter == 0;
  return pageCounter <= 1;
}

SOURCEMEDIA MainSourceAndMedia(const PDEV& pdev) {
  return SOURCEMEDIA{SourceForPaper(pdev.devmode.dm.dmDefaultSource, pdev.devmode.dm.dmPaperSize),
                     pdev.devmode.MediaType};
}

SOURCEMEDIA EffectiveSourceAndMedia(const PDEV& pdev, DWORD pageCounter) {
  if (!CoverPageInEffect(pdev, pageCounter)) return MainSourceAndMedia(pdev);
  return SOURCEMEDIA{SourceForPaper(pdev.devmode.Source_Cover, pdev.devmode.dm.dmPaperSize),
                     pdev.devmode.CoverPrintThick};
}

LONG JobCopyCount(const PDEV& pdev) {
  return pdev.document.copies > 1 ? static_cast<LONG>(pdev.document.copies) : 1;
}

bool JobCollated(const PDEV& pdev) {
  const DRVDEVMODE& dm = pdev.devmode;
  return ((dm.DetailFlags & kDetailAppCollate) ? dm.dm.dmCollate : dm.fCollate) == kCollated;
}

bool IsColourJob(const PDEV& pdev) { return pdev.devmode.ColorPrint == kColourPrint; }

bool PaperInInches(const PDEV& pdev) {
  if (pdev.job.inchFlag != 0) return true;
  for (SHORT code : kInchCustomCodes)
    if (code == pdev.devmode.dm.dmPaperSize) return true;
  return false;
}

WORD MachineType(const MODELVIEW& model) { return model.info != nullptr ? model.info->modelId : 0; }

// The model file's tray group already names the trays in the order of the size lines:
// cassettes 1 to 5 are PJL trays 2, 3, 5, 6 and 7, "M" the multi-purpose tray, "D" asks
// for the tray in use only.
DWORD TraySizeMask(const MODELVIEW& model) {
  if (model.info == nullptr) return 0;
  return model.info->intrayType & (kIntrayCassettesAndMpTray | kIntrayOnlySelected);
}

// PJL tray 4 is the envelope feeder: "E" in the model file's tray group.
bool HasTray4SizeLine(const MODELVIEW& model) {
  return model.info != nullptr && (model.info->intrayType & kIntrayEnvelopeFeeder) != 0;
}

// A controller that takes EFI-style PJL knows only the standard ECONOMODE; the maker's own
// controllers take the toner-save variables, told apart by their machine type.
WORD TonerSaveType(const MODELVIEW& model) {
  if (model.info == nullptr) return kTonerSaveEconomode;
  return (model.info->capFlags & CAP_SHORTMENU) ? kTonerSaveEconomode : MachineType(model);
}
