/*
 * Works out the ESC&l<n>O code of a page in three steps: PageOrientation picks the basic code from
 * the landscape state and the direction flags, LayoutOrientation turns it for the booklet, poster
 * or envelope rules, and a manual-duplex job may turn the result once more. Each turn is
 * TurnedHalfway, so two turns cancel.
 */
#include "jobcontrol/page_orientation.h"

#include "core/pdev.h"
#include "core/sheets.h"
#include "jobcontrol/job_tables.h"
#include "jobcontrol/manual_duplex.h"
#include "jobcontrol/model_capabilities.h"
#include "jobcontrol/paper_groups.h"

namespace {

constexpr DWORD kBookletLayout = 1;
constexpr DWORD kPosterLayout = 2;
constexpr DWORD kBookletRightToLeft = 0x2;
constexpr WORD kPaperFedTurned = 0x2;  // PAPERDEF kind bit 1
constexpr SHORT kSourceTrayTwo = 1;
constexpr SHORT kSourceTrayThree = 259;
constexpr SHORT kPosterTurnedPaper = 272;

bool ManualDuplexTurns(const PDEV& pdev, DWORD page) {
  const DWORD count = ManualDuplexPageCount(pdev);
  const SHORT source = ManualDuplexSource(pdev);
  const SHORT duplex = pdev.devmode.dm.dmDuplex;
  if ((source == kSourceTrayTwo || source == kSourceTrayThree) && duplex == DMDUP_HORIZONTAL)
    return page > count / 2 + count % 2;
  if (source == kSourceMultiPurpose && duplex == DMDUP_VERTICAL) return page % 2 == 0 || page == count;
  return false;
}

bool BookletTurns(const PDEV& pdev, DWORD page) {
  // The zero-based sheet side the page lands on; with 2 cells a side, pages 3 and 4 are side 1.
  const DWORD side = (page - 1) / NupCellCount(pdev);
  const bool rightToLeft = (pdev.devmode.BookletFlags & kBookletRightToLeft) != 0;
  const bool cellsLandscape = pdev.geometry.landscape != FALSE;
  return side % 2 == 1 && rightToLeft != cellsLandscape;
}

// The layout's own turn of the basic code.
BYTE LayoutOrientation(const PDEV& pdev, DWORD page, BYTE basic) {
  const SHORT paper = pdev.devmode.dm.dmPaperSize;
  switch (pdev.devmode.dwFinishingMode) {
    case kBookletLayout: return BookletTurns(pdev, page) ? TurnedHalfway(basic) : basic;
    case kPosterLayout: return paper == kPosterTurnedPaper ? TurnedHalfway(basic) : basic;
    default: break;
  }
  // Models with capability bit 3 stop here, so the envelope rule below never applies to them.
  if (HasCapability(pdev, kCapTurnsWideEnvelopes)) return IsOneOf(paper, kWideEnvelopes) ? TurnedHalfway(basic) : basic;
  if (HasCapability(pdev, kCapTurnsEnvelopes) && (pdev.paper.kind & kPaperFedTurned) &&
      IsOneOf(paper, kTurnedEnvelopes))
    return IsLandscapeCode(basic) ? kOrientReverseLandscape : kOrientReversePortrait;
  return basic;
}

}  // namespace

BYTE PageOrientation(const PDEV& pdev, DWORD page) {
  const DRVDEVMODE& dm = pdev.devmode;
  const BYTE basic = pdev.geometry.landscape ? (dm.LandDirect ? kOrientLandscape : kOrientReverseLandscape)
                                             : (dm.PortDirect ? kOrientReversePortrait : kOrientPortrait);
  // Page 0 counts as page 1, so the parity and half tests below count from 1.
  if (page == 0) page = 1;
  const BYTE code = LayoutOrientation(pdev, page, basic);
  // This turn comes on top of any layout turn, so a booklet page that turned already ends up
  // unturned.
  return IsManualDuplex(pdev) && ManualDuplexTurns(pdev, page) ? TurnedHalfway(code) : code;
}
