// The graphics state after a reset.
#include "core/graphics_state.h"

#include <cstring>

#include "core/pdev.h"
#include "raster/colour_substitution.h"
#include "raster/palettes.h"
#include "text/device_fonts.h"
#include "vector/hpgl_output.h"

namespace {

void ResetPatternState(GRAPHICSSTATE& state) {
  // Zeroing clears knownCaches, so every cached instruction kind is sent again on its next use.
  std::memset(&state, 0, sizeof state);
  state.currentColour = kWhite;
  state.patternIndex = kNoPatternCached;
  // Only the first kPatternBytesUsed bytes of each 1024-byte slot become 0xFF; the last four stay
  // zero from the memset.
  for (auto& slot : state.patterns) std::memset(slot, 0xFF, kPatternBytesUsed);
}

}  // namespace

void ResetGraphicsState(PDEV& pdev) {
  ResetPatternState(pdev.graphics);
  ResetHpglState(pdev.hpgl);
  ResetPaletteState(pdev.palettes);
  ResetBlitState(pdev.blit);
  ForgetFontSelection(pdev);
}

BOOL WriteGraphicsSetup(PDEV& pdev) {
  ResetGraphicsState(pdev);
  if (!InitHpgl(pdev)) return FALSE;
  // A grey page stops after the HP-GL/2 set-up; only colour mode goes on to the page's palettes.
  return !IsColourMode(pdev.devmode) || SetupColourPage(pdev);
}
