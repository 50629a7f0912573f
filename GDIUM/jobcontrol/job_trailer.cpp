// The trailer of a vector pipeline job and its statistics comments.
#include "core/pdev.h"
#include "jobcontrol/header_steps.h"
#include "jobcontrol/job_header.h"
#include "jobcontrol/pjl_lines.h"

namespace {

constexpr SHORT kSecureJob = 2;
constexpr DWORD kNormalLayout = 0;
constexpr DWORD kBookletLayout = 1;
constexpr DWORD kPosterLayout = 2;
constexpr DWORD kBookletTwoPagesASide = 0x20;
constexpr LONG kTilesFromGrid = -1;

constexpr LPCSTR kLayoutNames[] = {"NORMAL", "BOOKLET", "POSTER"};

// The sheets one poster takes: EnlargeTiles, or the custom grid when that is -1. A
// setting that gives no sheet counts as one, so that the page total stays a page count.
LONG SheetsPerPoster(const DRVDEVMODE& dm) {
  // The grid product is taken in 64 bits so a large grid cannot wrap: CstmX 3 by CstmY 2 with
  // EnlargeTiles -1 gives 6.
  const LONGLONG sheets = dm.EnlargeTiles == kTilesFromGrid ? LONGLONG{dm.CstmX} * dm.CstmY : dm.EnlargeTiles;
  return sheets >= 1 && sheets <= 0x7FFFFFFF ? static_cast<LONG>(sheets) : 1;
}

BOOL WriteStatistic(PDEV& pdev, LPCSTR key, LPCSTR value) {
  return WritePjl(pdev, "@PJL COMMENT PREPRINTINFO : %s=%s", {key, value});
}
BOOL WriteStatistic(PDEV& pdev, LPCSTR key, LONGLONG value) {
  return WritePjl(pdev, "@PJL COMMENT PREPRINTINFO : %s=%d", {key, value});
}

}  // namespace

BOOL WritePrePrintInfo(PDEV& pdev) {
  const DRVDEVMODE& dm = pdev.devmode;
  const LONG copies = JobCopyCount(pdev);
  const bool secure = dm.wJobType == kSecureJob;
  const bool collatedCopies = JobCollated(pdev) && copies > 1;
  // Any finishing mode above 2 is reported as the normal layout, which also keeps the index into
  // kLayoutNames within its three names.
  const DWORD layout = dm.dwFinishingMode <= kPosterLayout ? dm.dwFinishingMode : kNormalLayout;
  const bool colour = IsColourJob(pdev);
  // Never below 1, so PRINTPAGES cannot divide by zero: 12 logical pages at 4 sheets a poster
  // report 3.
  const LONG sheetsPerPoster = layout == kPosterLayout ? SheetsPerPoster(dm) : 1;
  LONGLONG multipage = 1;
  bool duplex = dm.dm.dmDuplex == DMDUP_VERTICAL || dm.dm.dmDuplex == DMDUP_HORIZONTAL;
  if (layout == kNormalLayout) multipage = LONGLONG{dm.NupShort} * dm.NupLong;
  if (layout == kBookletLayout) {
    // A booklet always reports DUPLEX, with MULTIPAGE 2 only when two pages go on a side; a poster
    // always reports SIMPLEX.
    multipage = (dm.BookletFlags & kBookletTwoPagesASide) ? 2 : 1;
    duplex = true;
  }
  if (layout == kPosterLayout) duplex = false;
  // Copies go to QTY when collated and to COPIES otherwise: 3 collated copies give QTY 3 and
  // COPIES 1, 3 uncollated give QTY 1 and COPIES 3, and a secure job gives 1 and 1. The call stays
  // left of && ok so every line is written even after a failure.
  BOOL ok = WriteStatistic(pdev, "QTY", LONGLONG{!secure && collatedCopies ? copies : 1});
  ok = WriteStatistic(pdev, "COPIES", LONGLONG{secure || collatedCopies ? 1 : copies}) && ok;
  ok = WriteStatistic(pdev, "RENDERMODE", dm.dm.dmColor == DMCOLOR_MONOCHROME ? "GRAYSCALE" : "COLOR") && ok;
  ok = WriteStatistic(pdev, "PAPERSIZE", LONGLONG{pdev.geometry.reportedPaper}) && ok;
  ok = WriteStatistic(pdev, "PRINTPAGES", LONGLONG{pdev.document.logicalPages / sheetsPerPoster}) && ok;
  ok = WriteStatistic(pdev, "PRINTLAYOUT", kLayoutNames[layout]) && ok;
  ok = WriteStatistic(pdev, "DUPLEX", duplex ? "DUPLEX" : "SIMPLEX") && ok;
  ok = WriteStatistic(pdev, "MULTIPAGE", multipage) && ok;
  ok = WriteStatistic(pdev, "SPREADPAGE", LONGLONG{sheetsPerPoster}) && ok;
  // Office mode is reported only for a colour job with ColorMode 0 and a nonzero ColorDensity.
  const bool office = colour && dm.ColorMode == 0 && dm.ColorDensity != 0;
  ok = WriteStatistic(pdev, "OFFICEMODE", office ? "ON" : "OFF") && ok;
  return WriteStatistic(pdev, "TONERSAVEMODE", colour && dm.TonerSave != 0 ? "ON" : "OFF") && ok;
}

BOOL WriteJobTrailer(PDEV& pdev) {
  // HP-GL/2 is left and PCL reset before the UEL, so the statistics and EOJ lines go out in PJL.
  BOOL ok = SetHpglMode(pdev, FALSE);
  ok = WritePclReset(pdev) && ok;
  ok = WriteUel(pdev) && ok;
  ok = WritePjl(pdev, "@PJL RDYMSG DISPLAY = \"\"") && ok;
  ok = WritePrePrintInfo(pdev) && ok;
  ok = WritePjl(pdev, "@PJL EOJ NAME = \"End \"") && ok;
  // The closing EOJ goes out only when the job has pre-job block bytes; the final UEL always does.
  if (!JobBytes(pdev.job, kJobPreJobBlock).empty()) ok = WritePjlText(pdev, "@PJL EOJ\r\n") && ok;
  return WriteUel(pdev) && ok;
}
