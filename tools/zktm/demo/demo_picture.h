// The demo document's photograph: a generated 24-bit picture of a lake at sunset,
// smooth gradients, soft light and film grain, so that it halftones and compresses the
// way a photograph does. Nothing is read from a file; the same size gives the same bits.
#pragma once

#include <vector>

#include "windows.h"

namespace zktm {

struct DemoPicture {
  BITMAPINFO info;          // 24 bits per pixel, rows from the bottom, as StretchDIBits takes them
  std::vector<BYTE> bits;   // blue, green, red; each row padded to four bytes
};

DemoPicture MakeDemoPicture(int width, int height);

}  // namespace zktm
