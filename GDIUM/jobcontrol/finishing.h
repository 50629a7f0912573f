// The finisher lines of the job header (stapler, saddle stitch, punch) and the edge code
// they leave for the page set-up: which edge of the sheet the finishing is on.
#pragma once

#include "windows.h"

struct PDEV;

// The 2-bit edge code of a finishing word for the output bin, orientation and N-up.
DWORD FinishingEdgeCode(DWORD finishFlags, SHORT outputBin, bool landscape, DWORD nupPages);

// The stapler and punch lines; the edge code goes to pdev.pageSetup.finishingEdges.
BOOL WriteFinishingLines(PDEV& pdev);
