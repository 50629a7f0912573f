// StretchDIBits: a device-independent bitmap becomes an engine bitmap with its palette,
// and reaches the driver as DrvCopyBits (same size, SRCCOPY), DrvBitBlt (same size, other
// operations), DrvStretchBlt (SRCCOPY) or DrvStretchBltROP, with an XLATEOBJ from the
// bitmap's colours to the device's.
//
// Rules kept here, as on the platform:
//   1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed (BI_RGB) or, at 16 and 32 bits,
//     with colour masks (BI_BITFIELDS); 16-bit BI_RGB is 5-5-5; colour tables hold
//     biClrUsed entries (all 2^bits when 0) of DIB_RGB_COLORS; DIB_PAL_COLORS needs a
//     logical palette, which this client has not (ERROR_NOT_SUPPORTED);
//   rows are padded to four bytes; a positive height runs from the bottom row, and then
//     ySrc counts from the bottom of the image;
//   a negative width or height on either side mirrors the image;
//   the source rectangle is clipped to the image and the destination with it in
//     proportion; the answer is the number of source rows drawn, 0 on failure (last
//     error set) or when nothing of the source lies inside the image;
//   the operation's index (bits 16-23 of rop) is used in both halves of the ROP4, with
//     the context's brush for operations that read a pattern.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <optional>

#include "base/guard.h"
#include "gdi/figures.h"

using namespace zk::gdi;

namespace {

constexpr ULONG kSourceCopy = 0xCC;  // the ternary operation of SRCCOPY

struct DibFormat {
  WORD bits;
  ULONG format;
};

constexpr std::array<DibFormat, 6> kFormats = {
    {{1, BMF_1BPP}, {4, BMF_4BPP}, {8, BMF_8BPP}, {16, BMF_16BPP}, {24, BMF_24BPP}, {32, BMF_32BPP}}};

// The masks of 16-bit pixels without BI_BITFIELDS.
constexpr FLONG kRed555 = 0x7C00, kGreen555 = 0x03E0, kBlue555 = 0x001F;

struct DibImage {
  std::shared_ptr<const zk::engine::SurfaceHandle> bitmap;  // top-down
  zk::engine::Palette palette;
  LONG width = 0, height = 0;
  bool bottomUp = false;
};

bool ReadPalette(const BITMAPINFO& info, UINT usage, zk::engine::Palette& palette) {
  const BITMAPINFOHEADER& header = info.bmiHeader;
  const auto* afterHeader = reinterpret_cast<const BYTE*>(&info) + sizeof(BITMAPINFOHEADER);
  if (header.biBitCount <= 8) {
    if (usage != DIB_RGB_COLORS) return zk::Fail(ERROR_NOT_SUPPORTED, false);
    const DWORD full = 1U << header.biBitCount;
    const DWORD count = header.biClrUsed == 0 ? full : std::min(header.biClrUsed, full);
    const auto* colors = reinterpret_cast<const BYTE*>(&info) + header.biSize;
    palette.mode = PAL_INDEXED;
    palette.entries.resize(count);
    for (DWORD i = 0; i < count; ++i) {
      RGBQUAD quad;
      std::memcpy(&quad, colors + i * sizeof(RGBQUAD), sizeof quad);
      palette.entries[i] = RGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
    }
    return true;
  }
  if (header.biCompression == BI_BITFIELDS) {
    // The masks follow a plain header and sit at the same place inside longer ones.
    DWORD masks[3];
    std::memcpy(masks, afterHeader, sizeof masks);
    palette.mode = PAL_BITFIELDS;
    palette.red = masks[0];
    palette.green = masks[1];
    palette.blue = masks[2];
  } else if (header.biBitCount == 16) {
    palette.mode = PAL_BITFIELDS;
    palette.red = kRed555;
    palette.green = kGreen555;
    palette.blue = kBlue555;
  } else {
    palette.mode = PAL_BGR;
  }
  return true;
}

std::optional<DibImage> LoadDib(const BITMAPINFO* info, const void* bits, UINT usage) {
  if (info == nullptr || bits == nullptr || usage > DIB_PAL_COLORS)
    return zk::Fail(ERROR_INVALID_PARAMETER, std::nullopt);
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const auto format = std::find_if(kFormats.begin(), kFormats.end(),
                                   [&](const DibFormat& row) { return row.bits == header.biBitCount; });
  const bool masked = header.biCompression == BI_BITFIELDS && (header.biBitCount == 16 || header.biBitCount == 32);
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biWidth <= 0 || header.biHeight == 0 ||
      header.biHeight == LONG_MIN || format == kFormats.end() || (header.biCompression != BI_RGB && !masked)) {
    return zk::Fail(ERROR_INVALID_PARAMETER, std::nullopt);
  }
  DibImage image;
  if (!ReadPalette(*info, usage, image.palette)) return std::nullopt;
  image.width = header.biWidth;
  image.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  image.bottomUp = header.biHeight > 0;
  const ULONGLONG stride = (static_cast<ULONGLONG>(image.width) * header.biBitCount + 31) / 32 * 4;
  if (stride * static_cast<ULONGLONG>(image.height) > 0x7FFFFFFFULL)
    return zk::Fail(ERROR_INVALID_PARAMETER, std::nullopt);

  zk::engine::SurfaceHandle bitmap(reinterpret_cast<HSURF>(
      EngCreateBitmap(SIZEL{image.width, image.height}, 0, format->format, BMF_TOPDOWN | BMF_NOZEROINIT, nullptr)));
  if (!bitmap) return std::nullopt;
  SURFOBJ* so = EngLockSurface(bitmap.Get());
  if (so == nullptr) return std::nullopt;
  const auto* from = static_cast<const BYTE*>(bits);
  for (LONG y = 0; y < image.height; ++y) {
    const LONG row = image.bottomUp ? image.height - 1 - y : y;
    std::memcpy(static_cast<BYTE*>(so->pvScan0) + static_cast<LONG_PTR>(y) * so->lDelta,
                from + static_cast<ULONGLONG>(row) * stride, static_cast<size_t>(stride));
  }
  EngUnlockSurface(so);
  image.bitmap = std::make_shared<const zk::engine::SurfaceHandle>(std::move(bitmap));
  return image;
}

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
    const std::optional<DibImage> image = LoadDib(lpbmi, lpBits, iUsage);
    if (!image) return 0;

    // A reversed source is a reversed destination of a forward source.
    LONGLONG sx = xSrc, sy = ySrc, sw = SrcWidth, sh = SrcHeight;
    LONGLONG dx = xDest, dy = yDest, dw = DestWidth, dh = DestHeight;
    if (sw < 0) sx += sw, sw = -sw, dx += dw, dw = -dw;
    if (sh < 0) sy += sh, sh = -sh, dy += dh, dh = -dh;
    if (image->bottomUp) sy = image->height - (sy + sh);
    const auto across = ClipSpan(sx, sw, dx, dw, image->width);
    const auto down = ClipSpan(sy, sh, dy, dh, image->height);
    if (!across || !down) return 0;

    zk::engine::DrawCall call;
    call.clip = PageClip(*context);
    call.source = image->bitmap;
    call.xlate = zk::engine::Xlate(image->palette, context->palette);
    const ULONG rop3 = (rop >> 16) & 0xFF;
    call.rop4 = rop3 | (rop3 << 8);
    call.brush = BrushOf(*context, *context->brush);
    call.stretchMode = static_cast<ULONG>(context->stretchMode);
    call.dest = RECTL{across->destFrom, down->destFrom, across->destTo, down->destTo};
    const bool sameSize = across->destTo - across->destFrom == across->to - across->from &&
                          down->destTo - down->destFrom == down->to - down->from;
    if (sameSize) {
      call.kind = rop3 == kSourceCopy ? zk::engine::DrawKind::CopyBits : zk::engine::DrawKind::BitBlt;
      call.sourceOrigin = POINTL{across->from, down->from};
    } else {
      call.kind = rop3 == kSourceCopy ? zk::engine::DrawKind::StretchBlt : zk::engine::DrawKind::StretchBltROP;
      call.sourceRect = RECTL{across->from, down->from, across->to, down->to};
    }
    if (!Submit(*context, std::move(call))) return 0;
    return static_cast<int>(down->to - down->from);
  });
}
