// Stock objects: made once, shared by every context, never deleted.
#pragma once

#include "gdi/device_context.h"

namespace zk::gdi {

// The stock object WHITE_BRUSH to NULL_PEN; nullptr for any other index.
HGDIOBJ StockObject(int index);

// Selects the pen and brush a new context starts with.
void SelectDefaults(DeviceContext& context);

}  // namespace zk::gdi
