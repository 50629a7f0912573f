// Pens and brushes from their logical descriptions. (Skeleton: not yet built.)

#include "base/guard.h"
#include "gdi/device_context.h"

// CreatePenIndirect
HPEN WINAPI CreatePenIndirect(const LOGPEN*) {
  return zk::Guard(nullptr, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, nullptr); });
}

// CreateBrushIndirect
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH*) {
  return zk::Guard(nullptr, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, nullptr); });
}

// CreateDIBPatternBrushPt
HBRUSH WINAPI CreateDIBPatternBrushPt(const VOID*, UINT) {
  return zk::Guard(nullptr, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, nullptr); });
}
