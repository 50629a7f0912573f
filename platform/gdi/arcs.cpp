// Arcs, chords, pies and rounded rectangles. (Skeleton: not yet built.)

#include "base/guard.h"
#include "gdi/device_context.h"

// Arc
BOOL WINAPI Arc(HDC, int, int, int, int, int, int, int, int) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// ArcTo
BOOL WINAPI ArcTo(HDC, int, int, int, int, int, int, int, int) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// AngleArc
BOOL WINAPI AngleArc(HDC, int, int, DWORD, FLOAT, FLOAT) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// Chord
BOOL WINAPI Chord(HDC, int, int, int, int, int, int, int, int) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// Pie
BOOL WINAPI Pie(HDC, int, int, int, int, int, int, int, int) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// RoundRect
BOOL WINAPI RoundRect(HDC, int, int, int, int, int, int) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// SetArcDirection
int WINAPI SetArcDirection(HDC, int) {
  return zk::Guard(0, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, 0); });
}

// GetArcDirection
int WINAPI GetArcDirection(HDC) {
  return zk::Guard(0, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, 0); });
}
