// SetDIBitsToDevice, MaskBlt, PlgBlt and single pixels.
//
// Rules kept here, as on the platform:
//   SetDIBitsToDevice draws the bitmaps gdi/dib.h reads unscaled (in logical units: a
//     scaled mapping stretches them); scan lines count from the bottom of the image
//     whatever its orientation: the bits hold lines [StartScan, StartScan + cLines), and
//     ySrc is the bottom of the rectangle drawn, whose top lands at yDest; lines past the
//     image's top are ignored; an RLE image is always whole; the answer is the number of
//     lines the bits held, 0 on failure;
//   MaskBlt applies the foreground operation (bits 16-23 of rop) where the mask bit is 1
//     and the background one (bits 24-31) where it is 0: the mask goes to the driver as
//     the ROP4's mask; a NULL mask is BitBlt with the foreground operation; the mask is a
//     monochrome bitmap holding the whole rectangle (ERROR_INVALID_PARAMETER otherwise);
//   PlgBlt maps the source rectangle onto the parallelogram of the three points (top-left,
//     top-right, bottom-left corners), copying the source where the mask bit is 1;
//   SetPixel paints one device pixel and answers the colour the device gives it;
//     CLR_INVALID (SetPixelV: FALSE) when the pixel lies outside the clip region or page.
#include <optional>

#include "base/guard.h"
#include "gdi/bitmaps.h"
#include "gdi/dib.h"
#include "gdi/figures.h"
#include "gdi/transfer.h"

using namespace zk::gdi;

namespace {

constexpr ROP4 kSourceWhereMaskSet = 0xAACC;  // mask 1 copies the source, 0 keeps the target

// The monochrome bitmap `handle` as a mask holding `w` × `h` pixels from (x, y).
std::shared_ptr<const zk::engine::SurfaceHandle> MaskBitmap(HBITMAP handle, int x, int y, int w, int h) {
  const auto object = FindObject(handle);
  if (!object) return nullptr;
  if (object->type != OBJ_BITMAP || PaletteOf(*object).mode != PAL_INDEXED)
    return zk::Fail(ERROR_INVALID_PARAMETER, nullptr);
  SURFOBJ* so = EngLockSurface(object->surface->Get());
  if (so == nullptr) return nullptr;
  const SIZEL size = so->sizlBitmap;
  EngUnlockSurface(so);
  if (x < 0 || y < 0 || LONGLONG{x} + w > size.cx || LONGLONG{y} + h > size.cy)
    return zk::Fail(ERROR_INVALID_PARAMETER, nullptr);
  return object->surface;
}

// Whether the context's clip region and page hold device pixel `at`.
bool Visible(const DeviceContext& context, POINT at) {
  const SIZEL size = context.Size();
  if (at.x < 0 || at.y < 0 || at.x >= size.cx || at.y >= size.cy) return false;
  if (!context.clipRegion) return true;
  for (const RECT& r : *context.clipRegion) {
    if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom) return true;
  }
  return false;
}

// The colour the pixel gets, CLR_INVALID when none.
COLORREF PaintPixel(HDC hdc, int x, int y, COLORREF color) {
  const auto context = FindContext(hdc);
  if (!context) return CLR_INVALID;
  const POINT at = ToDevicePixel(*context, POINT{x, y});
  if (!Visible(*context, at)) return CLR_INVALID;
  const COLORREF shown = context->palette.ToRgb(context->palette.FromRgb(color & 0xFFFFFF));
  if (!PaintRects(*context, Rects{RECT{at.x, at.y, at.x + 1, at.y + 1}}, SolidBrush(*context, color), R2_COPYPEN))
    return CLR_INVALID;
  return shown;
}

}  // namespace

// SetDIBitsToDevice
int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                             UINT cLines, const VOID* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
  return zk::Guard(0, [&] {
    const auto context = FindContext(hdc);
    if (!context) return 0;
    if (!context->memory && context->stage != DeviceContext::Stage::Page) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    const std::optional<DibHeader> header = ReadDibHeader(lpbmi, kUnknownSize, ColorUse);
    if (!header) return 0;
    LONGLONG first = StartScan, lines = cLines;
    if (header->Compressed()) first = 0, lines = header->height;
    lines = std::min<LONGLONG>(lines, header->height - first);
    if (lines <= 0) return 0;
    Transfer transfer;
    transfer.source = ReadDibRows(*header, lpvBits, kUnknownSize, static_cast<LONG>(lines));
    if (!transfer.source) return 0;

    // Lines [low, high) counted from the bottom, columns [left, right): what the band
    // holds of the rectangle.
    const LONGLONG left = std::max<LONGLONG>(xSrc, 0), right = std::min<LONGLONG>(LONGLONG{xSrc} + w, header->width);
    const LONGLONG low = std::max<LONGLONG>(ySrc, first), high = std::min<LONGLONG>(LONGLONG{ySrc} + h, first + lines);
    if (left >= right || low >= high) return static_cast<int>(lines);
    const LONG top = static_cast<LONG>(first + lines - high);  // the band bitmap's row of line high - 1
    transfer.sourceRect =
        RECTL{static_cast<LONG>(left), top, static_cast<LONG>(right), static_cast<LONG>(top + high - low)};
    transfer.xlate = zk::engine::Xlate(header->palette, context->palette);
    transfer.copyBits = true;
    const Placement placement = PlaceLogical(*context, static_cast<double>(xDest + left - xSrc),
                                             static_cast<double>(yDest + LONGLONG{ySrc} + h - high),
                                             static_cast<double>(right - left), static_cast<double>(high - low));
    if (!SendTransfer(*context, placement, std::move(transfer))) return 0;
    return static_cast<int>(lines);
  });
}

// MaskBlt
BOOL WINAPI MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
                    HBITMAP hbmMask, int xMask, int yMask, DWORD rop) {
  return zk::Guard(FALSE, [&] {
    if (hbmMask == nullptr) return BitBlt(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, rop);
    const auto context = FindContext(hdcDest);
    if (!context) return FALSE;
    if (width < 0) xDest += width, xSrc += width, xMask += width, width = -width;
    if (height < 0) yDest += height, ySrc += height, yMask += height, height = -height;
    Transfer transfer;
    const ULONG fore = (rop >> 16) & 0xFF, back = (rop >> 24) & 0xFF;
    transfer.rop4 = fore | (back << 8);
    transfer.mask = MaskBitmap(hbmMask, xMask, yMask, width, height);
    if (!transfer.mask) return FALSE;
    transfer.maskOrigin = POINTL{xMask, yMask};
    transfer.sourceRect = RECTL{0, 0, width, height};
    if ((ReadsSource(fore) || ReadsSource(back)) &&
        !SetSource(*context, hdcSrc, RECT{xSrc, ySrc, xSrc + width, ySrc + height}, transfer)) {
      return FALSE;
    }
    return SendTransfer(*context, PlaceLogical(*context, xDest, yDest, width, height), std::move(transfer)) ? TRUE
                                                                                                            : FALSE;
  });
}

// PlgBlt
BOOL WINAPI PlgBlt(HDC hdcDest, const POINT* lpPoint, HDC hdcSrc, int xSrc, int ySrc, int width, int height,
                   HBITMAP hbmMask, int xMask, int yMask) {
  return zk::Guard(FALSE, [&] {
    const auto context = FindContext(hdcDest);
    if (!context) return FALSE;
    if (lpPoint == nullptr || width <= 0 || height <= 0) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    Transfer transfer;
    if (!SetSource(*context, hdcSrc, RECT{xSrc, ySrc, xSrc + width, ySrc + height}, transfer)) return FALSE;
    if (hbmMask != nullptr) {
      transfer.mask = MaskBitmap(hbmMask, xMask, yMask, width, height);
      if (!transfer.mask) return FALSE;
      transfer.maskOrigin = POINTL{xMask, yMask};
      transfer.rop4 = kSourceWhereMaskSet;
    }
    const Placement placement{ToDevice(*context, lpPoint[0]), ToDevice(*context, lpPoint[1]),
                              ToDevice(*context, lpPoint[2])};
    return SendTransfer(*context, placement, std::move(transfer)) ? TRUE : FALSE;
  });
}

// SetPixel
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  return zk::Guard(COLORREF{CLR_INVALID}, [&] { return PaintPixel(hdc, x, y, color); });
}

// SetPixelV
BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  return zk::Guard(FALSE, [&] { return PaintPixel(hdc, x, y, color) != CLR_INVALID ? TRUE : FALSE; });
}
