// The HP-GL/2 line attributes of a GDI pen: line ends and joins, the pen width in
// millimetres, and the line type of styled cosmetic lines (UL user patterns).
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

// LA, PW, UL and LT as the line attributes ask, each only when it changed. No attributes:
// round ends and joins, 0.262 mm, solid. FALSE when a geometric style differs from the
// cached one, or memory for the style runs out. The caller has entered HP-GL/2.
BOOL SetLineAttributes(PDEV& pdev, const LINEATTRS* attributes, XFORMOBJ* transform);
