// State a device context keeps for later calls: colours and modes of text, background,
// polygon fills, stretched images and the mix of pens and brushes.
//
// Rules kept here, as on the platform:
//   each Set call answers the value it replaced: CLR_INVALID (colours) or 0 (modes) for
//     a bad context (ERROR_INVALID_HANDLE) or a mode out of range (ERROR_INVALID_PARAMETER);
//   each Get call answers the value in force, with the same failure values.
#include "base/guard.h"
#include "gdi/device_context.h"

using namespace zk::gdi;

namespace {

template <typename T>
T Exchange(HDC hdc, T DrawingState::*member, T value, T failure, bool valid = true) {
  return zk::Guard(failure, [&] {
    const auto context = FindContext(hdc);
    if (!context) return failure;
    if (!valid) return zk::Fail(ERROR_INVALID_PARAMETER, failure);
    const T previous = (*context).*member;
    (*context).*member = value;
    return previous;
  });
}

template <typename T>
T Read(HDC hdc, T DrawingState::*member, T failure) {
  return zk::Guard(failure, [&] {
    const auto context = FindContext(hdc);
    return context ? (*context).*member : failure;
  });
}

}  // namespace

// SetTextColor
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  return Exchange(hdc, &DrawingState::textColor, color, COLORREF{CLR_INVALID});
}

// GetTextColor
COLORREF WINAPI GetTextColor(HDC hdc) { return Read(hdc, &DrawingState::textColor, COLORREF{CLR_INVALID}); }

// SetBkColor
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  return Exchange(hdc, &DrawingState::backgroundColor, color, COLORREF{CLR_INVALID});
}

// GetBkColor
COLORREF WINAPI GetBkColor(HDC hdc) { return Read(hdc, &DrawingState::backgroundColor, COLORREF{CLR_INVALID}); }

// SetBkMode
int WINAPI SetBkMode(HDC hdc, int mode) {
  return Exchange(hdc, &DrawingState::backgroundMode, mode, 0, mode == TRANSPARENT || mode == OPAQUE);
}

// GetBkMode
int WINAPI GetBkMode(HDC hdc) { return Read(hdc, &DrawingState::backgroundMode, 0); }

// SetPolyFillMode
int WINAPI SetPolyFillMode(HDC hdc, int mode) {
  return Exchange(hdc, &DrawingState::polyFillMode, mode, 0, mode == ALTERNATE || mode == WINDING);
}

// GetPolyFillMode
int WINAPI GetPolyFillMode(HDC hdc) { return Read(hdc, &DrawingState::polyFillMode, 0); }

// SetStretchBltMode
int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  return Exchange(hdc, &DrawingState::stretchMode, mode, 0, mode >= BLACKONWHITE && mode <= HALFTONE);
}

// GetStretchBltMode
int WINAPI GetStretchBltMode(HDC hdc) { return Read(hdc, &DrawingState::stretchMode, 0); }

// SetROP2
int WINAPI SetROP2(HDC hdc, int rop2) {
  return Exchange(hdc, &DrawingState::rop2, rop2, 0, rop2 >= R2_BLACK && rop2 <= R2_WHITE);
}

// GetROP2
int WINAPI GetROP2(HDC hdc) { return Read(hdc, &DrawingState::rop2, 0); }
