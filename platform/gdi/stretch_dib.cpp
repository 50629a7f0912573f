// StretchDIBits: a device-independent bitmap becomes an engine bitmap with its palette,
// and reaches the driver as DrvCopyBits (same size, SRCCOPY), DrvBitBlt (same size, other
// operations), DrvStretchBlt (SRCCOPY) or DrvStretchBltROP, with an XLATEOBJ from the
// bitmap's colours to the device's (gdi/transfer.h tells what a rotation becomes).
//
// Rules kept here, as on the platform:
//   the bitmaps gdi/dib.h reads;
//   a positive height runs from the bottom row, and then ySrc counts from the bottom of
//     the image;
//   a negative width or height on either side mirrors the image;
//   the source rectangle is clipped to the image and the destination with it in
//     proportion; the answer is the number of source rows drawn, 0 on failure (last
//     error set) or when nothing of the source lies inside the image;
//   the operation's index (bits 16-23 of rop) is used in both halves of the ROP4, with
//     the context's brush for operations that read a pattern.
#include <algorithm>
#include <optional>

#include "base/guard.h"
#include "gdi/dib.h"
#include "gdi/transfer.h"

using namespace zk::gdi;

namespace {

// One axis of the transfer: source [from, to) and where it lands.
struct Span {
  LONG from, to, destFrom, destTo;
};

// The source span [start, start + length) inside [0, limit), and the destination span
// [dest, dest + destLength) cut in proportion; none when nothing of the source is inside.
std::optional<Span> ClipSpan(LONGLONG start, LONGLONG length, LONGLONG dest, LONGLONG destLength, LONGLONG limit) {
  const LONGLONG from = std::max<LONGLONG>(start, 0), to = std::min<LONGLONG>(start + length, limit);
  if (from >= to) return std::nullopt;
  return Span{static_cast<LONG>(from), static_cast<LONG>(to),
              static_cast<LONG>(dest + (from - start) * destLength / length),
              static_cast<LONG>(dest + (to - start) * destLength / length)};
}

}  // namespace

// StretchDIBits
int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                         int SrcHeight, const VOID* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) {
  return zk::Guard(0, [&] {
    const auto context = FindContext(hdc);
    if (!context) return 0;
    if (!context->memory && context->stage != DeviceContext::Stage::Page) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    if (SrcWidth == 0 || SrcHeight == 0 || DestWidth == 0 || DestHeight == 0) return 0;
    const std::optional<DibHeader> header = ReadDibHeader(lpbmi, kUnknownSize, iUsage);
    if (!header) return 0;
    Transfer transfer;
    transfer.source = ReadDibRows(*header, lpBits, kUnknownSize, header->height);
    if (!transfer.source) return 0;

    // A reversed source is a reversed destination of a forward source.
    LONGLONG sx = xSrc, sy = ySrc, sw = SrcWidth, sh = SrcHeight;
    LONGLONG dx = xDest, dy = yDest, dw = DestWidth, dh = DestHeight;
    if (sw < 0) sx += sw, sw = -sw, dx += dw, dw = -dw;
    if (sh < 0) sy += sh, sh = -sh, dy += dh, dh = -dh;
    if (header->bottomUp) sy = header->height - (sy + sh);
    const auto across = ClipSpan(sx, sw, dx, dw, header->width);
    const auto down = ClipSpan(sy, sh, dy, dh, header->height);
    if (!across || !down) return 0;

    transfer.xlate = zk::engine::Xlate(header->palette, context->palette);
    transfer.rop4 = RopOf(rop);
    transfer.sourceRect = RECTL{across->from, down->from, across->to, down->to};
    transfer.copyBits = true;
    const Placement placement = PlaceLogical(*context, across->destFrom, down->destFrom,
                                             across->destTo - across->destFrom, down->destTo - down->destFrom);
    if (!SendTransfer(*context, placement, std::move(transfer))) return 0;
    return static_cast<int>(down->to - down->from);
  });
}
