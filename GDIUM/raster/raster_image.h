// The frame of one PCL raster image of the vector pipeline: the print direction, the
// raster size and start, and the end that sends what the row writer still holds. The
// printer keeps raster rows, width and destination size between images, so each goes out
// only when it changes.
#pragma once

#include "windows.h"

struct PDEV;

// Start modes of ESC*r<n>A.
inline constexpr LONG kStartAtCursor = 1;  // unscaled, at the cursor
inline constexpr LONG kStartScaled = 3;    // scaled to the destination size, at the cursor

// Destination sizes are in tenths of a decipoint.
inline constexpr LONG kTenthsOfDecipointPerInch = 7200;

// The driver's scaling factor in per mille while it scales the output itself
// (DetailFlags "UDfDriverExpand"), else 1000.
LONG ImageScaling(const PDEV& pdev);
// A length of `dots` device dots scaled by `scaling` per mille, in tenths of a decipoint.
LONG DotsToDestinationUnits(const PDEV& pdev, LONGLONG dots);

// ESC*t<h>V and ESC*t<w>H in tenths of a decipoint with one decimal ("1234.5"), each only
// when it differs from the printer's; combined as ESC*t<h>v<w>H.
BOOL SetDestinationSize(PDEV& pdev, LONG height, LONG width);

// ESC&a<deg>P with the drawing rotation, ESC*r<rows>T and ESC*r<width>S when they
// changed, ESC*r<mode>A, then adaptive compression (ESC/b5M with the 24-bit-runs setting
// and 16 to 32 bits per pixel, else ESC*b5M). The row writer is made ready for rows of
// `width` pixels of `bitsPerPixel`; FALSE when it cannot be.
BOOL BeginRasterImage(PDEV& pdev, LONG rows, LONG width, LONG startMode, LONG bitsPerPixel);

// The pending duplicate rows and the last transfer block, ESC*rC, then the print
// direction back to the page's rotation.
BOOL EndRasterImage(PDEV& pdev);
