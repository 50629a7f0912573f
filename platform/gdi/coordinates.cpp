// Mapping modes, window and viewport, the world transform and the conversions between
// logical and device points. (Skeleton: not yet built.)

#include "base/guard.h"
#include "gdi/device_context.h"

// SetMapMode
int WINAPI SetMapMode(HDC, int) {
  return zk::Guard(0, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, 0); });
}

// GetMapMode
int WINAPI GetMapMode(HDC) {
  return zk::Guard(0, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, 0); });
}

// SetWindowExtEx
BOOL WINAPI SetWindowExtEx(HDC, int, int, LPSIZE) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// GetWindowExtEx
BOOL WINAPI GetWindowExtEx(HDC, LPSIZE) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// SetWindowOrgEx
BOOL WINAPI SetWindowOrgEx(HDC, int, int, LPPOINT) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// GetWindowOrgEx
BOOL WINAPI GetWindowOrgEx(HDC, LPPOINT) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// SetViewportExtEx
BOOL WINAPI SetViewportExtEx(HDC, int, int, LPSIZE) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// GetViewportExtEx
BOOL WINAPI GetViewportExtEx(HDC, LPSIZE) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// SetViewportOrgEx
BOOL WINAPI SetViewportOrgEx(HDC, int, int, LPPOINT) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// GetViewportOrgEx
BOOL WINAPI GetViewportOrgEx(HDC, LPPOINT) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// OffsetWindowOrgEx
BOOL WINAPI OffsetWindowOrgEx(HDC, int, int, LPPOINT) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// OffsetViewportOrgEx
BOOL WINAPI OffsetViewportOrgEx(HDC, int, int, LPPOINT) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// ScaleWindowExtEx
BOOL WINAPI ScaleWindowExtEx(HDC, int, int, int, int, LPSIZE) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// ScaleViewportExtEx
BOOL WINAPI ScaleViewportExtEx(HDC, int, int, int, int, LPSIZE) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// SetGraphicsMode
int WINAPI SetGraphicsMode(HDC, int) {
  return zk::Guard(0, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, 0); });
}

// GetGraphicsMode
int WINAPI GetGraphicsMode(HDC) {
  return zk::Guard(0, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, 0); });
}

// SetWorldTransform
BOOL WINAPI SetWorldTransform(HDC, const XFORM*) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// GetWorldTransform
BOOL WINAPI GetWorldTransform(HDC, LPXFORM) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// ModifyWorldTransform
BOOL WINAPI ModifyWorldTransform(HDC, const XFORM*, DWORD) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// CombineTransform
BOOL WINAPI CombineTransform(LPXFORM, const XFORM*, const XFORM*) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// DPtoLP
BOOL WINAPI DPtoLP(HDC, LPPOINT, int) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// LPtoDP
BOOL WINAPI LPtoDP(HDC, LPPOINT, int) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// GetCurrentPositionEx
BOOL WINAPI GetCurrentPositionEx(HDC, LPPOINT) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// SetBrushOrgEx
BOOL WINAPI SetBrushOrgEx(HDC, int, int, LPPOINT) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// GetBrushOrgEx
BOOL WINAPI GetBrushOrgEx(HDC, LPPOINT) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}
