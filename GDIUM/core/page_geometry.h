// The geometry of a PDEV's pages, in dots of the effective resolution.
#pragma once

#include "windows.h"

struct PAGEGEOMETRY {
  SIZEL logicalPage;    // what the engine draws on (GDIINFO ulHorzRes, ulVertRes)
  SIZEL sheet;          // the printable area of the physical sheet in the page's orientation
  POINTL sheetOrigin;   // where the printable area starts on the sheet
  POINTL offset;        // the position offsets from the settings
  SIZEL cell;           // an N-up cell
  LONG nupColumns;      // 1 without N-up
  LONG nupRows;
  LONG cellRotation;    // 0, 90 or 270
  BOOL landscape;
  BOOL superLong;       // the paper is the super-long paper
  LONG scaling;         // per mille; 1000 unless the driver scales the output itself
};
