// Stock objects: made once, shared by every context, never deleted.
#pragma once

#include "wingdi.h"

namespace zk::gdi {

// The stock object WHITE_BRUSH to NULL_PEN; nullptr for any other index.
HGDIOBJ StockObject(int index);

}  // namespace zk::gdi
