// The HP-GL/2 line attributes of a GDI pen: line ends and joins, the pen width in
// millimetres, and the line type of styled cosmetic lines (UL user patterns).
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

// The most gaps one UL pattern takes; a longer style is left to the engine.
inline constexpr ULONG kMaxUserStyleGaps = 20;

// LA, PW, UL and LT as the line attributes ask, each only when it changed. No attributes:
// round ends, mitered joins with limit 10, 0.262 mm, solid. A geometric width is in world
// units and goes through the transform's scale. FALSE, with nothing written, for what
// HP-GL/2 cannot draw as asked: a styled geometric line, a style of more than
// kMaxUserStyleGaps gaps as sent (an odd count goes out twice), a negative or all-zero
// style, unknown end or join codes, a width that is negative or out of range. The caller
// has entered HP-GL/2.
BOOL SetLineAttributes(PDEV& pdev, const LINEATTRS* attributes, XFORMOBJ* transform);

