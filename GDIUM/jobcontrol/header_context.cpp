// What the header's steps read of the job: its paper and sources.
#include "core/pdev.h"
#include "jobcontrol/header_steps.h"

namespace {

constexpr SHORT kMultiPurposeSecondSlot = 257;

}  // namespace

bool IsMultiPurposeSource(SHORT source) { return source == kSourceMultiPurpose || source == kMultiPurposeSecondSlot; }

JOBHEADERCONTEXT MakeHeaderContext(const PDEV& pdev) {
  JOBHEADERCONTEXT context{};
  // The page counter the cover rule reads for the first page the header covers.
  const DWORD firstPage = pdev.document.pagesStarted;
  context.main = MainSourceAndMedia(pdev);
  context.coverInEffect = CoverPageInEffect(pdev, firstPage);
  context.cover = EffectiveSourceAndMedia(pdev, firstPage);
  // When no cover applies, cover holds the main source and media, so source is then the job's own.
  context.source = context.cover.source;
  context.paperCode = pdev.devmode.dm.dmPaperSize;
  // An unknown paper code gets the first table row, so paper is never null.
  context.paper = &FindJobPaper(context.paperCode);
  context.custom = IsCustomPaperCode(context.paperCode);
  context.inches = context.custom && PaperInInches(pdev);
  context.superLong = pdev.geometry.superLong != FALSE;
  context.colour = IsColourJob(pdev);
  return context;
}
