// The graphics state after a reset.
#include "core/graphics_state.h"

#include <cstring>

#include "core/pdev.h"

void ResetGraphicsState(GRAPHICSSTATE& state) {
  std::memset(&state, 0, sizeof state);
  state.currentColour = kWhite;
  state.patternIndex = kNoPatternCached;
  for (auto& slot : state.patterns) std::memset(slot, 0xFF, kPatternBytesUsed);
}

BOOL WriteGraphicsSetup(PDEV&) { return TRUE; }
