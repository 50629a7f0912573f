// Pattern and hatch brushes: an 8-by-8 monochrome pattern for each hatch style, or a copy
// of the caller's bitmap.
//
// Rules kept here, as on the platform:
//   CreatePatternBrush copies the bitmap, so the brush keeps its pattern when the bitmap
//     changes or is deleted; a monochrome pattern draws its 0 bits in the text colour and
//     its 1 bits in the background colour of the context it draws on;
//   CreateHatchBrush takes HS_HORIZONTAL to HS_DIAGCROSS (ERROR_INVALID_PARAMETER
//     otherwise); its lines have the brush's colour and the gaps the context's background
//     colour.

#include "base/guard.h"
#include "gdi/handles.h"

using namespace zk::gdi;

namespace {

constexpr int kHatchSize = 8;

// The pixels of the hatch lines in row y, bit 7 leftmost.
BYTE HatchLines(int style, int y) {
  const BYTE horizontal = y == kHatchSize / 2 ? 0xFF : 0x00;
  const BYTE vertical = 0x80 >> (kHatchSize / 2);
  const BYTE forward = static_cast<BYTE>(0x80 >> y), backward = static_cast<BYTE>(0x01 << y);
  switch (style) {
    case HS_HORIZONTAL: return horizontal;
    case HS_VERTICAL: return vertical;
    case HS_FDIAGONAL: return forward;
    case HS_BDIAGONAL: return backward;
    case HS_CROSS: return horizontal | vertical;
    default: return forward | backward;  // HS_DIAGCROSS
  }
}

HBRUSH AddBrush(UINT style, COLORREF color, zk::engine::SurfaceHandle pattern) {
  GdiObject brush;
  brush.type = OBJ_BRUSH;
  brush.style = style;
  brush.color = color;
  brush.surface = std::make_shared<zk::engine::SurfaceHandle>(std::move(pattern));
  return static_cast<HBRUSH>(AddObject(std::make_shared<const GdiObject>(std::move(brush))));
}

}  // namespace

// CreatePatternBrush
HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm) {
  return zk::Guard(HBRUSH{}, [&] {
    const auto bitmap = FindObject(hbm);
    if (!bitmap) return HBRUSH{};
    if (bitmap->type != OBJ_BITMAP) return zk::Fail(ERROR_INVALID_HANDLE, HBRUSH{});
    zk::engine::SurfaceHandle copy = zk::engine::CopyBitmap(bitmap->surface->Get());
    return copy ? AddBrush(BS_PATTERN, 0, std::move(copy)) : HBRUSH{};
  });
}

// CreateHatchBrush
HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color) {
  return zk::Guard(HBRUSH{}, [&] {
    if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) return zk::Fail(ERROR_INVALID_PARAMETER, HBRUSH{});
    zk::engine::SurfaceHandle pattern(reinterpret_cast<HSURF>(
        EngCreateBitmap(SIZEL{kHatchSize, kHatchSize}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr)));
    SURFOBJ* so = pattern ? EngLockSurface(pattern.Get()) : nullptr;
    if (so == nullptr) return HBRUSH{};
    for (int y = 0; y < kHatchSize; ++y) {
      static_cast<BYTE*>(so->pvScan0)[static_cast<LONG_PTR>(y) * so->lDelta] = static_cast<BYTE>(~HatchLines(iHatch, y));
    }
    EngUnlockSurface(so);
    return AddBrush(BS_HATCHED, color, std::move(pattern));
  });
}
