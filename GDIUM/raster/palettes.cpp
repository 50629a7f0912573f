#include "raster/palettes.h"

#include "core/pdev.h"

BOOL SetupColourPage(PDEV&) { return TRUE; }
BOOL SelectPalette(PDEV&, LONG) { return TRUE; }
BOOL SetSolidColour(PDEV&, COLORREF, BOOL) { return TRUE; }
