// Blits: PatBlt, BitBlt, StretchBlt and TransparentBlt, each one DDI blit with the
// context's brush as the pattern and a colour translation from the source's pixels.
//
// Rules kept here, as on the platform:
//   the operation's index (bits 16-23 of rop) is used in both halves of the ROP4; PatBlt
//     refuses operations that read a source (ERROR_INVALID_PARAMETER), BitBlt and
//     StretchBlt need no source context for operations that read none;
//   a source must be a memory context (ERROR_INVALID_HANDLE otherwise);
//   a monochrome source draws its 0 bits in the target's text colour and its 1 bits in
//     its background colour; a colour source drawn on a monochrome target gives 1 (white)
//     where the pixel has the source context's background colour, 0 elsewhere;
//   PatBlt and BitBlt take a negative width or height as the rectangle on the other side
//     of the point; StretchBlt mirrors the image when one side's extent is negative;
//   TransparentBlt stretches the source, leaving the target unchanged wherever the source
//     pixel has the colour crTransparent; its extents must be positive.
#include <algorithm>

#include "base/guard.h"
#include "gdi/bitmaps.h"
#include "gdi/figures.h"

using namespace zk::gdi;

namespace {

constexpr ULONG kSourceCopy = 0xCC;                  // the ternary operation of SRCCOPY
constexpr ROP4 kSourceWhereMaskClear = 0xCCAA;  // mask 1 keeps the target, 0 copies the source

ULONG Rop3(DWORD rop) { return (rop >> 16) & 0xFF; }
bool ReadsSource(ULONG rop3) { return (((rop3 >> 2) ^ rop3) & 0x33) != 0; }

RECTL Ordered(int x, int y, int w, int h) {
  return RECTL{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
}

// A blit call on `context` with its clip, brush and the operation in both halves.
zk::engine::DrawCall BlitCall(const DeviceContext& context, ROP4 rop4) {
  zk::engine::DrawCall call;
  call.kind = zk::engine::DrawKind::BitBlt;
  call.clip = PageClip(context);
  call.rop4 = rop4;
  call.brush = BrushOf(context, *context.brush);
  call.stretchMode = static_cast<ULONG>(context.stretchMode);
  return call;
}

// The source's bitmap and its translation to the target's colours.
bool SetSource(const DeviceContext& target, HDC hdcSource, zk::engine::DrawCall& call) {
  const auto source = FindContext(hdcSource);
  if (!source) return false;
  if (!source->memory) return zk::Fail(ERROR_INVALID_HANDLE, false);
  const bool monoSource = source->palette.mode == PAL_INDEXED, monoTarget = target.palette.mode == PAL_INDEXED;
  if (monoSource && !monoTarget) {
    zk::engine::Palette colours;
    colours.mode = PAL_INDEXED;
    colours.entries = {target.textColor & 0xFFFFFF, target.backgroundColor & 0xFFFFFF};
    call.source = source->bitmap->surface;
    call.xlate = zk::engine::Xlate(colours, target.palette);
  } else if (!monoSource && monoTarget) {
    call.source = MaskOf(source->bitmap->surface->Get(), source->palette, source->backgroundColor);
    call.xlate = zk::engine::Xlate(target.palette, target.palette);
  } else {
    call.source = source->bitmap->surface;
    call.xlate = zk::engine::Xlate(source->palette, target.palette);
  }
  return call.source != nullptr;
}

template <typename Body>
BOOL OnContext(HDC hdc, Body&& body) {
  return zk::Guard(FALSE, [&] {
    const auto context = FindContext(hdc);
    return context && body(*context) ? TRUE : FALSE;
  });
}

}  // namespace

// PatBlt
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  return OnContext(hdc, [&](DeviceContext& context) {
    if (ReadsSource(Rop3(rop))) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    zk::engine::DrawCall call = BlitCall(context, Rop3(rop) * 0x101);
    call.dest = Ordered(x, y, w, h);
    return Submit(context, std::move(call));
  });
}

// BitBlt
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return OnContext(hdc, [&](DeviceContext& context) {
    zk::engine::DrawCall call = BlitCall(context, Rop3(rop) * 0x101);
    call.dest = Ordered(x, y, cx, cy);
    if (ReadsSource(Rop3(rop))) {
      if (!SetSource(context, hdcSrc, call)) return false;
      call.sourceOrigin = POINTL{x1 + (call.dest.left - x), y1 + (call.dest.top - y)};
    }
    return Submit(context, std::move(call));
  });
}

// StretchBlt
BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
  return OnContext(hdcDest, [&](DeviceContext& context) {
    const ULONG rop3 = Rop3(rop);
    zk::engine::DrawCall call = BlitCall(context, rop3 * 0x101);
    if (!ReadsSource(rop3)) {
      call.dest = Ordered(xDest, yDest, wDest, hDest);
      return Submit(context, std::move(call));
    }
    if (wSrc == 0 || hSrc == 0 || wDest == 0 || hDest == 0) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    if (!SetSource(context, hdcSrc, call)) return false;
    // A reversed source is a reversed target of a forward source.
    if (wSrc < 0) xSrc += wSrc, wSrc = -wSrc, xDest += wDest, wDest = -wDest;
    if (hSrc < 0) ySrc += hSrc, hSrc = -hSrc, yDest += hDest, hDest = -hDest;
    call.kind = rop3 == kSourceCopy ? zk::engine::DrawKind::StretchBlt : zk::engine::DrawKind::StretchBltROP;
    call.dest = RECTL{xDest, yDest, xDest + wDest, yDest + hDest};
    call.sourceRect = RECTL{xSrc, ySrc, xSrc + wSrc, ySrc + hSrc};
    return Submit(context, std::move(call));
  });
}

// TransparentBlt
BOOL WINAPI TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                           int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, UINT crTransparent) {
  return OnContext(hdcDest, [&](DeviceContext& context) {
    if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    const auto source = FindContext(hdcSrc);
    if (!source) return false;
    if (!source->memory) return zk::Fail(ERROR_INVALID_HANDLE, false);
    // The source at the target's size, in the source's own pixels, and where it is transparent.
    const bool mono = source->palette.mode == PAL_INDEXED;
    zk::engine::SurfaceHandle sized(reinterpret_cast<HSURF>(
        EngCreateBitmap(SIZEL{wDest, hDest}, 0, mono ? BMF_1BPP : BMF_32BPP, BMF_TOPDOWN, nullptr)));
    if (!sized) return false;
    {
      SURFOBJ* to = EngLockSurface(sized.Get());
      SURFOBJ* from = EngLockSurface(source->bitmap->surface->Get());
      RECTL dest{0, 0, wDest, hDest};
      RECTL sourceRect{xoriginSrc, yoriginSrc, xoriginSrc + wSrc, yoriginSrc + hSrc};
      const BOOL stretched = to != nullptr && from != nullptr &&
                             EngStretchBlt(to, from, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &sourceRect,
                                           nullptr, COLORONCOLOR);
      if (from != nullptr) EngUnlockSurface(from);
      if (to != nullptr) EngUnlockSurface(to);
      if (!stretched) return false;
    }
    zk::engine::DrawCall call = BlitCall(context, kSourceWhereMaskClear);
    call.mask = MaskOf(sized.Get(), source->palette, crTransparent);
    if (!call.mask) return false;
    call.source = std::make_shared<const zk::engine::SurfaceHandle>(std::move(sized));
    call.xlate = zk::engine::Xlate(source->palette, context.palette);
    call.dest = RECTL{xoriginDest, yoriginDest, xoriginDest + wDest, yoriginDest + hDest};
    return Submit(context, std::move(call));
  });
}
