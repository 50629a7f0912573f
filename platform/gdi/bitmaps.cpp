// Bitmaps and memory contexts: CreateBitmap, CreateCompatibleBitmap, CreateDIBSection,
// what GetObjectW tells of bitmaps, and CreateCompatibleDC.
//
// Rules kept here, as on the platform:
//   CreateBitmap takes one plane of 1 or 32 bits per pixel (other depths:
//     ERROR_NOT_SUPPORTED); its rows are padded to two bytes; a width or height of 0
//     answers the stock 1-by-1 monochrome bitmap; a negative one fails
//     (ERROR_INVALID_PARAMETER);
//   a memory context starts with that stock bitmap selected, so a bitmap compatible with
//     it is monochrome; compatible with anything else it has 32 bits per pixel;
//   CreateDIBSection takes 32-bit BI_RGB headers (others: ERROR_NOT_SUPPORTED) without a
//     file mapping; a positive height keeps the rows bottom-up in the bits it answers;
//   GetObjectW answers the size it needs for a NULL buffer, a BITMAP (bmBits only for a
//     DIB section, rows padded to two bytes for other bitmaps) or, for a DIB section and
//     a buffer that holds one, a DIBSECTION; 0 for a smaller buffer;
//   a bitmap deleted while selected stays in its context until replaced.
#include "gdi/bitmaps.h"

#include <cstring>
#include <limits>
#include <utility>

#include "base/guard.h"
#include "gdi/objects.h"

using namespace zk::gdi;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

SURFOBJ* Lock(const zk::engine::SurfaceHandle& surface) { return EngLockSurface(surface.Get()); }

std::shared_ptr<GdiObject> NewBitmap(LONG width, LONG height, bool mono, FLONG flags = BMF_TOPDOWN) {
  zk::engine::SurfaceHandle surface(
      reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{width, height}, 0, mono ? BMF_1BPP : BMF_32BPP, flags, nullptr)));
  if (!surface) return nullptr;
  GdiObject bitmap;
  bitmap.type = OBJ_BITMAP;
  bitmap.surface = std::make_shared<zk::engine::SurfaceHandle>(std::move(surface));
  return std::make_shared<GdiObject>(std::move(bitmap));
}

HGDIOBJ DefaultBitmap() {
  static const HGDIOBJ handle = [] {
    auto bitmap = NewBitmap(1, 1, true);
    bitmap->stock = true;
    return AddObject(std::move(bitmap));
  }();
  return handle;
}

bool IsMono(const GdiObject& bitmap) {
  SURFOBJ* so = Lock(*bitmap.surface);
  const bool mono = so != nullptr && so->iBitmapFormat == BMF_1BPP;
  if (so != nullptr) EngUnlockSurface(so);
  return mono;
}

bool ValidSize(int width, int height) { return width >= 0 && height >= 0 ? true : zk::Fail(ERROR_INVALID_PARAMETER, false); }

HBITMAP Add(std::shared_ptr<const GdiObject> bitmap) {
  return bitmap ? static_cast<HBITMAP>(AddObject(std::move(bitmap))) : nullptr;
}

}  // namespace

namespace zk::gdi {

engine::Palette PaletteOf(const GdiObject& bitmap) {
  engine::Palette palette;
  if (IsMono(bitmap)) {
    palette.mode = PAL_INDEXED;
    palette.entries = {kBlack, kWhite};
  }
  return palette;
}

HGDIOBJ SelectBitmap(DeviceContext& context, HGDIOBJ handle, std::shared_ptr<const GdiObject> bitmap) {
  if (!context.memory) return zk::Fail(ERROR_INVALID_PARAMETER, HGDIOBJ{});
  context.palette = PaletteOf(*bitmap);
  context.bitmap = std::move(bitmap);
  return std::exchange(context.bitmapHandle, handle);
}

std::shared_ptr<const engine::SurfaceHandle> MaskOf(HSURF surface, const engine::Palette& palette, COLORREF rgb) {
  SURFOBJ* from = EngLockSurface(surface);
  if (from == nullptr) return nullptr;
  engine::SurfaceHandle mask(reinterpret_cast<HSURF>(EngCreateBitmap(from->sizlBitmap, 0, BMF_1BPP, BMF_TOPDOWN, nullptr)));
  SURFOBJ* to = mask ? EngLockSurface(mask.Get()) : nullptr;
  if (to != nullptr) {
    const bool mono = from->iBitmapFormat == BMF_1BPP;
    for (LONG y = 0; y < from->sizlBitmap.cy; ++y) {
      const BYTE* row = static_cast<const BYTE*>(from->pvScan0) + static_cast<LONG_PTR>(y) * from->lDelta;
      BYTE* out = static_cast<BYTE*>(to->pvScan0) + static_cast<LONG_PTR>(y) * to->lDelta;
      for (LONG x = 0; x < from->sizlBitmap.cx; ++x) {
        ULONG pixel = 0;
        if (mono) {
          pixel = (row[x / 8] >> (7 - x % 8)) & 1;
        } else {
          std::memcpy(&pixel, row + x * 4, sizeof pixel);
        }
        if (palette.ToRgb(pixel & 0xFFFFFF) == (rgb & 0xFFFFFF)) out[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      }
    }
    EngUnlockSurface(to);
  }
  EngUnlockSurface(from);
  if (to == nullptr) return nullptr;
  return std::make_shared<const engine::SurfaceHandle>(std::move(mask));
}

}  // namespace zk::gdi

// CreateBitmap
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const VOID* lpBits) {
  return zk::Guard(HBITMAP{}, [&]() -> HBITMAP {
    if (!ValidSize(nWidth, nHeight)) return nullptr;
    if (nPlanes != 1 || (nBitCount != 1 && nBitCount != 32)) return zk::Fail(ERROR_NOT_SUPPORTED, HBITMAP{});
    if (nWidth == 0 || nHeight == 0) return static_cast<HBITMAP>(DefaultBitmap());
    auto bitmap = NewBitmap(nWidth, nHeight, nBitCount == 1);
    if (!bitmap) return nullptr;
    if (lpBits != nullptr) {
      SURFOBJ* so = Lock(*bitmap->surface);
      if (so == nullptr) return nullptr;
      const size_t stride = (static_cast<size_t>(nWidth) * nBitCount + 15) / 16 * 2;
      for (int y = 0; y < nHeight; ++y) {
        std::memcpy(static_cast<BYTE*>(so->pvScan0) + static_cast<LONG_PTR>(y) * so->lDelta,
                    static_cast<const BYTE*>(lpBits) + y * stride, stride);
      }
      EngUnlockSurface(so);
    }
    return Add(std::move(bitmap));
  });
}

// CreateCompatibleBitmap
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  return zk::Guard(HBITMAP{}, [&]() -> HBITMAP {
    const auto context = FindContext(hdc);
    if (!context || !ValidSize(cx, cy)) return nullptr;
    if (cx == 0 || cy == 0) return static_cast<HBITMAP>(DefaultBitmap());
    return Add(NewBitmap(cx, cy, context->memory && IsMono(*context->bitmap)));
  });
}

// CreateDIBSection
HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, VOID** ppvBits, HANDLE hSection, DWORD) {
  return zk::Guard(HBITMAP{}, [&]() -> HBITMAP {
    if (ppvBits != nullptr) *ppvBits = nullptr;
    if (pbmi == nullptr || usage > DIB_PAL_COLORS) return zk::Fail(ERROR_INVALID_PARAMETER, HBITMAP{});
    const BITMAPINFOHEADER& header = pbmi->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biWidth <= 0 || header.biHeight == 0 ||
        header.biHeight == std::numeric_limits<LONG>::min() || header.biPlanes != 1) {
      return zk::Fail(ERROR_INVALID_PARAMETER, HBITMAP{});
    }
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || hSection != nullptr) {
      return zk::Fail(ERROR_NOT_SUPPORTED, HBITMAP{});
    }
    const bool topDown = header.biHeight < 0;
    auto bitmap = NewBitmap(header.biWidth, topDown ? -header.biHeight : header.biHeight, false,
                            topDown ? BMF_TOPDOWN : 0);
    if (!bitmap) return nullptr;
    bitmap->dibHeader = header;
    bitmap->dibHeader->biSize = sizeof(BITMAPINFOHEADER);
    if (ppvBits != nullptr) {
      SURFOBJ* so = Lock(*bitmap->surface);
      if (so == nullptr) return nullptr;
      *ppvBits = so->pvBits;
      EngUnlockSurface(so);
    }
    return Add(std::move(bitmap));
  });
}

namespace zk::gdi {

int DescribeBitmap(const GdiObject& object, int c, LPVOID pv) {
  const bool section = object.dibHeader.has_value();
  const int wanted = section && c >= static_cast<int>(sizeof(DIBSECTION)) ? sizeof(DIBSECTION) : sizeof(BITMAP);
  if (pv == nullptr) return section ? static_cast<int>(sizeof(DIBSECTION)) : static_cast<int>(sizeof(BITMAP));
  if (c < static_cast<int>(sizeof(BITMAP))) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
  SURFOBJ* so = Lock(*object.surface);
  if (so == nullptr) return 0;
  DIBSECTION answer{};
  BITMAP& bm = answer.dsBm;
  bm.bmWidth = so->sizlBitmap.cx;
  bm.bmHeight = so->sizlBitmap.cy;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = so->iBitmapFormat == BMF_1BPP ? 1 : 32;
  bm.bmWidthBytes = section ? so->lDelta < 0 ? -so->lDelta : so->lDelta : (bm.bmWidth * bm.bmBitsPixel + 15) / 16 * 2;
  bm.bmBits = section ? so->pvBits : nullptr;
  EngUnlockSurface(so);
  if (section) {
    answer.dsBmih = *object.dibHeader;
    answer.dsBmih.biSizeImage = static_cast<DWORD>(bm.bmWidthBytes) * static_cast<DWORD>(bm.bmHeight);
  }
  std::memcpy(pv, &answer, static_cast<size_t>(wanted));
  return wanted;
}

}  // namespace zk::gdi

// CreateCompatibleDC
HDC WINAPI CreateCompatibleDC(HDC hdc) {
  return zk::Guard(HDC{}, [&]() -> HDC {
    if (hdc != nullptr && !FindContext(hdc)) return nullptr;
    auto context = std::make_shared<DeviceContext>();
    context->memory = true;
    SelectDefaults(*context);
    const HGDIOBJ bitmap = DefaultBitmap();
    SelectBitmap(*context, bitmap, FindObject(bitmap));
    context->handle = AddContext(context);
    return context->handle;
  });
}
