// What a PDEV reports about its device to the engine: GDIINFO and DEVINFO, for the
// vector and the raster pipeline.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

// The GDIINFO of the PDEV's page geometry; the raster pipeline adds the engine's
// halftoning fields.
GDIINFO MakeGdiInfo(const PDEV& pdev);

// The DEVINFO of the PDEV, with `palette` as its default palette.
DEVINFO MakeDevInfo(const PDEV& pdev, HPALETTE palette);

// The engine's halftone pattern size for a halftone cell of `cell` dots.
ULONG HalftonePatternSize(LONG cell);
