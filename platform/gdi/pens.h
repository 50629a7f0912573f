// What a pen draws: the line attributes and the brush a stroke hands to the driver.
#pragma once

#include "gdi/device_context.h"

namespace zk::gdi {

// The line of `pen` as the engine passes it to DrvStrokePath: cosmetic lines one pixel
// wide, geometric lines with their width, end cap, join and the context's miter limit;
// LA_ALTERNATE for every other pixel, LA_STYLED with the dash and gap lengths (style
// units for cosmetic lines, logical units for geometric ones).
engine::LineAttributes LineOf(const DeviceContext& context, const GdiObject& pen);

// The brush a stroke with `pen` draws with: the pen's own hatch or pattern, else its colour.
engine::Brush StrokeBrushOf(const DeviceContext& context, const GdiObject& pen);

// Whether figures drawn with `pen` inside a bounding box shrink to keep a wide line
// inside the box (PS_INSIDEFRAME on a geometric pen).
bool InsideFrame(const GdiObject& pen);

// GetObjectW for a pen: a LOGPEN for pens of CreatePen, an EXTLOGPEN with its style
// entries for pens of ExtCreatePen (its size for a NULL buffer, 0 for a smaller one).
int DescribePen(const GdiObject& pen, int c, LPVOID pv);

}  // namespace zk::gdi
