// Blits: PatBlt, BitBlt, StretchBlt and TransparentBlt, each one DDI blit with the
// context's brush as the pattern and a colour translation from the source's pixels.
//
// Rules kept here, as on the platform:
//   the operation's index (bits 16-23 of rop) is used in both halves of the ROP4; PatBlt
//     refuses operations that read a source (ERROR_INVALID_PARAMETER), BitBlt and
//     StretchBlt need no source context for operations that read none, and pass no source
//     to the driver for them;
//   a source must be a memory context (ERROR_INVALID_HANDLE otherwise);
//   a monochrome source draws its 0 bits in the target's text colour and its 1 bits in
//     its background colour; a colour source drawn on a monochrome target gives 1 (white)
//     where the pixel has the source context's background colour, 0 elsewhere;
//   destinations are logical rectangles: a scaled mapping stretches, a mirrored one
//     mirrors, a rotation or shear is drawn as the parallelogram it becomes;
//   PatBlt and BitBlt take a negative width or height as the rectangle on the other side
//     of the point; StretchBlt mirrors the image when one side's extent is negative;
//   TransparentBlt stretches the source, leaving the target unchanged wherever the source
//     pixel has the colour crTransparent; its extents must be positive.
#include "base/guard.h"
#include "gdi/bitmaps.h"
#include "gdi/transfer.h"

using namespace zk::gdi;

namespace {

constexpr ROP4 kSourceWhereMaskClear = 0xCCAA;  // mask 1 keeps the target, 0 copies the source

// A rectangle with a negative extent as the one on the other side of its point; `sx` and
// `sy` (a source point) move with it.
void Order(int& x, int& y, int& w, int& h, int& sx, int& sy) {
  if (w < 0) x += w, sx += w, w = -w;
  if (h < 0) y += h, sy += h, h = -h;
}

template <typename Body>
BOOL OnContext(HDC hdc, Body&& body) {
  return zk::Guard(FALSE, [&] {
    const auto context = FindContext(hdc);
    return context && body(*context) ? TRUE : FALSE;
  });
}

}  // namespace

namespace zk::gdi {

std::shared_ptr<DeviceContext> SetSource(const DeviceContext& target, HDC hdcSource, RECT logical, Transfer& transfer) {
  auto source = FindContext(hdcSource);
  if (!source) return nullptr;
  if (!source->memory) return zk::Fail(ERROR_INVALID_HANDLE, nullptr);
  const bool monoSource = source->palette.mode == PAL_INDEXED, monoTarget = target.palette.mode == PAL_INDEXED;
  if (monoSource && !monoTarget) {
    engine::Palette colours;
    colours.mode = PAL_INDEXED;
    colours.entries = {target.textColor & 0xFFFFFF, target.backgroundColor & 0xFFFFFF};
    transfer.source = source->bitmap->surface;
    transfer.xlate = engine::Xlate(colours, target.palette);
  } else if (!monoSource && monoTarget) {
    transfer.source = MaskOf(source->bitmap->surface->Get(), source->palette, source->backgroundColor);
    transfer.xlate = engine::Xlate(target.palette, target.palette);
  } else {
    transfer.source = source->bitmap->surface;
    transfer.xlate = engine::Xlate(source->palette, target.palette);
  }
  if (!transfer.source) return nullptr;
  const RECT device = ToDeviceRect(*source, logical);
  transfer.sourceRect = RECTL{device.left, device.top, device.right, device.bottom};
  return source;
}

}  // namespace zk::gdi

// PatBlt
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  return OnContext(hdc, [&](DeviceContext& context) {
    if (ReadsSource((rop >> 16) & 0xFF)) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    int unused = 0;
    Order(x, y, w, h, unused, unused);
    Transfer transfer;
    transfer.rop4 = RopOf(rop);
    return SendTransfer(context, PlaceLogical(context, x, y, w, h), std::move(transfer));
  });
}

// BitBlt
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return OnContext(hdc, [&](DeviceContext& context) {
    Order(x, y, cx, cy, x1, y1);
    Transfer transfer;
    transfer.rop4 = RopOf(rop);
    if (ReadsSource((rop >> 16) & 0xFF) && !SetSource(context, hdcSrc, RECT{x1, y1, x1 + cx, y1 + cy}, transfer))
      return false;
    return SendTransfer(context, PlaceLogical(context, x, y, cx, cy), std::move(transfer));
  });
}

// StretchBlt
BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
  return OnContext(hdcDest, [&](DeviceContext& context) {
    Transfer transfer;
    transfer.rop4 = RopOf(rop);
    if (ReadsSource((rop >> 16) & 0xFF)) {
      if (wSrc == 0 || hSrc == 0 || wDest == 0 || hDest == 0) return zk::Fail(ERROR_INVALID_PARAMETER, false);
      // A reversed source is a reversed target of a forward source.
      if (wSrc < 0) xSrc += wSrc, wSrc = -wSrc, xDest += wDest, wDest = -wDest;
      if (hSrc < 0) ySrc += hSrc, hSrc = -hSrc, yDest += hDest, hDest = -hDest;
      if (!SetSource(context, hdcSrc, RECT{xSrc, ySrc, xSrc + wSrc, ySrc + hSrc}, transfer)) return false;
    } else {
      int unused = 0;
      Order(xDest, yDest, wDest, hDest, unused, unused);
    }
    return SendTransfer(context, PlaceLogical(context, xDest, yDest, wDest, hDest), std::move(transfer));
  });
}

// TransparentBlt
BOOL WINAPI TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                           int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, UINT crTransparent) {
  return OnContext(hdcDest, [&](DeviceContext& context) {
    if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    Transfer transfer;
    const auto source =
        SetSource(context, hdcSrc, RECT{xoriginSrc, yoriginSrc, xoriginSrc + wSrc, yoriginSrc + hSrc}, transfer);
    if (!source) return false;
    // The source's own pixels decide where it is transparent.
    transfer.source = source->bitmap->surface;
    transfer.xlate = zk::engine::Xlate(source->palette, context.palette);
    transfer.mask = MaskOf(source->bitmap->surface->Get(), source->palette, crTransparent);
    if (!transfer.mask) return false;
    transfer.maskOrigin = POINTL{transfer.sourceRect.left, transfer.sourceRect.top};
    transfer.rop4 = kSourceWhereMaskClear;
    return SendTransfer(context, PlaceLogical(context, xoriginDest, yoriginDest, wDest, hDest), std::move(transfer));
  });
}
