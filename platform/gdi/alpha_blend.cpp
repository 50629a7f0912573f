// AlphaBlend on a page that cannot be read back. A printer has no pixels to blend with,
// so the source is blended over the page's colour (white) and sent as an opaque copy;
// pixels that come out fully transparent are left alone through a mask, so that an image
// with a transparent surround does not paint white over what lies under it. Memory
// contexts blend the same way, so that a page drawn on a bitmap matches the printed one.
//
// Rules kept here, as on the platform:
//   BlendOp is AC_SRC_OVER, BlendFlags 0 and AlphaFormat 0 or AC_SRC_ALPHA; extents are
//     positive and the source rectangle lies inside the source bitmap; per-pixel alpha
//     needs a 32-bit source, whose colours are premultiplied by their alpha
//     (ERROR_INVALID_PARAMETER for each);
//   each channel is source × constant / 255 + under × (1 − alpha × constant / 255²),
//     alpha being 255 without AC_SRC_ALPHA.
#include <algorithm>
#include <cstring>

#include "base/guard.h"
#include "gdi/bitmaps.h"
#include "gdi/transfer.h"

using namespace zk::gdi;

namespace {

constexpr ULONG kPage = 255;                    // each channel of the white page
constexpr ROP4 kSourceWhereMaskClear = 0xCCAA;  // mask 1 keeps the target, 0 copies the source

ULONG Scaled(ULONG value, ULONG by) { return (value * by + 127) / 255; }

// One channel of the source (bits `shift` of an 0x00BBGGRR colour) over the page.
ULONG Over(ULONG colour, int shift, ULONG constant, ULONG alpha) {
  const ULONG over = Scaled((colour >> shift) & 0xFF, constant) + kPage - alpha;
  return std::min<ULONG>(over, 255) << shift;
}

bool ValidBlend(const BLENDFUNCTION& blend) {
  return blend.BlendOp == AC_SRC_OVER && blend.BlendFlags == 0 && (blend.AlphaFormat & ~AC_SRC_ALPHA) == 0;
}

}  // namespace

// AlphaBlend
BOOL WINAPI AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc, int xoriginSrc,
                       int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn) {
  return zk::Guard(FALSE, [&] {
    const auto context = FindContext(hdcDest);
    if (!context) return FALSE;
    if (!ValidBlend(ftn) || wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0)
      return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    Transfer transfer;
    const auto source =
        SetSource(*context, hdcSrc, RECT{xoriginSrc, yoriginSrc, xoriginSrc + wSrc, yoriginSrc + hSrc}, transfer);
    if (!source) return FALSE;
    const bool perPixel = (ftn.AlphaFormat & AC_SRC_ALPHA) != 0;
    SURFOBJ* from = EngLockSurface(source->bitmap->surface->Get());
    if (from == nullptr) return FALSE;
    const RECTL area = transfer.sourceRect;
    const bool inside = area.left >= 0 && area.top >= 0 && area.right <= from->sizlBitmap.cx &&
                        area.bottom <= from->sizlBitmap.cy && area.left < area.right && area.top < area.bottom;
    const bool deep = from->iBitmapFormat == BMF_32BPP;
    if (!inside || (perPixel && !deep)) {
      EngUnlockSurface(from);
      return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    }

    // The blended source, and where nothing of it shows.
    const SIZEL size{area.right - area.left, area.bottom - area.top};
    zk::engine::SurfaceHandle blended(
        reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, BMF_32BPP, BMF_TOPDOWN, nullptr)));
    zk::engine::SurfaceHandle clear(reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, BMF_1BPP, BMF_TOPDOWN, nullptr)));
    SURFOBJ* to = blended ? EngLockSurface(blended.Get()) : nullptr;
    SURFOBJ* mask = clear ? EngLockSurface(clear.Get()) : nullptr;
    bool anyClear = false;
    if (to != nullptr && mask != nullptr) {
      const ULONG constant = ftn.SourceConstantAlpha;
      for (LONG y = 0; y < size.cy; ++y) {
        const BYTE* in = static_cast<const BYTE*>(from->pvScan0) + static_cast<LONG_PTR>(area.top + y) * from->lDelta;
        BYTE* out = static_cast<BYTE*>(to->pvScan0) + static_cast<LONG_PTR>(y) * to->lDelta;
        BYTE* outMask = static_cast<BYTE*>(mask->pvScan0) + static_cast<LONG_PTR>(y) * mask->lDelta;
        for (LONG x = 0; x < size.cx; ++x) {
          const LONG at = area.left + x;
          ULONG pixel = 0;
          if (deep) {
            std::memcpy(&pixel, in + static_cast<size_t>(at) * 4, sizeof pixel);
          } else {
            pixel = (in[at / 8] >> (7 - at % 8)) & 1;
          }
          const ULONG alpha = Scaled(perPixel ? pixel >> 24 : 255, constant);
          const ULONG colour = source->palette.ToRgb(deep ? pixel & 0xFFFFFF : pixel);
          const ULONG rgb =
              Over(colour, 0, constant, alpha) | Over(colour, 8, constant, alpha) | Over(colour, 16, constant, alpha);
          const ULONG bgr = (rgb & 0xFF) << 16 | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
          std::memcpy(out + static_cast<size_t>(x) * 4, &bgr, sizeof bgr);
          if (alpha == 0) {
            outMask[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            anyClear = true;
          }
        }
      }
    }
    if (mask != nullptr) EngUnlockSurface(mask);
    if (to != nullptr) EngUnlockSurface(to);
    EngUnlockSurface(from);
    if (to == nullptr || mask == nullptr) return FALSE;

    transfer.source = std::make_shared<const zk::engine::SurfaceHandle>(std::move(blended));
    transfer.xlate = zk::engine::Xlate(zk::engine::Palette{}, context->palette);
    transfer.sourceRect = RECTL{0, 0, size.cx, size.cy};
    if (anyClear) {
      transfer.mask = std::make_shared<const zk::engine::SurfaceHandle>(std::move(clear));
      transfer.rop4 = kSourceWhereMaskClear;
    }
    const Placement placement = PlaceLogical(*context, xoriginDest, yoriginDest, wDest, hDest);
    return SendTransfer(*context, placement, std::move(transfer)) ? TRUE : FALSE;
  });
}
