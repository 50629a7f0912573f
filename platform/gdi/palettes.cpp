// Logical palettes: CreatePalette, SelectPalette, RealizePalette, GetPaletteEntries and
// GetNearestPaletteIndex, on the true-colour display the stand-in models.
//
// Rules kept here, as on the platform:
//   a palette holds 1 to 1024 entries of version 0x300 (others: ERROR_INVALID_PARAMETER);
//   SelectObject refuses palettes; SelectPalette answers the palette it replaces (the
//     stock DEFAULT_PALETTE at first) and works on memory and printer contexts alike;
//   a true-colour context has no system palette to map into: RealizePalette answers 0;
//   GetPaletteEntries with no buffer answers the number of entries; otherwise it copies
//     the entries from iStart that exist;
//   GetNearestPaletteIndex answers the entry nearest in RGB (first of equals), or
//     CLR_INVALID for a handle that is not a palette.
#include <algorithm>
#include <array>
#include <climits>

#include "base/guard.h"
#include "gdi/objects.h"

using namespace zk::gdi;

namespace {

constexpr WORD kPaletteVersion = 0x300;
constexpr WORD kMostEntries = 1024;

// The twenty static colours of the platform's default palette.
constexpr std::array<COLORREF, 20> kStaticColours = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};

HGDIOBJ AddPalette(std::vector<PALETTEENTRY> entries, bool stock) {
  GdiObject palette;
  palette.type = OBJ_PAL;
  palette.stock = stock;
  palette.entries = std::move(entries);
  return AddObject(std::make_shared<const GdiObject>(std::move(palette)));
}

std::shared_ptr<const GdiObject> FindPalette(HGDIOBJ handle) {
  auto object = FindObject(handle);
  if (object && object->type != OBJ_PAL) return zk::Fail(ERROR_INVALID_HANDLE, std::shared_ptr<const GdiObject>());
  return object;
}

}  // namespace

namespace zk::gdi {

HGDIOBJ DefaultPalette() {
  static const HGDIOBJ handle = [] {
    std::vector<PALETTEENTRY> entries;
    for (COLORREF c : kStaticColours) entries.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0});
    return AddPalette(std::move(entries), true);
  }();
  return handle;
}

}  // namespace zk::gdi

// CreatePalette
HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal) {
  return zk::Guard(HPALETTE{}, [&] {
    if (plpal == nullptr || plpal->palVersion != kPaletteVersion || plpal->palNumEntries == 0 ||
        plpal->palNumEntries > kMostEntries) {
      return zk::Fail(ERROR_INVALID_PARAMETER, HPALETTE{});
    }
    std::vector<PALETTEENTRY> entries(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
    return static_cast<HPALETTE>(AddPalette(std::move(entries), false));
  });
}

// SelectPalette
HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL) {
  return zk::Guard(HPALETTE{}, [&]() -> HPALETTE {
    const auto context = FindContext(hdc);
    if (!context || !FindPalette(hPal)) return nullptr;
    const HGDIOBJ previous = context->paletteHandle != nullptr ? context->paletteHandle : DefaultPalette();
    context->paletteHandle = hPal;
    return static_cast<HPALETTE>(previous);
  });
}

// RealizePalette
UINT WINAPI RealizePalette(HDC hdc) {
  return zk::Guard(static_cast<UINT>(GDI_ERROR), [&] {
    return FindContext(hdc) ? 0u : static_cast<UINT>(GDI_ERROR);
  });
}

// GetPaletteEntries
UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries) {
  return zk::Guard(0u, [&]() -> UINT {
    const auto palette = FindPalette(hpal);
    if (!palette) return 0;
    const auto count = static_cast<UINT>(palette->entries.size());
    if (pPalEntries == nullptr) return count;
    if (iStart >= count) return 0;
    const UINT copied = std::min(cEntries, count - iStart);
    std::copy_n(palette->entries.begin() + iStart, copied, pPalEntries);
    return copied;
  });
}

// GetNearestPaletteIndex
UINT WINAPI GetNearestPaletteIndex(HPALETTE h, COLORREF color) {
  return zk::Guard(static_cast<UINT>(CLR_INVALID), [&]() -> UINT {
    const auto palette = FindPalette(h);
    if (!palette) return CLR_INVALID;
    UINT best = 0;
    long bestDistance = LONG_MAX;
    for (UINT i = 0; i < palette->entries.size(); ++i) {
      const PALETTEENTRY& e = palette->entries[i];
      const long dr = e.peRed - GetRValue(color), dg = e.peGreen - GetGValue(color), db = e.peBlue - GetBValue(color);
      const long distance = dr * dr + dg * dg + db * db;
      if (distance < bestDistance) best = i, bestDistance = distance;
    }
    return best;
  });
}
