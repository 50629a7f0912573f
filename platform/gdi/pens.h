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

}  // namespace zk::gdi
