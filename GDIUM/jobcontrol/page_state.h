// What the page set-up remembers between pages, so that the source, media, orientation and
// size escapes go out only when they change.
#pragma once

#include "windows.h"

struct PAGESETUPSTATE {
  LONG lastSource;        // the PCL source last sent; -1 for none
  LONG lastMedia;         // the media code last sent; -1 for none
  BYTE lastOrientation;   // duplex form: bit 7 set when the low bits hold the code last sent
  LONG pageRotation;      // degrees: 0, 90, 180, 270
  DWORD finishingEdges;   // the 2-bit edge code of the job header's finishing lines
  POINTL drawingOffset;   // the extra origin added to every drawn point (binding margin)
};
