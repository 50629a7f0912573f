// The demo's vector pages: every kind of brush, and curves, ellipses and pens with their
// end caps, joins and dashes, drawn as an application draws them.
#pragma once

#include "windows.h"

namespace zktm {

// Solid brushes, each hatch style, pattern brushes from monochrome and colour bitmaps.
// Answers the number of drawing calls that failed.
int VectorBrushes(HDC dc);

// Bezier curves, ellipses, thick geometric lines with each end cap and join, and the
// dashed and dotted cosmetic pens. Answers the number of drawing calls that failed.
int VectorCurves(HDC dc);

}  // namespace zktm
