// BeginPaint, EndPaint, GetDC and ReleaseDC over memory contexts of the GDI client.
#include "window_dc.h"

#include <map>

#include "base/guard.h"
#include "bitmap_section.h"
#include "fonts.h"
#include "window.h"
#include "wingdi.h"

namespace zk::user {
namespace {

struct Canvas {
  HBITMAP bitmap = nullptr;
  HGDIOBJ previousBitmap = nullptr;
  RECT visible{};    // the part of the client area on the picture, client coordinates
  POINT onPicture{};  // where the client area's origin lies on the picture
  bool shown = false;
};

const Picture* gPicture = nullptr;
std::map<HDC, Canvas> gCanvases;

// The visible part of a window's client area (clipped by every ancestor's), in client
// coordinates; false when nothing of it shows.
bool VisiblePart(const Window& w, RECT& visible) {
  const POINT origin = ClientOrigin(w);
  const SIZE size = ClientSize(w);
  RECT screen{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
  for (const Window* up = Find(w.parent); up; up = Find(up->parent)) {
    const POINT o = ClientOrigin(*up);
    const SIZE s = ClientSize(*up);
    const RECT parent{o.x, o.y, o.x + s.cx, o.y + s.cy};
    if (!IntersectRect(&screen, &screen, &parent)) return false;
  }
  visible = {screen.left - origin.x, screen.top - origin.y, screen.right - origin.x, screen.bottom - origin.y};
  return !IsRectEmpty(&visible);
}

}  // namespace

void SetPicture(const Picture* picture) { gPicture = picture; }

HDC OpenCanvas(HWND window) {
  const Window* w = Find(window);
  Canvas canvas;
  canvas.shown = gPicture && w && VisiblePart(*w, canvas.visible);
  const SIZE size = canvas.shown ? ClientSize(*w) : SIZE{1, 1};
  const HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return nullptr;
  void* bits = nullptr;
  canvas.bitmap = CreateTopDownSection(size.cx > 0 ? size.cx : 1, size.cy > 0 ? size.cy : 1, &bits);
  if (!canvas.bitmap) {
    DeleteDC(dc);
    return nullptr;
  }
  canvas.previousBitmap = SelectObject(dc, canvas.bitmap);
  SelectObject(dc, DefaultFont());  // standing in for the system font
  if (canvas.shown) {
    const POINT origin = ClientOrigin(*w);
    canvas.onPicture = {origin.x - gPicture->origin.x, origin.y - gPicture->origin.y};
    const RECT& v = canvas.visible;
    BitBlt(dc, v.left, v.top, v.right - v.left, v.bottom - v.top, gPicture->dc, canvas.onPicture.x + v.left,
           canvas.onPicture.y + v.top, SRCCOPY);
  }
  gCanvases[dc] = canvas;
  return dc;
}

bool CloseCanvas(HDC dc) {
  const auto it = gCanvases.find(dc);
  if (it == gCanvases.end()) return false;
  const Canvas canvas = it->second;
  gCanvases.erase(it);
  if (canvas.shown && gPicture) {
    const RECT& v = canvas.visible;
    BitBlt(gPicture->dc, canvas.onPicture.x + v.left, canvas.onPicture.y + v.top, v.right - v.left, v.bottom - v.top, dc,
           v.left, v.top, SRCCOPY);
  }
  SelectObject(dc, canvas.previousBitmap);
  DeleteObject(canvas.bitmap);
  DeleteDC(dc);
  return true;
}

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
  return zk::Guard(FALSE, [&] {
    if (paint) CloseCanvas(paint->hdc);
    return TRUE;
  });
}

// GetDC
HDC WINAPI GetDC(HWND window) {
  return zk::Guard<HDC>(nullptr, [&]() -> HDC { return window && !FindOrFail(window) ? nullptr : OpenCanvas(window); });
}

// ReleaseDC
int WINAPI ReleaseDC(HWND, HDC dc) {
  return zk::Guard(0, [&] { return CloseCanvas(dc) ? 1 : 0; });
}
