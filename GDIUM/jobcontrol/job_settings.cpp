#include "jobcontrol/job_settings.h"

#include "core/pdev.h"
#include "jobcontrol/job_tables.h"

bool CoverPageInEffect(const PDEV&, DWORD) { return false; }

SOURCEMEDIA EffectiveSourceAndMedia(const PDEV& pdev, DWORD) {
  return SOURCEMEDIA{SourceForPaper(pdev.devmode.dm.dmDefaultSource, pdev.devmode.dm.dmPaperSize),
                     pdev.devmode.MediaType};
}
