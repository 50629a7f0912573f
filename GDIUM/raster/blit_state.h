// What the bit-block hooks of the vector pipeline remember between calls: the last blit's
// raster operation, the raster and destination sizes the printer holds, the print
// direction, and the image-processing library with its cached result.
#pragma once

#include "raster/image_processing.h"
#include "windows.h"

struct BLITSTATE {
  // The blit hooks.
  DWORD lastRop4;             // the ROP4 of the previous blit
  POINTL invertOrigin;        // the destination origin of the last SRCINVERT blit
  BOOL invertSeen;            // invertOrigin holds one (a new PDEV has had none)
  BOOL engineDrawing;         // EngBitBlt runs for a fill without brush or source
  BOOL transparentPattern;    // a masked pattern ROP4 is being drawn

  // The raster images.
  LONG rasterRows;            // ESC*r<n>T, or -1 unknown
  LONG rasterWidth;           // ESC*r<n>S, or -1 unknown
  LONG destinationHeight;     // ESC*t<n>V in tenths of a decipoint, or -1 unknown
  LONG destinationWidth;      // ESC*t<n>H, or -1 unknown
  LONG printDirection;        // ESC&a<n>P in degrees, or -1 unknown
  SIZEL recordedDestination;  // the destination size the hook recorded for the reduction
  BOOL invertNextStretch;     // the next stretch goes out as SRCINVERT
  RECTL processingRectangle;  // source pixels the image-processing library works on
  IMAGEPROCESSING processing;
};

// Every printer-side value unknown (a graphics-state reset); the library and its cache
// stay.
void ResetBlitState(BLITSTATE& state);
