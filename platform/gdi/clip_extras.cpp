// OffsetClipRgn and GetClipRgn. (Skeleton: not yet built.)

#include "base/guard.h"
#include "gdi/device_context.h"

// OffsetClipRgn
int WINAPI OffsetClipRgn(HDC, int, int) {
  return zk::Guard(0, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, 0); });
}

// GetClipRgn
int WINAPI GetClipRgn(HDC, HRGN) {
  return zk::Guard(0, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, 0); });
}
