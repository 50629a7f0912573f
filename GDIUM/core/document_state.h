// The state of the document in progress: what has been started, collected and sent, and
// the band bitmap of the raster pipeline.
#pragma once

#include "windows.h"

// The raster pipeline's bitmap and how the page is cut into bands. The pixel memory is
// the driver's own (GlobalAlloc); it moves to a new PDEV at a reset that keeps the bitmap.
struct BANDSTATE {
  BYTE* pixels;         // 24-bit top-down rows, `stride` bytes apart
  DWORD stride;
  SIZEL bitmap;         // the size of one band (the whole page or sheet when not banded)
  LONG count;           // bands per page; 1 when not banded
  LONG index;           // the band being drawn
  LONG step;            // +1 top to bottom (left to right), -1 in reverse
  POINTL origin;        // where the band starts on the page
  DWORD passes;         // DrvStartBanding calls in this document
  BOOL pageSetUp;       // the raster page set-up of this page has been written
  BYTE* planes[3][2];   // per plane the row being sent and its seed, planeBytes each
  DWORD planeBytes;
  BYTE current;         // which of the two rows of each plane is the current one
};

// Counters of the document in progress.
struct DOCSTATE {
  DWORD pagesStarted;
  DWORD pagesSent;          // physical sheets finished
  DWORD nupCollected;       // logical pages on the current N-up sheet
  DWORD longCollected;      // logical pages on the current super-long sheet
  DWORD logicalPages;       // for the job's comment lines
  BOOL oddPage;             // toggles with every logical page
  BOOL cancelled;           // the job was cancelled: ESC E went out, nothing more follows
  LPWSTR documentName;      // GlobalAlloc copy
  DWORD copies;
  POINTL cellOrigin;        // where the current logical page starts on the sheet, in dots
  BANDSTATE bands;
};
