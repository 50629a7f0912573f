// Drawing calls on their way to a surface: the driver's hook when the surface hooks the
// call, the engine's fall-back otherwise.
#pragma once

#include "zk/driver_host.h"

namespace zk::engine {

// Draws `call` on `target`, whose pixel (0, 0) is page pixel `origin` (a band's origin);
// a call that draws nothing inside the target succeeds without reaching the driver.
BOOL Render(DrawCall& call, SURFOBJ* target, POINTL origin);

// The call as a banded page keeps it: with its own copies of its source bitmaps.
DrawCall Snapshot(DrawCall call);

}  // namespace zk::engine
