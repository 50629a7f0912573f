// Device contexts of windows and the drawing behind them, on cairo (text through its
// fontconfig and FreeType back end), and pictures of windows as PNG files. This is the
// one file that moves when the GDI client library takes over windows' device contexts.
#include "painter.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

#include "base/guard.h"
#include "fonts.h"
#include "window.h"
#include "zk/platform.h"
#include "zk/ui.h"

namespace zk::user {
namespace {

struct Canvas {
  cairo_t* cr = nullptr;
};

struct Snapshot {
  cairo_surface_t* surface = nullptr;
  POINT origin{};  // screen position of the picture's top-left corner
};

Snapshot* gSnapshot = nullptr;
std::map<HDC, Canvas> gCanvases;
ULONG_PTR gNextDc = 0xD0000010;

// A surface that takes drawing nobody will see (painting outside a picture), and a
// context on it for measuring text. Both go at exit with cairo's and fontconfig's
// caches, so that leak checkers see a clean process.
struct Scratchpad {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* measurer = cairo_create(surface);

  ~Scratchpad() {
    cairo_destroy(measurer);
    cairo_surface_destroy(surface);
    cairo_debug_reset_static_data();
    FcFini();
  }
};

Scratchpad& Pad() {
  static Scratchpad pad;
  return pad;
}

cairo_surface_t* Scratch() { return Pad().surface; }

void SetColour(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

cairo_t* Cr(HDC dc) {
  const auto it = gCanvases.find(dc);
  return it == gCanvases.end() ? nullptr : it->second.cr;
}

// The visible part of a window on the picture, in picture coordinates.
bool VisibleRect(const Window& w, RECT& visible) {
  const POINT origin = ClientOrigin(w);
  const SIZE size = ClientSize(w);
  visible = {origin.x - gSnapshot->origin.x, origin.y - gSnapshot->origin.y,
             origin.x - gSnapshot->origin.x + size.cx, origin.y - gSnapshot->origin.y + size.cy};
  for (const Window* up = Find(w.parent); up; up = Find(up->parent)) {
    const POINT o = ClientOrigin(*up);
    const SIZE s = ClientSize(*up);
    const RECT parent{o.x - gSnapshot->origin.x, o.y - gSnapshot->origin.y, o.x - gSnapshot->origin.x + s.cx,
                      o.y - gSnapshot->origin.y + s.cy};
    if (!IntersectRect(&visible, &visible, &parent)) return false;
  }
  return !IsRectEmpty(&visible);
}

HDC OpenCanvas(HWND window) {
  const Window* w = Find(window);
  cairo_t* cr = nullptr;
  RECT visible;
  if (gSnapshot && w && VisibleRect(*w, visible)) {
    cr = cairo_create(gSnapshot->surface);
    cairo_rectangle(cr, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top);
    cairo_clip(cr);
    const POINT origin = ClientOrigin(*w);
    cairo_translate(cr, origin.x - gSnapshot->origin.x, origin.y - gSnapshot->origin.y);
  } else {
    cr = cairo_create(Scratch());
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1.0);
  const HDC dc = reinterpret_cast<HDC>(gNextDc);
  gNextDc += 4;
  gCanvases[dc].cr = cr;
  return dc;
}

void CloseCanvas(HDC dc) {
  const auto it = gCanvases.find(dc);
  if (it == gCanvases.end()) return;
  cairo_destroy(it->second.cr);
  gCanvases.erase(it);
}

// Texts shown with their "&" marks resolved ("&&" is one ampersand).
std::u16string WithoutPrefix(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out.push_back(text[i]);
  }
  return out;
}

void UseFont(cairo_t* cr, HFONT font) {
  const FontInfo info = FontOf(font);
  // Fontconfig finds the nearest installed face for the platform's dialog fonts.
  cairo_select_font_face(cr, "sans-serif", info.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         info.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, info.pointSize * 96.0 / 72.0);
}

cairo_t* Measurer() { return Pad().measurer; }

double Width(cairo_t* cr, const std::string& utf8) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, utf8.c_str(), &extents);
  return extents.x_advance;
}

// Breaks text into lines that fit the width, at spaces where it can.
std::vector<std::string> Lines(cairo_t* cr, const std::string& text, double width, bool wrap) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (wrap && Width(cr, line) > width && line.find(' ') != std::string::npos) {
      size_t cut = line.rfind(' ');
      while (cut != std::string::npos && cut > 0 && Width(cr, line.substr(0, cut)) > width) cut = line.rfind(' ', cut - 1);
      if (cut == std::string::npos || cut == 0) break;
      lines.push_back(line.substr(0, cut));
      line = line.substr(cut + 1);
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void EraseBackground(HWND window, const Window& w) {
  COLORREF colour;
  const auto brush = reinterpret_cast<ULONG_PTR>(w.windowClass->background);
  if (w.dialog) colour = paint::kFace;
  else if (brush > 0 && brush <= 31) colour = GetSysColor(static_cast<int>(brush - 1));
  else if (brush >= 0xB0000000 && brush < 0xB0000020) colour = GetSysColor(static_cast<int>(brush - 0xB0000000));
  else return;
  const HDC dc = OpenCanvas(window);
  if (w.dialog) SendMessageW(window, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window));
  RECT r{0, 0, ClientSize(w).cx, ClientSize(w).cy};
  paint::Fill(dc, r, colour);
  CloseCanvas(dc);
}

void PaintTree(HWND window) {
  const Window* w = Find(window);
  if (!w || !(w->style & WS_VISIBLE)) return;
  EraseBackground(window, *w);
  SendMessageW(window, WM_PAINT, 0, 0);
  const Window* again = Find(window);
  if (!again) return;
  const std::vector<HWND> children = again->children;
  for (HWND child : children) PaintTree(child);
}

constexpr int kCaptionHeight = 22;

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

namespace paint {

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  cairo_t* cr = Cr(dc);
  if (!cr || IsRectEmpty(&r)) return;
  SetColour(cr, colour);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(cr);
}

void Frame(HDC dc, const RECT& r, COLORREF colour) {
  cairo_t* cr = Cr(dc);
  if (!cr || IsRectEmpty(&r)) return;
  SetColour(cr, colour);
  cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
  cairo_stroke(cr);
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  cairo_t* cr = Cr(dc);
  if (!cr) return;
  SetColour(cr, colour);
  cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
  cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
  cairo_stroke(cr);
}

void Edge(HDC dc, const RECT& r, bool sunken) {
  const COLORREF light = sunken ? kShadow : kLight, dark = sunken ? kLight : kDark;
  Line(dc, r.left, r.top, r.right - 1, r.top, light);
  Line(dc, r.left, r.top, r.left, r.bottom - 1, light);
  Line(dc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, dark);
  Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, dark);
}

void DrawArrow(HDC dc, const RECT& r, Arrow arrow, COLORREF colour) {
  cairo_t* cr = Cr(dc);
  if (!cr || IsRectEmpty(&r)) return;
  SetColour(cr, colour);
  const double l = r.left, t = r.top, w = r.right - r.left, h = r.bottom - r.top;
  switch (arrow) {
    case Arrow::Up: cairo_move_to(cr, l, t + h), cairo_line_to(cr, l + w, t + h), cairo_line_to(cr, l + w / 2, t); break;
    case Arrow::Down: cairo_move_to(cr, l, t), cairo_line_to(cr, l + w, t), cairo_line_to(cr, l + w / 2, t + h); break;
    case Arrow::Left: cairo_move_to(cr, l + w, t), cairo_line_to(cr, l + w, t + h), cairo_line_to(cr, l, t + h / 2); break;
    case Arrow::Right: cairo_move_to(cr, l, t), cairo_line_to(cr, l, t + h), cairo_line_to(cr, l + w, t + h / 2); break;
  }
  cairo_close_path(cr);
  cairo_fill(cr);
}

void Circle(HDC dc, const RECT& r, COLORREF colour) {
  cairo_t* cr = Cr(dc);
  if (!cr) return;
  SetColour(cr, kWindow);
  cairo_arc(cr, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, (r.right - r.left) / 2.0 - 0.5, 0, 6.2832);
  cairo_fill_preserve(cr);
  SetColour(cr, colour);
  cairo_stroke(cr);
}

void Dot(HDC dc, const RECT& r, COLORREF colour) {
  cairo_t* cr = Cr(dc);
  if (!cr) return;
  SetColour(cr, colour);
  cairo_arc(cr, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, (r.right - r.left) / 4.0, 0, 6.2832);
  cairo_fill(cr);
}

void Check(HDC dc, const RECT& r, COLORREF colour) {
  cairo_t* cr = Cr(dc);
  if (!cr) return;
  SetColour(cr, colour);
  cairo_set_line_width(cr, 2.0);
  cairo_move_to(cr, r.left + 3, r.top + (r.bottom - r.top) / 2.0);
  cairo_line_to(cr, r.left + (r.right - r.left) / 2.5, r.bottom - 3);
  cairo_line_to(cr, r.right - 3, r.top + 3);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.0);
}

void Text(HDC dc, const RECT& r, std::u16string_view text, HFONT font, COLORREF colour, UINT align) {
  cairo_t* cr = Cr(dc);
  if (!cr || text.empty()) return;
  UseFont(cr, font);
  SetColour(cr, colour);
  const std::string utf8 = zk::Utf16ToUtf8((align & kHidePrefix) ? WithoutPrefix(text) : std::u16string(text));
  cairo_font_extents_t font_extents;
  cairo_font_extents(cr, &font_extents);
  const std::vector<std::string> lines = Lines(cr, utf8, r.right - r.left, (align & kWrap) != 0);
  const double lineHeight = font_extents.height;
  double y = (align & kMiddle) ? r.top + ((r.bottom - r.top) - lineHeight * lines.size()) / 2 : r.top;
  cairo_save(cr);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  for (const std::string& line : lines) {
    const double width = Width(cr, line);
    double x = r.left;
    if (align & kCenter) x = r.left + ((r.right - r.left) - width) / 2;
    else if (align & kRight) x = r.right - width;
    cairo_move_to(cr, x, y + font_extents.ascent);
    cairo_show_text(cr, line.c_str());
    y += lineHeight;
  }
  cairo_restore(cr);
}

int TextWidth(std::u16string_view text, HFONT font) {
  cairo_t* cr = Measurer();
  UseFont(cr, font);
  return static_cast<int>(Width(cr, zk::Utf16ToUtf8(WithoutPrefix(text))) + 0.5);
}

int LineHeight(HFONT font) {
  cairo_t* cr = Measurer();
  UseFont(cr, font);
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  return static_cast<int>(extents.height + 0.5);
}

}  // namespace paint
}  // namespace zk::user

using namespace zk::user;

// BeginPaint
// A device context on the window's client area: on the picture being taken, or one that
// keeps nothing when no picture is being taken.
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  return zk::Guard<HDC>(nullptr, [&]() -> HDC {
    const Window* w = FindOrFail(window);
    if (!w) return nullptr;
    if (!paint) return zk::Fail<HDC>(ERROR_INVALID_PARAMETER, nullptr);
    *paint = PAINTSTRUCT{};
    paint->hdc = OpenCanvas(window);
    paint->rcPaint = {0, 0, ClientSize(*w).cx, ClientSize(*w).cy};
    return paint->hdc;
  });
}

// EndPaint
BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint) CloseCanvas(paint->hdc);
  return TRUE;
}

// GetDC
HDC WINAPI GetDC(HWND window) {
  return zk::Guard<HDC>(nullptr, [&]() -> HDC { return window && !FindOrFail(window) ? nullptr : OpenCanvas(window); });
}

// ReleaseDC
int WINAPI ReleaseDC(HWND, HDC dc) {
  const bool known = gCanvases.count(dc) != 0;
  CloseCanvas(dc);
  return known ? 1 : 0;
}

// zk::ui::SavePng
// The window's client area with every visible descendant painted by its own WM_PAINT;
// a top-level window with a caption gets a title bar above it. The file is replaced
// whole or not at all.
bool zk::ui::SavePng(HWND window, const std::string& hostPath) {
  return zk::Guard<bool>(false, [&]() -> bool {
    const Window* w = FindOrFail(window);
    if (!w || gSnapshot) return false;
    const SIZE size = ClientSize(*w);
    const bool caption = !w->parent && (w->style & WS_CAPTION) == WS_CAPTION;
    const int top = caption ? kCaptionHeight : 0;
    const POINT origin = ClientOrigin(*w);
    Snapshot snapshot{cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy + top, 1)),
                      {origin.x, origin.y - top}};
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> owner(snapshot.surface, cairo_surface_destroy);
    {
      cairo_t* cr = cairo_create(snapshot.surface);
      SetColour(cr, paint::kFace);
      cairo_paint(cr);
      if (caption) {
        SetColour(cr, RGB(0, 84, 153));
        cairo_rectangle(cr, 0, 0, size.cx, top);
        cairo_fill(cr);
        UseFont(cr, DefaultFont());
        SetColour(cr, RGB(255, 255, 255));
        cairo_move_to(cr, 6, top - 7);
        cairo_show_text(cr, zk::Utf16ToUtf8(w->text).c_str());
      }
      cairo_destroy(cr);
    }
    gSnapshot = &snapshot;
    try {
      PaintTree(window);
    } catch (...) {
      gSnapshot = nullptr;
      throw;
    }
    gSnapshot = nullptr;
    cairo_surface_flush(snapshot.surface);
    std::string png;
    if (cairo_surface_write_to_png_stream(snapshot.surface, AppendBytes, &png) != CAIRO_STATUS_SUCCESS) return false;
    const std::string temporary = hostPath + ".part";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(png.data(), static_cast<std::streamsize>(png.size()));
      if (!out.flush()) {
        std::remove(temporary.c_str());
        return false;
      }
    }
    if (std::rename(temporary.c_str(), hostPath.c_str()) != 0) {
      std::remove(temporary.c_str());
      return false;
    }
    return true;
  });
}
