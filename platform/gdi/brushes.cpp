// Brushes from a description, hatch brushes (an 8-by-8 monochrome pattern for each hatch
// style), pattern brushes (a copy of the caller's bitmap) and DIB pattern brushes (the
// packed DIB's pixels in 32 bits).
//
// Rules kept here, as on the platform:
//   CreateBrushIndirect takes BS_SOLID, BS_NULL (the stock null brush), BS_HATCHED,
//     BS_PATTERN, BS_DIBPATTERN (a global memory handle) and BS_DIBPATTERNPT; any other
//     style fails with ERROR_INVALID_PARAMETER;
//   CreatePatternBrush copies the bitmap, so the brush keeps its pattern when the bitmap
//     changes or is deleted; a monochrome pattern draws its 0 bits in the text colour and
//     its 1 bits in the background colour of the context it draws on;
//   a DIB pattern draws in its own colours, at every depth (a 1-bit DIB too); with
//     DIB_PAL_COLORS they come from the logical palette of the context it is selected
//     into (the default palette until then);
//   CreateHatchBrush takes HS_HORIZONTAL to HS_DIAGCROSS (ERROR_INVALID_PARAMETER
//     otherwise); its lines have the brush's colour and the gaps the context's background
//     colour;
//   GetObjectW answers a brush's LOGBRUSH: the style it was made with, its colour (the
//     DIB usage for DIB patterns) and its hatch style or pattern bitmap.
#include "gdi/brushes.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <cstring>

#include "base/guard.h"
#include "gdi/objects.h"
#include "gdi/dib.h"
#include "heapapi.h"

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

HBRUSH AddBrush(GdiObject brush, zk::engine::SurfaceHandle pattern) {
  brush.type = OBJ_BRUSH;
  brush.surface = std::make_shared<zk::engine::SurfaceHandle>(std::move(pattern));
  return static_cast<HBRUSH>(AddObject(std::make_shared<const GdiObject>(std::move(brush))));
}

GdiObject Described(UINT style, COLORREF color, ULONG_PTR hatch) {
  GdiObject brush;
  brush.style = style;
  brush.color = color;
  brush.hatch = hatch;
  return brush;
}

// A pattern beyond 64 Mi pixels (256 MiB in 32 bits) is no pattern: refused before it is
// expanded.
constexpr ULONGLONG kMaxPatternPixels = 1ULL << 26;

std::vector<PALETTEENTRY> PaletteEntries(HGDIOBJ palette) {
  const auto object = FindObject(palette != nullptr ? palette : DefaultPalette());
  return object && object->type == OBJ_PAL ? object->entries : std::vector<PALETTEENTRY>{};
}

// A DIB_PAL_COLORS packed DIB of at most `size` bytes as a DIB_RGB_COLORS one: each WORD
// index replaced by the colour `palette` has there (black beyond it). `indexedSize` is
// how many bytes the original holds. None (ERROR_INVALID_PARAMETER) when it does not fit.
std::optional<std::vector<BYTE>> WithColours(const BYTE* dib, size_t size, const std::vector<PALETTEENTRY>& palette,
                                             size_t& indexedSize) {
  BITMAPINFOHEADER h;
  if (dib == nullptr || size < sizeof h) return zk::Fail(ERROR_INVALID_PARAMETER, std::nullopt);
  std::memcpy(&h, dib, sizeof h);
  if (h.biSize < sizeof h || h.biSize > size || h.biBitCount == 0 || h.biBitCount > 8) {
    return zk::Fail(ERROR_INVALID_PARAMETER, std::nullopt);
  }
  const size_t full = size_t{1} << h.biBitCount;
  const size_t count = h.biClrUsed == 0 ? full : std::min<size_t>(h.biClrUsed, full);
  if (count * sizeof(WORD) > size - h.biSize) return zk::Fail(ERROR_INVALID_PARAMETER, std::nullopt);
  std::vector<BYTE> rgb(dib, dib + h.biSize);
  for (size_t i = 0; i < count; ++i) {
    WORD index;
    std::memcpy(&index, dib + h.biSize + i * sizeof(WORD), sizeof index);
    const PALETTEENTRY colour = index < palette.size() ? palette[index] : PALETTEENTRY{};
    rgb.insert(rgb.end(), {colour.peBlue, colour.peGreen, colour.peRed, 0});
  }
  // The header and its colours tell how long the image is.
  const auto header = ReadDibHeader(reinterpret_cast<const BITMAPINFO*>(rgb.data()), rgb.size(), DIB_RGB_COLORS);
  if (!header) return std::nullopt;
  const size_t indexes = h.biSize + count * sizeof(WORD);
  if (header->imageSize > size - indexes) return zk::Fail(ERROR_INVALID_PARAMETER, std::nullopt);
  indexedSize = indexes + header->imageSize;
  rgb.insert(rgb.end(), dib + indexes, dib + indexedSize);
  return rgb;
}

// The pattern of a DIB_RGB_COLORS packed DIB of at most `size` bytes as a 32-bit engine
// bitmap (top row first); empty (last error set) when the DIB is refused.
zk::engine::SurfaceHandle DibSurface(const BYTE* dib, size_t size) {
  const auto packed = ReadPackedDib(dib, size, DIB_RGB_COLORS);
  if (!packed) return zk::engine::SurfaceHandle{};
  const DibHeader& header = packed->header;
  if (static_cast<ULONGLONG>(header.width) * static_cast<ULONGLONG>(header.height) > kMaxPatternPixels) {
    return zk::Fail(ERROR_INVALID_PARAMETER, zk::engine::SurfaceHandle{});
  }
  const auto rows = ReadDibRows(header, packed->bits, packed->bitsBytes, header.height);
  if (!rows) return zk::engine::SurfaceHandle{};
  const SIZEL extent{header.width, header.height};
  zk::engine::SurfaceHandle pattern(
      reinterpret_cast<HSURF>(EngCreateBitmap(extent, 0, BMF_32BPP, BMF_TOPDOWN, nullptr)));
  SURFOBJ* target = pattern ? EngLockSurface(pattern.Get()) : nullptr;
  SURFOBJ* source = target != nullptr ? EngLockSurface(rows->Get()) : nullptr;
  // The engine converts the DIB's pixels through its colours to 32-bit colour.
  zk::engine::Xlate colours(header.palette, zk::engine::Palette{});
  RECTL whole{0, 0, extent.cx, extent.cy};
  POINTL origin{0, 0};
  const bool copied = source != nullptr && EngCopyBits(target, source, nullptr, colours.Get(), &whole, &origin);
  if (source != nullptr) EngUnlockSurface(source);
  if (target != nullptr) EngUnlockSurface(target);
  return copied ? std::move(pattern) : zk::engine::SurfaceHandle{};
}

// The pattern of a packed DIB of either usage, its colours through `palette` for
// DIB_PAL_COLORS; `checkedSize` is how many bytes the DIB holds.
zk::engine::SurfaceHandle PatternOf(const BYTE* dib, size_t size, UINT usage, const std::vector<PALETTEENTRY>& palette,
                                    size_t& checkedSize) {
  if (usage == DIB_PAL_COLORS) {
    const auto rgb = WithColours(dib, size, palette, checkedSize);
    return rgb ? DibSurface(rgb->data(), rgb->size()) : zk::engine::SurfaceHandle{};
  }
  if (usage != DIB_RGB_COLORS) return zk::Fail(ERROR_INVALID_PARAMETER, zk::engine::SurfaceHandle{});
  checkedSize = size;
  return DibSurface(dib, size);
}

}  // namespace

namespace zk::gdi {

HBRUSH DibPatternBrush(const void* dib, size_t size, UINT usage) {
  const auto* bytes = static_cast<const BYTE*>(dib);
  size_t checkedSize = 0;
  zk::engine::SurfaceHandle pattern = PatternOf(bytes, size, usage, PaletteEntries(nullptr), checkedSize);
  if (!pattern) return nullptr;
  GdiObject brush = Described(BS_DIBPATTERNPT, usage, 0);
  // Palette indexes are looked up again in the palette of the context the brush draws on.
  if (usage == DIB_PAL_COLORS) brush.paletteDib.assign(bytes, bytes + checkedSize);
  return AddBrush(std::move(brush), std::move(pattern));
}

std::shared_ptr<const GdiObject> BrushForContext(const DeviceContext& context, std::shared_ptr<const GdiObject> brush) {
  if (brush->paletteDib.empty() || context.paletteHandle == nullptr) return brush;
  size_t checkedSize = 0;
  zk::engine::SurfaceHandle pattern = PatternOf(brush->paletteDib.data(), brush->paletteDib.size(), DIB_PAL_COLORS,
                                                PaletteEntries(context.paletteHandle), checkedSize);
  if (!pattern) return brush;
  auto resolved = std::make_shared<GdiObject>(*brush);
  resolved->surface = std::make_shared<zk::engine::SurfaceHandle>(std::move(pattern));
  return resolved;
}

int DescribeBrush(const GdiObject& brush, int c, LPVOID pv) {
  if (pv == nullptr) return static_cast<int>(sizeof(LOGBRUSH));
  if (c < static_cast<int>(sizeof(LOGBRUSH))) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
  const LOGBRUSH description{brush.style, brush.color, brush.hatch};
  std::memcpy(pv, &description, sizeof description);
  return static_cast<int>(sizeof(LOGBRUSH));
}

}  // namespace zk::gdi

// CreatePatternBrush
HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm) {
  return zk::Guard(HBRUSH{}, [&] {
    const auto bitmap = FindObject(hbm);
    if (!bitmap) return HBRUSH{};
    if (bitmap->type != OBJ_BITMAP) return zk::Fail(ERROR_INVALID_HANDLE, HBRUSH{});
    zk::engine::SurfaceHandle copy = zk::engine::CopyBitmap(bitmap->surface->Get());
    return copy ? AddBrush(Described(BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(hbm)), std::move(copy)) : HBRUSH{};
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
    return AddBrush(Described(BS_HATCHED, color, static_cast<ULONG_PTR>(iHatch)), std::move(pattern));
  });
}

// CreateDIBPatternBrushPt
HBRUSH WINAPI CreateDIBPatternBrushPt(const VOID* lpPackedDIB, UINT iUsage) {
  return zk::Guard(HBRUSH{}, [&] { return DibPatternBrush(lpPackedDIB, kUnknownSize, iUsage); });
}

// CreateBrushIndirect
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
  return zk::Guard(HBRUSH{}, [&]() -> HBRUSH {
    if (plbrush == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, HBRUSH{});
    const UINT usage = LOWORD(plbrush->lbColor);
    switch (plbrush->lbStyle) {
      case BS_SOLID: return CreateSolidBrush(plbrush->lbColor);
      case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
      case BS_HATCHED: return CreateHatchBrush(static_cast<int>(plbrush->lbHatch), plbrush->lbColor);
      case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
      case BS_DIBPATTERNPT: return DibPatternBrush(reinterpret_cast<const void*>(plbrush->lbHatch), kUnknownSize, usage);
      case BS_DIBPATTERN: {
        // The DIB lies in global memory, whose size bounds it.
        const auto memory = reinterpret_cast<HGLOBAL>(plbrush->lbHatch);
        const void* dib = GlobalLock(memory);
        if (dib == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, HBRUSH{});
        const HBRUSH brush = DibPatternBrush(dib, GlobalSize(memory), usage);
        const DWORD error = GetLastError();
        GlobalUnlock(memory);
        return brush != nullptr ? brush : zk::Fail(error, HBRUSH{});
      }
      default: return zk::Fail(ERROR_INVALID_PARAMETER, HBRUSH{});
    }
  });
}
