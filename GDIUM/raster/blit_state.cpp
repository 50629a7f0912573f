/*
 * Sets each of the five printer-side values to -1 (unknown); all other fields stay.
 */
#include "raster/blit_state.h"

void ResetBlitState(BLITSTATE& state) {
  state.rasterRows = -1;
  state.rasterWidth = -1;
  state.destinationHeight = -1;
  state.destinationWidth = -1;
  state.printDirection = -1;
}
