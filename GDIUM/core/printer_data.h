// The printer's data values the rendering library reads when a PDEV is created.
#pragma once

#include "windows.h"

struct PRINTERDATA {
  DWORD banding;        // the raster pipeline starts from this number plus one bands
  DWORD division;       // largest area in dots of one tile of a bit-block transfer
  DWORD charRotate;     // rotated device text
  BOOL hasDefaultFont;
  LOGFONTW defaultFont; // the default device font, face name terminated
};

// Reads "Banding", "Division", "CharRotate" and "DefaultFont" from the printer; a value
// that is missing, of another type or size, or out of range takes its default.
PRINTERDATA ReadPrinterData(HANDLE printer);
