// SaveDC and RestoreDC. (Skeleton: not yet built.)

#include "base/guard.h"
#include "gdi/device_context.h"

// SaveDC
int WINAPI SaveDC(HDC) {
  return zk::Guard(0, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, 0); });
}

// RestoreDC
BOOL WINAPI RestoreDC(HDC, int) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}
