// The engine's own view of a pattern brush, for the fall-backs that draw with it: the
// driver's realization (BRUSHOBJ_pvGetRbrush) means nothing to the engine.
#pragma once

#include "winddi.h"

namespace zk::engine {

struct EnginePattern {
  HSURF bitmap = nullptr;     // the pattern, an engine bitmap
  XLATEOBJ* xlate = nullptr;  // its colours to the target's
};

// The pattern behind an engine brush; false for a solid brush or a BRUSHOBJ the engine
// did not hand out.
bool PatternOf(BRUSHOBJ* object, EnginePattern& out);

}  // namespace zk::engine
