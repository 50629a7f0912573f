// What a brush makes HP-GL/2 fill and stroke with: a downloaded brush pattern, the colour
// as a pen, or, on the grey route, a dithered grey-level pattern.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

enum class BrushFill { Fills, DrawsNothing };

// The fill type of a brush for the next FP or RR: a pattern brush downloaded and
// "FT22,<its own id>"; a colour on the colour route as pen 1 with "FT1"; a grey on the grey
// route its grey-level pattern with "FT22,<level>" (black and white always take the colour
// route). `result` says whether the brush draws at all (no brush does not). FALSE when the
// output failed, a download failed or the pattern cannot be realised (the engine then
// draws the call itself).
BOOL SetFillFromBrush(PDEV& pdev, BRUSHOBJ* brush, BOOL transparent, BrushFill& result);

// The pen of a stroke in a solid colour (0x00BBGGRR; SolidBrushColour of raster/brushes.h
// turns a brush's device colour into one): the colour route as pen 1 with "SV;"; a grey on
// the grey route its grey-level pattern with "SV22,<level>".
BOOL SetPenFromColour(PDEV& pdev, COLORREF colour);
