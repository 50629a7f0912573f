// A source copied through a 1-bit mask with the destination kept where the mask does not
// let it through (the ROP4s 0xAACC and 0xCCAA). The printer cannot keep what it is not
// told, and the engine cannot read the page back, so the driver draws it in two merges:
// the area is first darkened where the source goes (an image black there and white
// elsewhere, merged SRCAND), and the source, black elsewhere, is laid over it (SRCPAINT).
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

// Source where the mask is 1 (0xAACC) or where it is 0 (0xCCAA), destination elsewhere.
bool IsMaskedSourceCopy(ROP4 rop4);

// Draws `destination` (ordered) from `source` at `sourcePoint` through `mask` at
// `maskPoint`, inside `clip`. FALSE when a working bitmap cannot be made or an image
// cannot be sent.
BOOL DrawMaskedSourceCopy(PDEV& pdev, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translation,
                          const RECTL& destination, POINTL sourcePoint, POINTL maskPoint, ROP4 rop4);
