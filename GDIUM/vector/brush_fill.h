// What a brush makes HP-GL/2 fill and stroke with: a downloaded brush pattern, the colour
// as a pen, or, on the grey route, white, black or a dithered grey-level pattern.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

enum class BrushFill { Fills, DrawsNothing };

// The fill type of a brush for the next FP or RR: a pattern brush downloaded and
// "FT22,<its id>"; a colour on the colour route as pen 1 with "FT1"; on the grey route
// "FT10,0" for white, "FT10,100" for black, else its grey-level pattern with
// "FT22,<level>". `result` says whether the brush draws at all (a brush without colour
// does not). FALSE when the output failed or a download failed.
BOOL SetFillFromBrush(PDEV& pdev, BRUSHOBJ* brush, BOOL transparent, BrushFill& result);

// The pen of a stroke in a solid colour: the colour route as pen 1 with "SV;"; on the
// grey route "SV1,0" for white, "SV;" for black, else its grey-level pattern with
// "SV22,<level>".
BOOL SetPenFromColour(PDEV& pdev, COLORREF colour);
