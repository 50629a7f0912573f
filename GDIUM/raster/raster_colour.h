// The colour path of the raster pipeline: the colour library that turns each 24-bit band
// row into the three one-bit planes the printer receives (cyan, magenta, yellow; 1 = ink).
#pragma once

#include "windows.h"

#include "raster/colour_library.h"

struct PDEV;

// The colour library's share of the PDEV. The work area is a GlobalAlloc block.
struct RASTERCOLOUR {
  HMODULE library;
  PFN_InitDitherMode initDitherMode;
  PFN_MakeDitherPatternTable makeDitherPatternTable;
  PFN_MakeDDBitmap makeDDBitmap;
  PFN_ExtractBlackPlane extractBlackPlane;
  LPVOID workArea;
  LONG width;  // pixels of a band row
};

// The colour library's file name. It is loaded from the rendering library's own
// directory only.
#define COLOUR_LIBRARY_NAME TEXT("QORCOLOR.DLL")

// Loads the colour library and prepares its work area for rows as wide as the band
// bitmap (or the logical page before there is one). An initialised path is set up anew.
// FALSE, with nothing held, when the library, one of its exports or the work area is
// missing.
BOOL InitRasterColour(PDEV& pdev);

// The bytes of one plane of a band row: width / 8 (the last pixels of a width that is not
// a multiple of 8 are not sent; the printer leaves them white).
DWORD RasterPlaneBytes(const PDEV& pdev);

// Converts one band row of `width` 24-bit pixels into planes[0], planes[1], planes[2] of
// RasterPlaneBytes each, in the order they are sent: cyan, magenta, yellow. FALSE when
// the path is not initialised.
BOOL ConvertBandRow(PDEV& pdev, const BYTE* row24, BYTE* planes[3]);

// Frees the work area and releases the library; an uninitialised path is left alone.
void ReleaseRasterColour(PDEV& pdev);
