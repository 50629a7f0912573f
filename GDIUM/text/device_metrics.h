// The engine's records for device-font metrics that the platform headers do not carry
// yet: FD_DEVICEMETRICS (DrvQueryFontData, QFD_MAXEXTENTS) and FD_KERNINGPAIR.
#pragma once

#include "windows.h"
#include "winddi.h"

// Declares the engine's layouts for a device font's maximum extents and its kerning pairs, with
// the quantized transform the extents record embeds as fdxQuantized. The static asserts fix the
// sizes and offsets the engine reads, so a member added, removed or reordered stops the build
// rather than moving data the engine expects elsewhere.
typedef struct _FD_XFORM {
  FLOATL eXX;
  FLOATL eXY;
  FLOATL eYX;
  FLOATL eYY;
} FD_XFORM, *PFD_XFORM;

typedef struct _FD_DEVICEMETRICS {
  FLONG flRealizedType;
  POINTE pteBase;
  POINTE pteSide;
  LONG lD;
  FIX fxMaxAscender;
  FIX fxMaxDescender;
  POINTL ptlUnderline1;
  POINTL ptlStrikeOut;
  POINTL ptlULThickness;
  POINTL ptlSOThickness;
  ULONG cxMax;
  ULONG cyMax;
  ULONG cjGlyphMax;
  FD_XFORM fdxQuantized;
  LONG lNonLinearExtLeading;
  LONG lNonLinearIntLeading;
  LONG lNonLinearMaxCharWidth;
  LONG lNonLinearAvgCharWidth;
  LONG lMinA;
  LONG lMinC;
  LONG lMinD;
  LONG alReserved[1];
} FD_DEVICEMETRICS, *PFD_DEVICEMETRICS;

// Every member is four bytes or built from four-byte parts, so there is no padding: cxMax follows
// the four 8-byte points, 32 + 4 × 8 = 64.
static_assert(sizeof(FD_DEVICEMETRICS) == 124);
static_assert(offsetof(FD_DEVICEMETRICS, pteBase) == 4 && offsetof(FD_DEVICEMETRICS, lD) == 20);
static_assert(offsetof(FD_DEVICEMETRICS, fxMaxAscender) == 24 && offsetof(FD_DEVICEMETRICS, ptlUnderline1) == 32);
static_assert(offsetof(FD_DEVICEMETRICS, cxMax) == 64 && offsetof(FD_DEVICEMETRICS, fdxQuantized) == 76);
static_assert(offsetof(FD_DEVICEMETRICS, lNonLinearExtLeading) == 92 && offsetof(FD_DEVICEMETRICS, lMinD) == 116);

typedef struct _FD_KERNINGPAIR {
  WCHAR wcFirst;
  WCHAR wcSecond;
  FWORD fwdKern;
} FD_KERNINGPAIR;

// Two WCHARs and an FWORD of two bytes each, packed with no padding.
static_assert(sizeof(FD_KERNINGPAIR) == 6);
