// The contract between the rendering library and the colour library QORCOLOR.DLL, which
// turns the 24-bit rows of a raster band into the three one-bit planes the printer takes.
// The colour library is a component of its own: this header is all both sides share.
//
// The rendering library fills a parameter block, asks InitDitherMode for the size of the
// work area (work area NULL), allocates it zero-filled, and calls InitDitherMode again to
// fill it. Then each band row goes through MakeDDBitmap. MakeDitherPatternTable and
// ExtractBlackPlane are resolved (a library without them is refused) but not called.
#pragma once

#include "windows.h"

// Names of the exports, as GetProcAddress takes them.
#define COLOURLIB_INITDITHERMODE "InitDitherMode"
#define COLOURLIB_MAKEDITHERPATTERNTABLE "MakeDitherPatternTable"
#define COLOURLIB_MAKEDDBITMAP "MakeDDBitmap"
#define COLOURLIB_EXTRACTBLACKPLANE "ExtractBlackPlane"

// The parameter block: fourteen 16-bit values. The driver sends
// 3, 1, 1, 1, 300, 300, 1, 2, 0, 2, 0, <page width in dots>, 0, 3; the library reads the
// values it knows by these positions and keeps the others as they are.
constexpr int kDitherParamCount = 14;
enum DitherParam {
  kDitherParamPlanes = 0,       // planes per row
  kDitherParamResolutionX = 4,  // dots per inch of the dither cell
  kDitherParamResolutionY = 5,
  kDitherParamPageWidth = 11,   // the widest row, in pixels
};
struct DITHERPARAMS {
  WORD value[kDitherParamCount];
};
static_assert(sizeof(DITHERPARAMS) == 28);

// InitDitherMode(work area or NULL, parameters): the size in bytes of the work area the
// parameters need; with a work area of that size, fills it and answers the same size. 0
// when the parameters are unusable.
typedef DWORD(WINAPI* PFN_InitDitherMode)(LPVOID workArea, const DITHERPARAMS* parameters);

// MakeDitherPatternTable(work area, table, table size): copies the threshold matrix of the
// work area into `table` (row-major bytes); the bytes it needs, 0 when the work area is
// not one the library filled. A table too small receives nothing.
typedef DWORD(WINAPI* PFN_MakeDitherPatternTable)(LPCVOID workArea, BYTE* table, DWORD tableSize);

// MakeDDBitmap: one row of `width` pixels into one-bit planes of (width + 7) / 8 bytes,
// bit 1 = ink, leftmost pixel in the most significant bit. The planes are yellow, magenta,
// cyan in argument order, which is the order third, second, first in which the printer
// receives them. `black`, when given, receives the pixels where all three inks meet (they
// stay in the colour planes). `pixels` is a row of bitsPerPixel (24: blue, green, red)
// pixels; `palette` serves indexed rows and is NULL for 24 bits. `rows` is the number of
// rows (1) and `flags` 0. Nonzero when the planes were written.
typedef LONG(WINAPI* PFN_MakeDDBitmap)(BYTE* yellow, BYTE* magenta, BYTE* cyan, BYTE* black, LONG reserved1,
                                       LONG reserved2, const BYTE* pixels, const RGBQUAD* palette, LONG width,
                                       LONG bitsPerPixel, LONG rows, LONG flags, LPVOID workArea);

// ExtractBlackPlane(cyan, magenta, yellow, black, bytes): moves the pixels set in all
// three colour planes into `black` and clears them in the colour planes; nonzero when done.
typedef BOOL(WINAPI* PFN_ExtractBlackPlane)(BYTE* cyan, BYTE* magenta, BYTE* yellow, BYTE* black, DWORD bytes);
