// What the document, page and band hooks share: the state checks, the abort check, the
// collection of logical pages on N-up and super-long sheets, and the end of a sheet in
// either pipeline.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

bool DocumentOpen(const PDEV& pdev);
bool OutputHasFailed(const PDEV& pdev);

// Whether the job goes on at the end of a page or band: FALSE once the output failed or the
// job was cancelled. The first time the engine reports the cancellation, ESC E goes out.
BOOL JobGoesOn(PDEV& pdev, SURFOBJ* surface);

// The logical pages of a super-long sheet: 20, 5, 2 or 1 by the sheet's length.
DWORD SuperLongGroupSize(const PDEV& pdev);
// Logical pages per N-up sheet; 1 without N-up.
DWORD NupCellCount(const PDEV& pdev);

// Vector pipeline: ends the physical sheet (sheet end, interleaf, flush) and starts the
// collection of the next one.
BOOL FinishVectorSheet(PDEV& pdev);
// The overlays the job information selects for the physical page that starts now.
BOOL WriteOverlays(PDEV& pdev);
// The interleaf sheet after a transparency, when the settings ask for one.
BOOL WriteInterleafSheet(PDEV& pdev);

// Raster pipeline: erases the band bitmap to white.
void EraseBandBitmap(PDEV& pdev);
// Raster pipeline: sends a sheet's bitmap that N-up cells were collected on.
BOOL SendRasterSheet(PDEV& pdev);

// A sheet that holds logical pages but was not sent yet goes out now (the document ends,
// or a reset changes the page format). TRUE when nothing was pending.
BOOL EjectPendingSheet(PDEV& pdev);
