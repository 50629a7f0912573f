// The raster pipeline's grey pages: one plane of black dots from each 24-bit band row.
#pragma once

#include "windows.h"

// Turns `width` 24-bit pixels (blue, green, red) of page row `pageRow` into one bit per
// pixel, most significant bit first, 1 where black toner goes: a 4 x 4 ordered dither of
// the luminance, so that white gives no dots and black every dot. Bits past `width` in the
// last byte are 0. `out` holds (width + 7) / 8 bytes.
void DitherGreyRow(const BYTE* row24, LONG width, LONG pageRow, LONG pageColumn, BYTE* out);
