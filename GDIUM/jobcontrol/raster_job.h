// The raster pipeline's job: its PJL header and trailer, composed in the command buffer,
// the PCL job set-up behind the header, and the small set-up of each page.
#pragma once

#include "windows.h"

struct PDEV;

// With the first band of the document: the PJL header, then WriteRasterJobSetup.
BOOL WriteRasterJobHeader(PDEV& pdev);
// ESC E, UEL, @PJL EOJ, UEL.
BOOL WriteRasterJobTrailer(PDEV& pdev);
// With the first band of each page.
BOOL WriteRasterPageSetup(PDEV& pdev);
