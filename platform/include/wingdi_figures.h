// Figures beyond lines and polygons (arcs, chords, pies, rounded rectangles, poly-figures)
// and paths: a bracket that records figures instead of drawing them.
#pragma once

#include "windef.h"

// Arc directions.
#define AD_COUNTERCLOCKWISE 1
// SetArcDirection picks one of these two values for the context, and GetArcDirection answers it;
// Arc, ArcTo, Chord and Pie draw in that direction.
#define AD_CLOCKWISE 2

// Point types of PolyDraw and GetPath.
#define PT_CLOSEFIGURE 0x01
#define PT_LINETO 0x02
#define PT_BEZIERTO 0x04
// PT_MOVETO's 0x06 holds both the 0x02 and 0x04 bits, so a type is read by comparing (aj[i] &
// ~PT_CLOSEFIGURE) whole with each value; PT_CLOSEFIGURE is or-ed onto a line or Bézier point to
// close the figure there.
#define PT_MOVETO 0x06

// The first four coordinates bound the ellipse; the last two points only give the rays on which
// the arc starts and ends.
WINGDIAPI BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
WINGDIAPI BOOL WINAPI ArcTo(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
WINGDIAPI BOOL WINAPI AngleArc(HDC hdc, int x, int y, DWORD r, FLOAT StartAngle, FLOAT SweepAngle);
WINGDIAPI BOOL WINAPI Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
WINGDIAPI BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
WINGDIAPI BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
WINGDIAPI int WINAPI SetArcDirection(HDC hdc, int dir);
WINGDIAPI int WINAPI GetArcDirection(HDC hdc);
WINGDIAPI BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz);
WINGDIAPI BOOL WINAPI PolyPolyline(HDC hdc, const POINT* apt, const DWORD* asz, DWORD csz);
WINGDIAPI BOOL WINAPI PolylineTo(HDC hdc, const POINT* apt, DWORD cpt);
// Each point takes its type from aj at the same index; PT_BEZIERTO points come three at a time.
WINGDIAPI BOOL WINAPI PolyDraw(HDC hdc, const POINT* apt, const BYTE* aj, int cpt);

// Between BeginPath and EndPath figures are recorded, not drawn; the closed path is then used up
// by stroking, filling, clipping or PathToRegion.
WINGDIAPI BOOL WINAPI BeginPath(HDC hdc);
WINGDIAPI BOOL WINAPI EndPath(HDC hdc);
WINGDIAPI BOOL WINAPI AbortPath(HDC hdc);
WINGDIAPI BOOL WINAPI CloseFigure(HDC hdc);
WINGDIAPI BOOL WINAPI StrokePath(HDC hdc);
WINGDIAPI BOOL WINAPI FillPath(HDC hdc);
WINGDIAPI BOOL WINAPI StrokeAndFillPath(HDC hdc);
WINGDIAPI BOOL WINAPI FlattenPath(HDC hdc);
WINGDIAPI BOOL WINAPI WidenPath(HDC hdc);
WINGDIAPI BOOL WINAPI SelectClipPath(HDC hdc, int mode);
WINGDIAPI HRGN WINAPI PathToRegion(HDC hdc);
// With cpt 0 it answers the number of points the path holds.
WINGDIAPI int WINAPI GetPath(HDC hdc, LPPOINT apt, LPBYTE aj, int cpt);
