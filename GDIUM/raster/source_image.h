// A bitmap as the image code reads it: its rows, size and pixel depth, whether it is the
// engine's surface or a copy the image-processing library made of it.
#pragma once

#include "windows.h"
#include "winddi.h"

struct SOURCEIMAGE {
  const BYTE* scan0;   // the top row
  LONG delta;          // bytes from one row to the next one down (negative bottom-up)
  SIZEL size;          // pixels
  LONG bitsPerPixel;   // 1, 4, 8, 16, 24 or 32
};

// Bits per pixel of an engine bitmap format; 0 for a format images do not take.
LONG BitsOfFormat(ULONG bitmapFormat);

// The image of a surface; bitsPerPixel 0 when its format is not taken or it has no bits.
SOURCEIMAGE ImageOfSurface(const SURFOBJ& surface);

// The colour a device-palette value stands for. The PDEV's palette is BGR: the value holds
// red in bits 16 to 23 and blue in the low byte.
inline COLORREF ColourOfDevice(ULONG value) {
  return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}
