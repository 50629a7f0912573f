// The PCL palettes of a colour page and what was last written to each.
#pragma once

#include "windows.h"

struct PALETTESTATE {
  LONG current;           // the palette last selected; -1 for none
};
