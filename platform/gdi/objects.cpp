// Objects of every kind: solid brushes, the stock objects, selection into a context,
// what GetObjectW and GetObjectType say of them, and deletion; the objects a context holds.
//
// Rules kept here, as on the platform:
//   a context starts with BLACK_PEN and WHITE_BRUSH;
//   SelectObject answers the object of the same kind it replaced, NULL for a bad context
//     or object (ERROR_INVALID_HANDLE); bitmaps go only into memory contexts; a region
//     becomes the clip region (a copy) and the answer is its kind;
//   DeleteObject of a stock object succeeds and changes nothing; a context keeps drawing
//     with an object it selected even after the handle was deleted.
#include "gdi/objects.h"

#include <array>
#include <cstring>
#include <utility>

#include "base/guard.h"
#include "gdi/bitmaps.h"
#include "gdi/brushes.h"
#include "gdi/pens.h"

using namespace zk::gdi;

namespace {

struct StockRow {
  DWORD type;
  UINT style;
  COLORREF color;
};

// Indexed by the GetStockObject number.
constexpr std::array<StockRow, NULL_PEN + 1> kStock = {{
    {OBJ_BRUSH, BS_SOLID, RGB(255, 255, 255)},  // WHITE_BRUSH
    {OBJ_BRUSH, BS_SOLID, RGB(192, 192, 192)},  // LTGRAY_BRUSH
    {OBJ_BRUSH, BS_SOLID, RGB(128, 128, 128)},  // GRAY_BRUSH
    {OBJ_BRUSH, BS_SOLID, RGB(64, 64, 64)},     // DKGRAY_BRUSH
    {OBJ_BRUSH, BS_SOLID, RGB(0, 0, 0)},        // BLACK_BRUSH
    {OBJ_BRUSH, BS_NULL, 0},                    // NULL_BRUSH
    {OBJ_PEN, PS_SOLID, RGB(255, 255, 255)},    // WHITE_PEN
    {OBJ_PEN, PS_SOLID, RGB(0, 0, 0)},          // BLACK_PEN
    {OBJ_PEN, PS_NULL, 0},                      // NULL_PEN
}};

// A solid brush or a cosmetic pen.
HGDIOBJ Make(DWORD type, UINT style, COLORREF color, bool stock) {
  GdiObject object;
  object.type = type;
  object.style = style;
  object.madeStyle = style;
  object.color = color;
  object.stock = stock;
  return AddObject(std::make_shared<const GdiObject>(std::move(object)));
}

}  // namespace

namespace zk::gdi {

HGDIOBJ StockObject(int index) {
  static const std::array<HGDIOBJ, kStock.size()> handles = [] {
    std::array<HGDIOBJ, kStock.size()> made{};
    for (size_t i = 0; i < kStock.size(); ++i) {
      made[i] = Make(kStock[i].type, kStock[i].style, kStock[i].color, true);
    }
    return made;
  }();
  if (index == DEFAULT_PALETTE) return DefaultPalette();
  return index >= 0 && static_cast<size_t>(index) < handles.size() ? handles[static_cast<size_t>(index)] : nullptr;
}

void SelectDefaults(DeviceContext& context) {
  context.penHandle = StockObject(BLACK_PEN);
  context.pen = FindObject(context.penHandle);
  context.brushHandle = StockObject(WHITE_BRUSH);
  context.brush = FindObject(context.brushHandle);
}

}  // namespace zk::gdi

// CreateSolidBrush
HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  return zk::Guard(HBRUSH{}, [&] {
    return static_cast<HBRUSH>(Make(OBJ_BRUSH, BS_SOLID, color, false));
  });
}

// GetStockObject
HGDIOBJ WINAPI GetStockObject(int i) {
  return zk::Guard(HGDIOBJ{}, [&] {
    const HGDIOBJ object = StockObject(i);
    return object != nullptr ? object : zk::Fail(ERROR_INVALID_PARAMETER, HGDIOBJ{});
  });
}

// SelectObject
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  return zk::Guard(HGDIOBJ{}, [&]() -> HGDIOBJ {
    const auto context = FindContext(hdc);
    if (!context) return nullptr;
    auto object = FindObject(h);
    if (!object) return nullptr;
    if (object->type == OBJ_BITMAP) return SelectBitmap(*context, h, std::move(object));
    // Palettes are selected with SelectPalette only.
    if (object->type == OBJ_PAL) return zk::Fail(ERROR_INVALID_PARAMETER, HGDIOBJ{});
    if (object->type == OBJ_FONT) {
      context->font = std::move(object);
      return std::exchange(context->fontHandle, h);
    }
    if (object->type == OBJ_REGION) {
      // Selecting a region sets the clip region and answers its kind.
      const int kind = SelectClipRgn(hdc, static_cast<HRGN>(h));
      return kind == ERROR ? nullptr : reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(kind));
    }
    if (object->type == OBJ_PEN) {
      context->pen = std::move(object);
      return std::exchange(context->penHandle, h);
    }
    context->brush = BrushForContext(*context, std::move(object));
    return std::exchange(context->brushHandle, h);
  });
}

// GetObjectW
// Bitmaps answer a BITMAP or DIBSECTION, pens a LOGPEN or EXTLOGPEN, brushes a LOGBRUSH,
// fonts their LOGFONTW, palettes their entry count (a WORD); the size needed for a NULL
// buffer, 0 for a buffer too small.
int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv) {
  return zk::Guard(0, [&] {
    const auto object = FindObject(h);
    if (!object) return 0;
    if (object->type == OBJ_BITMAP) return DescribeBitmap(*object, c, pv);
    if (object->type == OBJ_PEN) return DescribePen(*object, c, pv);
    if (object->type == OBJ_BRUSH) return DescribeBrush(*object, c, pv);
    if (object->type == OBJ_FONT) {
      if (pv == nullptr) return static_cast<int>(sizeof(LOGFONTW));
      if (c < static_cast<int>(sizeof(LOGFONTW))) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
      std::memcpy(pv, &*object->font, sizeof(LOGFONTW));
      return static_cast<int>(sizeof(LOGFONTW));
    }
    if (object->type == OBJ_PAL) {
      if (pv == nullptr) return static_cast<int>(sizeof(WORD));
      if (c < static_cast<int>(sizeof(WORD))) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
      const auto count = static_cast<WORD>(object->entries.size());
      std::memcpy(pv, &count, sizeof(count));
      return static_cast<int>(sizeof(WORD));
    }
    return zk::Fail(ERROR_NOT_SUPPORTED, 0);
  });
}

// DeleteObject
BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  return zk::Guard(FALSE, [&] {
    const auto object = FindObject(ho);
    if (!object) return FALSE;
    if (!object->stock) RemoveObject(ho);
    return TRUE;
  });
}

// GetObjectType
DWORD WINAPI GetObjectType(HGDIOBJ h) {
  return zk::Guard(DWORD{0}, [&] {
    if (IsContext(h)) return static_cast<DWORD>(FindContext(static_cast<HDC>(h))->memory ? OBJ_MEMDC : OBJ_DC);
    const auto object = FindObject(h);
    if (!object) return DWORD{0};
    return object->extended ? DWORD{OBJ_EXTPEN} : object->type;
  });
}

// GetCurrentObject
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  return zk::Guard(HGDIOBJ{}, [&]() -> HGDIOBJ {
    const auto context = FindContext(hdc);
    if (!context) return nullptr;
    switch (type) {
      case OBJ_PEN: return context->penHandle;
      case OBJ_BRUSH: return context->brushHandle;
      case OBJ_BITMAP: return context->memory ? context->bitmapHandle : nullptr;
      case OBJ_FONT: return context->fontHandle;
      default: return zk::Fail(ERROR_INVALID_PARAMETER, HGDIOBJ{});
    }
  });
}
