/*
 * Reads the manual-duplex settings from the devmode: the page count from reserved408 and the
 * source after SourceForPaper's paper rule, which decide whether a page belongs to the first pass.
 */
#include "jobcontrol/manual_duplex.h"

#include "core/pdev.h"
#include "jobcontrol/job_tables.h"

namespace {

constexpr SHORT kSourceTrayTwo = 1;
constexpr SHORT kSourceTrayThree = 259;

}  // namespace

bool IsManualDuplex(const PDEV& pdev) { return pdev.devmode.DuplexFromApp != 0 && ManualDuplexPageCount(pdev) > 1; }

DWORD ManualDuplexPageCount(const PDEV& pdev) { return pdev.devmode.reserved408; }

SHORT ManualDuplexSource(const PDEV& pdev) {
  return SourceForPaper(pdev.devmode.dm.dmDefaultSource, pdev.devmode.dm.dmPaperSize);
}

bool IsFirstPassPage(const PDEV& pdev, DWORD page) {
  if (pdev.devmode.dm.dmDuplex == DMDUP_VERTICAL) return true;
  const SHORT source = ManualDuplexSource(pdev);
  // With 5 pages the integer half is 2, so only pages 1 and 2 make the first pass.
  if (source == kSourceTrayTwo || source == kSourceTrayThree) return page <= ManualDuplexPageCount(pdev) / 2;
  return source == kSourceMultiPurpose && page % 2 == 0;
}
