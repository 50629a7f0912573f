// Stock objects: made once, shared by every context, never deleted.
#pragma once

#include "gdi/device_context.h"

namespace zk::gdi {

// The stock object WHITE_BRUSH to NULL_PEN, or DEFAULT_PALETTE; nullptr for any other
// index.
HGDIOBJ StockObject(int index);

// The stock palette of the platform's twenty static colours.
HGDIOBJ DefaultPalette();

// Selects the pen and brush a new context starts with.
void SelectDefaults(DeviceContext& context);

}  // namespace zk::gdi
