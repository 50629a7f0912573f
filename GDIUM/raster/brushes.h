// Realised brushes: a brush's pattern kept in the form the printer's user-defined patterns
// are made from, with its pattern id, and the download of that pattern.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;
struct RBRUSH;  // the realised brush block (raster/brushes.cpp)

// The realised brush of a brush object without a solid colour (BRUSHOBJ_pvGetRbrush, which
// asks DrvRealizeBrush the first time); nullptr for a solid brush or when it cannot be had.
const RBRUSH* RealizedBrush(BRUSHOBJ* brush);

// The route of a brush's colour: the colour mode (non-zero) for the colour route, 0 for
// the grey route. A pattern brush takes the grey route when both its colours are grey.
LONG IsColourRoute(const PDEV& pdev, const RBRUSH* brush, COLORREF colour);

// Sets the pattern's two pens and downloads it as a one-bit user-defined pattern under
// the brush's own pattern id, unless the printer already holds it; selects it.
BOOL DownloadBrushPattern(PDEV& pdev, const RBRUSH& brush, BOOL transparent, BOOL maskMode);
// The brush's pattern id (256 and up).
LONG BrushPatternId(const RBRUSH& brush);
// The bytes the brush's pattern would take as 24-bit pixels (fills refuse patterns
// larger than one download).
ULONG BrushPatternBytes24(const RBRUSH& brush);

// Frees the solid-colour realisation the PDEV keeps (nullptr is ignored).
void FreeSolidBrush(PDEV& pdev);
