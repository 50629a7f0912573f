// Poly-polygons, poly-polylines, PolylineTo and PolyDraw. (Skeleton: not yet built.)

#include "base/guard.h"
#include "gdi/device_context.h"

// PolyPolygon
BOOL WINAPI PolyPolygon(HDC, const POINT*, const INT*, int) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// PolyPolyline
BOOL WINAPI PolyPolyline(HDC, const POINT*, const DWORD*, DWORD) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// PolylineTo
BOOL WINAPI PolylineTo(HDC, const POINT*, DWORD) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// PolyDraw
BOOL WINAPI PolyDraw(HDC, const POINT*, const BYTE*, int) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}
