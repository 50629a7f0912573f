// SetDIBitsToDevice, MaskBlt, PlgBlt, AlphaBlend and single pixels. (Skeleton: not yet built.)

#include "base/guard.h"
#include "gdi/device_context.h"

// SetDIBitsToDevice
int WINAPI SetDIBitsToDevice(HDC, int, int, DWORD, DWORD, int, int, UINT, UINT, const VOID*, const BITMAPINFO*, UINT) {
  return zk::Guard(0, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, 0); });
}

// MaskBlt
BOOL WINAPI MaskBlt(HDC, int, int, int, int, HDC, int, int, HBITMAP, int, int, DWORD) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// PlgBlt
BOOL WINAPI PlgBlt(HDC, const POINT*, HDC, int, int, int, int, HBITMAP, int, int) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// AlphaBlend
BOOL WINAPI AlphaBlend(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// SetPixel
COLORREF WINAPI SetPixel(HDC, int, int, COLORREF) {
  return zk::Guard(COLORREF{CLR_INVALID}, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, COLORREF{CLR_INVALID}); });
}

// SetPixelV
BOOL WINAPI SetPixelV(HDC, int, int, COLORREF) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}
