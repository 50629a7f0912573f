// Path brackets. (Skeleton: not yet built.)

#include "base/guard.h"
#include "gdi/device_context.h"

// BeginPath
BOOL WINAPI BeginPath(HDC) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// EndPath
BOOL WINAPI EndPath(HDC) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// AbortPath
BOOL WINAPI AbortPath(HDC) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// CloseFigure
BOOL WINAPI CloseFigure(HDC) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// StrokePath
BOOL WINAPI StrokePath(HDC) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// FillPath
BOOL WINAPI FillPath(HDC) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// StrokeAndFillPath
BOOL WINAPI StrokeAndFillPath(HDC) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// FlattenPath
BOOL WINAPI FlattenPath(HDC) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// WidenPath
BOOL WINAPI WidenPath(HDC) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// SelectClipPath
BOOL WINAPI SelectClipPath(HDC, int) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// PathToRegion
HRGN WINAPI PathToRegion(HDC) {
  return zk::Guard(nullptr, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, nullptr); });
}

// GetPath
int WINAPI GetPath(HDC, LPPOINT, LPBYTE, int) {
  return zk::Guard(0, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, 0); });
}
