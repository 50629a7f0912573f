// A deliberately simple halftone for grey raster pages: an ordered (Bayer) 4 x 4 matrix
// over the luminance. The colour pages go through the colour library instead.
#include "core/grey_dither.h"

#include <cstring>

namespace {

// Thresholds 8, 24, ..., 248: a luminance below the threshold of its cell prints black.
constexpr BYTE kBayer4[4][4] = {
    {8, 136, 40, 168},
    {200, 72, 232, 104},
    {56, 184, 24, 152},
    {248, 120, 216, 88},
};

// ITU-R BT.601 weights in 1/256.
int Luminance(const BYTE* pixel) { return (pixel[0] * 29 + pixel[1] * 150 + pixel[2] * 77) >> 8; }

}  // namespace

void DitherGreyRow(const BYTE* row24, LONG width, LONG pageRow, LONG pageColumn, BYTE* out) {
  std::memset(out, 0, static_cast<size_t>((width + 7) / 8));
  const BYTE* thresholds = kBayer4[pageRow & 3];
  for (LONG x = 0; x < width; ++x) {
    if (Luminance(row24 + 3 * x) < thresholds[(pageColumn + x) & 3])
      out[x >> 3] = static_cast<BYTE>(out[x >> 3] | (0x80 >> (x & 7)));
  }
}
