// The colour path of the raster pipeline: the colour library that turns each 24-bit band
// row into the three one-bit planes the printer receives.
#pragma once

#include "windows.h"

struct RASTERCOLOUR {
  HMODULE library;
};
