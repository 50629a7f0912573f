// The handles GDI gives out: device contexts and drawing objects (pens, brushes, bitmaps,
// regions, fonts), each found by its handle. Handles of both kinds come from one sequence, so
// that no handle names two things.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "gdi/region.h"
#include "wingdi.h"
#include "zk/engine.h"

namespace zk::gdi {

struct DeviceContext;

// A pen, a brush, a bitmap, a region or a font. Objects never change once made (a bitmap's pixels
// and a region's rectangles do); a context keeps the one it selected even after the
// handle is deleted.
struct GdiObject {
  DWORD type = OBJ_PEN;   // OBJ_PEN, OBJ_BRUSH, OBJ_BITMAP, OBJ_REGION, OBJ_FONT or OBJ_PAL
  UINT style = PS_SOLID;  // PS_* for pens, BS_* for brushes (BS_HATCHED and BS_PATTERN have a pattern)
  // Pens: the style as made (LOGPEN's or EXTLOGPEN's, which `style` simplifies for
  // drawing), whether ExtCreatePen made it, and its brush's style and hatch as given.
  // Brushes: the hatch style or the pattern's bitmap, as LOGBRUSH tells them.
  DWORD madeStyle = PS_SOLID;
  bool extended = false;
  UINT brushStyle = BS_SOLID;
  ULONG_PTR hatch = 0;
  LONG width = 0;         // pens: the width of geometric pens; cosmetic pens are one pixel wide
  COLORREF color = 0;
  // Pens: geometric pens have a width, end caps and joins (PS_ENDCAP_*, PS_JOIN_*) and
  // draw with a brush of their own when it is not solid; styled pens (PS_DASH to
  // PS_DASHDOTDOT, PS_USERSTYLE) have their dash and gap lengths.
  bool geometric = false;
  DWORD endCap = PS_ENDCAP_ROUND;
  DWORD join = PS_JOIN_ROUND;
  std::vector<DWORD> dashes;
  std::shared_ptr<const GdiObject> penBrush;
  // DIB pattern brushes with DIB_PAL_COLORS: the packed DIB, whose colours are indexes
  // into the palette of the context the brush draws on.
  std::vector<BYTE> paletteDib;
  bool stock = false;  // stock objects are never deleted
  // Bitmaps and the patterns of brushes: the engine bitmap (BMF_1BPP or BMF_32BPP, blue in
  // the low byte) and, for a DIB section, the header it was made from (its bits are the
  // caller's view of the bitmap).
  std::shared_ptr<engine::SurfaceHandle> surface;
  std::optional<BITMAPINFOHEADER> dibHeader;
  std::shared_ptr<Rects> region;  // regions, in normal form
  std::optional<LOGFONTW> font;   // fonts
  std::vector<PALETTEENTRY> entries;  // palettes
};

HDC AddContext(std::shared_ptr<DeviceContext> context);
std::shared_ptr<DeviceContext> FindContext(HDC handle);  // nullptr with ERROR_INVALID_HANDLE
std::shared_ptr<DeviceContext> RemoveContext(HDC handle);

HGDIOBJ AddObject(std::shared_ptr<const GdiObject> object);
std::shared_ptr<const GdiObject> FindObject(HGDIOBJ handle);  // nullptr with ERROR_INVALID_HANDLE
// Regions: a new region object, and the rectangles of one (nullptr with
// ERROR_INVALID_HANDLE for a bad handle or another kind of object).
HRGN AddRegion(Rects rects);
std::shared_ptr<Rects> FindRegion(HRGN handle);
void RemoveObject(HGDIOBJ handle);
bool IsContext(HGDIOBJ handle);

}  // namespace zk::gdi
