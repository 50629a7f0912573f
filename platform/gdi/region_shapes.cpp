// Elliptic, rounded and poly-polygon regions, region data. (Skeleton: not yet built.)

#include "base/guard.h"
#include "gdi/device_context.h"

// CreateEllipticRgn
HRGN WINAPI CreateEllipticRgn(int, int, int, int) {
  return zk::Guard(nullptr, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, nullptr); });
}

// CreateEllipticRgnIndirect
HRGN WINAPI CreateEllipticRgnIndirect(const RECT*) {
  return zk::Guard(nullptr, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, nullptr); });
}

// CreateRoundRectRgn
HRGN WINAPI CreateRoundRectRgn(int, int, int, int, int, int) {
  return zk::Guard(nullptr, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, nullptr); });
}

// CreatePolyPolygonRgn
HRGN WINAPI CreatePolyPolygonRgn(const POINT*, const INT*, int, int) {
  return zk::Guard(nullptr, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, nullptr); });
}

// SetRectRgn
BOOL WINAPI SetRectRgn(HRGN, int, int, int, int) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// ExtCreateRegion
HRGN WINAPI ExtCreateRegion(const XFORM*, DWORD, const RGNDATA*) {
  return zk::Guard(nullptr, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, nullptr); });
}

// GetRegionData
DWORD WINAPI GetRegionData(HRGN, DWORD, LPRGNDATA) {
  return zk::Guard(DWORD{0}, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, DWORD{0}); });
}
