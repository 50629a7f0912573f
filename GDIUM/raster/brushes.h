// Realised brushes: a brush's pattern kept in the form the printer's user-defined patterns
// are made from, with its pattern id, and the download of that pattern.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;
struct RBRUSH;  // the realised brush block (raster/realized_brush.h)

// The colour of a solid brush (iSolidColor, in the device's pixel format) as 0x00BBGGRR.
COLORREF SolidBrushColour(const BRUSHOBJ& brush);

// The realised brush of a brush object without a solid colour (BRUSHOBJ_pvGetRbrush, which
// asks DrvRealizeBrush the first time); nullptr for a solid brush or when it cannot be had.
const RBRUSH* RealizedBrush(BRUSHOBJ* brush);

// The route of a brush's colour: the colour mode (non-zero) for the colour route, 0 for
// the grey route. A pattern brush takes the grey route when both its colours are grey.
LONG IsColourRoute(const PDEV& pdev, const RBRUSH* brush, COLORREF colour);

// Sets the pattern's two pens and downloads it as a one-bit user-defined pattern under
// the brush's own pattern id, unless it is the pattern selected already; selects it.
// `transparent`: a one-colour pattern draws its colour on white (which transparency
// leaves out), a one-bit pattern its two palette colours. `maskMode`: pixels outside the
// brush's mask are 0. FALSE when a write fails or the pattern, repeated with the threshold
// matrix, is too large for a download.
BOOL DownloadBrushPattern(PDEV& pdev, const RBRUSH& brush, BOOL transparent, BOOL maskMode);
// Whether the brush came with a mask.
bool BrushHasMask(const RBRUSH& brush);
// The brush's pattern id (256 and up).
LONG BrushPatternId(const RBRUSH& brush);
// The bytes the brush's pattern would take as 24-bit pixels (fills refuse patterns
// larger than one download).
ULONG BrushPatternBytes24(const RBRUSH& brush);

// Frees the solid-colour realisation the PDEV keeps (nullptr is ignored).
void FreeSolidBrush(PDEV& pdev);
