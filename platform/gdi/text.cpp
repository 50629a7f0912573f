// Text on memory contexts: CreateFontIndirectW, TextOutW, ExtTextOutW and
// GetTextExtentPoint32W. Cairo lays out the glyphs (FreeType faces found by fontconfig)
// as coverage, which is blended onto the bitmap inside the clip region.
//
// Rules kept here, as on the platform:
//   lfHeight below 0 is the character height (the em) in pixels, above 0 the cell height
//     (ascent and descent), 0 the default height; faces missing on this machine become
//     the nearest fontconfig finds;
//   the text's box runs from (x, y) (the top left: TA_TOP | TA_LEFT) to the text's advance
//     and the cell height; in OPAQUE mode it is filled with the background colour first;
//   ETO_OPAQUE fills the rectangle with the background colour, ETO_CLIPPED keeps the text
//     inside it; lpDx is not honoured (the glyphs' own advances are used);
//   text on a printer context is not drawn here (ERROR_NOT_SUPPORTED);
//   GetTextExtentPoint32W answers the advance and the cell height; a negative count
//     fails with ERROR_INVALID_PARAMETER.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "base/guard.h"
#include "gdi/figures.h"
#include "zk/platform.h"

using namespace zk::gdi;

namespace {

constexpr double kDefaultEm = 13.0;
constexpr int kBoldWeight = 600;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Cairo = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

struct Layout {
  std::string utf8;
  double advance = 0, ascent = 0, height = 0;
};

// Fonts are chosen on a context of its own, so that measuring needs no bitmap.
void UseFont(cairo_t* cr, const LOGFONTW* font) {
  const std::u16string face = font != nullptr ? std::u16string(font->lfFaceName) : std::u16string();
  const std::string family = face.empty() ? "sans-serif" : zk::Utf16ToUtf8(face);
  const bool italic = font != nullptr && font->lfItalic != 0;
  const bool bold = font != nullptr && font->lfWeight >= kBoldWeight;
  cairo_select_font_face(cr, family.c_str(), italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  const LONG height = font != nullptr ? font->lfHeight : 0;
  double em = height < 0 ? -height : kDefaultEm;
  if (height > 0) {
    cairo_set_font_size(cr, 1.0);
    cairo_font_extents_t unit;
    cairo_font_extents(cr, &unit);
    em = height / std::max(unit.ascent + unit.descent, 0.01);
  }
  cairo_set_font_size(cr, em);
}

Layout Measure(cairo_t* cr, const LOGFONTW* font, std::u16string_view text) {
  UseFont(cr, font);
  Layout layout;
  layout.utf8 = zk::Utf16ToUtf8(std::u16string(text));
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  cairo_text_extents_t textExtents;
  cairo_text_extents(cr, layout.utf8.c_str(), &textExtents);
  layout.advance = textExtents.x_advance;
  layout.ascent = extents.ascent;
  layout.height = std::ceil(extents.ascent + extents.descent);
  return layout;
}

const LOGFONTW* FontOf(const DeviceContext& context) {
  return context.font && context.font->font ? &*context.font->font : nullptr;
}

// Cairo's and fontconfig's caches go at exit, so that leak checkers see a clean process.
struct FontCaches {
  ~FontCaches() {
    cairo_debug_reset_static_data();
    FcFini();
  }
};

Layout MeasureIn(const DeviceContext& context, std::u16string_view text) {
  static FontCaches caches;
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1), cairo_surface_destroy);
  Cairo cr(cairo_create(surface.get()), cairo_destroy);
  return Measure(cr.get(), FontOf(context), text);
}

// The pixels text may change: the clip region, the bitmap and ETO_CLIPPED's rectangle.
Rects Visible(const DeviceContext& context, const RECT* clipRect) {
  const SIZEL size = context.Size();
  Rects visible = Normalised({RECT{0, 0, size.cx, size.cy}});
  if (context.clipRegion) visible = Combined(visible, *context.clipRegion, RegionOp::And);
  if (clipRect != nullptr) visible = Combined(visible, Normalised({*clipRect}), RegionOp::And);
  return visible;
}

// Blends `colour` onto the bitmap by the coverage in `mask`, whose (0, 0) is at `origin`.
void Blend(const DeviceContext& context, cairo_surface_t* mask, POINT origin, COLORREF colour, const Rects& visible) {
  SURFOBJ* so = EngLockSurface(context.bitmap->surface->Get());
  if (so == nullptr) return;
  cairo_surface_flush(mask);
  const BYTE* coverage = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  const int width = cairo_image_surface_get_width(mask), height = cairo_image_surface_get_height(mask);
  const bool mono = so->iBitmapFormat == BMF_1BPP;
  const ULONG index = context.palette.FromRgb(colour & 0xFFFFFF);
  const BYTE channels[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
  for (const RECT& r : visible) {
    for (LONG y = std::max(r.top, origin.y); y < std::min(r.bottom, origin.y + height); ++y) {
      BYTE* row = static_cast<BYTE*>(so->pvScan0) + static_cast<LONG_PTR>(y) * so->lDelta;
      for (LONG x = std::max(r.left, origin.x); x < std::min(r.right, origin.x + width); ++x) {
        const unsigned a = coverage[(y - origin.y) * stride + (x - origin.x)];
        if (a == 0) continue;
        if (mono) {
          if (a < 128) continue;
          const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
          row[x / 8] = static_cast<BYTE>(index != 0 ? row[x / 8] | bit : row[x / 8] & ~bit);
          continue;
        }
        BYTE* pixel = row + x * 4;
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<BYTE>((channels[c] * a + pixel[c] * (255 - a) + 127) / 255);
      }
    }
  }
  EngUnlockSurface(so);
}

bool DrawString(DeviceContext& context, int x, int y, UINT options, const RECT* rect, std::u16string_view text) {
  if (!context.memory) return zk::Fail(ERROR_NOT_SUPPORTED, false);
  if ((options & ETO_OPAQUE) != 0 && rect != nullptr &&
      !PaintRects(context, Normalised({*rect}), SolidBrush(context, context.backgroundColor), R2_COPYPEN)) {
    return false;
  }
  if (text.empty()) return true;
  const Layout layout = MeasureIn(context, text);
  const int width = static_cast<int>(std::ceil(layout.advance)) + 2;  // italics and overhangs
  const int height = static_cast<int>(layout.height);
  const Rects visible = Visible(context, (options & ETO_CLIPPED) != 0 ? rect : nullptr);
  if (context.backgroundMode == OPAQUE) {
    const RECT box{x, y, x + static_cast<LONG>(std::lround(layout.advance)), y + height};
    const Rects area = Combined(Normalised({box}), visible, RegionOp::And);
    if (!PaintRects(context, area, SolidBrush(context, context.backgroundColor), R2_COPYPEN)) return false;
  }
  Surface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(width, 1), std::max(height, 1)),
               cairo_surface_destroy);
  Cairo cr(cairo_create(mask.get()), cairo_destroy);
  UseFont(cr.get(), FontOf(context));
  cairo_move_to(cr.get(), 0, layout.ascent);
  cairo_show_text(cr.get(), layout.utf8.c_str());
  Blend(context, mask.get(), POINT{x, y}, context.textColor, visible);
  return true;
}

}  // namespace

// CreateFontIndirectW
HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) {
  return zk::Guard(HFONT{}, [&] {
    if (lplf == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, HFONT{});
    GdiObject font;
    font.type = OBJ_FONT;
    font.font = *lplf;
    font.font->lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(AddObject(std::make_shared<const GdiObject>(std::move(font))));
  });
}

// TextOutW
BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  return zk::Guard(FALSE, [&] {
    const auto context = FindContext(hdc);
    if (!context) return FALSE;
    if (c < 0 || (lpString == nullptr && c > 0)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    return DrawString(*context, x, y, 0, nullptr, std::u16string_view(lpString, static_cast<size_t>(c))) ? TRUE : FALSE;
  });
}

// ExtTextOutW
BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                        const INT*) {
  return zk::Guard(FALSE, [&] {
    const auto context = FindContext(hdc);
    if (!context) return FALSE;
    if (lpString == nullptr && c > 0) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    const std::u16string_view text = c > 0 ? std::u16string_view(lpString, c) : std::u16string_view();
    return DrawString(*context, x, y, options, lprect, text) ? TRUE : FALSE;
  });
}

// GetTextExtentPoint32W
BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
  return zk::Guard(FALSE, [&] {
    const auto context = FindContext(hdc);
    if (!context) return FALSE;
    if (c < 0 || psizl == nullptr || (lpString == nullptr && c > 0)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    const Layout layout = MeasureIn(*context, std::u16string_view(lpString != nullptr ? lpString : u"", static_cast<size_t>(c)));
    *psizl = SIZE{static_cast<LONG>(std::lround(layout.advance)), static_cast<LONG>(layout.height)};
    return TRUE;
  });
}
