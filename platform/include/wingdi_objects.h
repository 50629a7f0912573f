// More ways to make regions, pens and brushes, the data of a region, and the clip region
// moved or read back.
#pragma once

#include "wingdi_coordinates.h"

typedef struct _RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
} RGNDATAHEADER, *PRGNDATAHEADER;
static_assert(sizeof(RGNDATAHEADER) == 32);

// The header and its rectangles: nCount RECTs follow.
typedef struct _RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
} RGNDATA, *PRGNDATA, *LPRGNDATA;

#define RDH_RECTANGLES 1

// Brushes whose pattern is a packed DIB: BS_DIBPATTERN holds a global memory handle,
// BS_DIBPATTERNPT a pointer; lbColor's low word is DIB_RGB_COLORS or DIB_PAL_COLORS.
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6

// GetObjectType of a pen made by ExtCreatePen.
#define OBJ_EXTPEN 11

typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;
static_assert(sizeof(LOGPEN) == 16);

typedef struct tagEXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG_PTR elpHatch;
  DWORD elpNumEntries;
  DWORD elpStyleEntry[1];
} EXTLOGPEN, *PEXTLOGPEN;

WINGDIAPI HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2);
WINGDIAPI HRGN WINAPI CreateEllipticRgnIndirect(const RECT* lprect);
WINGDIAPI HRGN WINAPI CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h);
WINGDIAPI HRGN WINAPI CreatePolyPolygonRgn(const POINT* pptl, const INT* pc, int cPoly, int iMode);
WINGDIAPI BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
WINGDIAPI HRGN WINAPI ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData);
WINGDIAPI DWORD WINAPI GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData);
WINGDIAPI int WINAPI OffsetClipRgn(HDC hdc, int x, int y);
// 1 and a copy of the clip region in `hrgn`, 0 without one, -1 on failure.
WINGDIAPI int WINAPI GetClipRgn(HDC hdc, HRGN hrgn);

WINGDIAPI HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen);
WINGDIAPI HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush);
// A brush whose pattern is a packed DIB: its header, colours (DIB_RGB_COLORS) or palette
// indices (DIB_PAL_COLORS), then its bits.
WINGDIAPI HBRUSH WINAPI CreateDIBPatternBrushPt(const VOID* lpPackedDIB, UINT iUsage);
