// The raster pipeline's job: its PJL header and trailer, composed in the command buffer,
// the PCL job set-up behind the header, and the small set-up of each page.
#pragma once

#include "windows.h"

struct PDEV;

// With the first band of the document: the PJL header, then WriteRasterJobSetup. A
// proof or secure job whose PIN is outside 0 to 9999 writes nothing and fails: the job
// must not reach the printer unprotected or with a PIN nobody can type.
BOOL WriteRasterJobHeader(PDEV& pdev);
// ESC E, UEL, @PJL EOJ, UEL.
BOOL WriteRasterJobTrailer(PDEV& pdev);
// Once per job behind the header: copies, orientation, source, page size, duplex, and the
// raster palette the band rows are read with: three one-bit planes (cyan, magenta,
// yellow, in the order they are sent) in colour, one black plane in grey.
BOOL WriteRasterJobSetup(PDEV& pdev);
// With the first band of each page: the resolution and, in a duplex job, the side.
BOOL WriteRasterPageSetup(PDEV& pdev);
