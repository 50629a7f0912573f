/*
 * Maps engine bitmap formats to pixel depths and wraps a surface's bits, stride and size for the
 * image code.
 */
#include "raster/source_image.h"

LONG BitsOfFormat(ULONG bitmapFormat) {
  switch (bitmapFormat) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

SOURCEIMAGE ImageOfSurface(const SURFOBJ& surface) {
  SOURCEIMAGE image{static_cast<const BYTE*>(surface.pvScan0), surface.lDelta, surface.sizlBitmap,
                    BitsOfFormat(surface.iBitmapFormat)};
  // A missing bit pointer or a non-positive size makes the image unreadable, which SendImage
  // treats as failure.
  if (image.scan0 == nullptr || image.size.cx <= 0 || image.size.cy <= 0) image.bitsPerPixel = 0;
  return image;
}
