// What the device-font routines need of an engine font object: the object itself (type,
// face, simulations), its metrics and its transform from notional units to device space.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

struct REALIZEDFONT {
  FONTOBJ* object;
  const IFIMETRICS* ifi;  // for a device font, the PDEV's own metrics of its entry
  XFORMOBJ* xform;
};

// The pieces of `font` from the engine; a piece the engine cannot give is nullptr.
REALIZEDFONT RealizeFontObject(PDEV& pdev, FONTOBJ* font);

// The 0-based directory position of a device font object of this PDEV, or -1 when the
// object is not one of the device fonts the engine was told of.
LONG DeviceFontEntry(const PDEV& pdev, const FONTOBJ* font);
