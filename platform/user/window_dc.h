// Device contexts of windows. Each BeginPaint or GetDC hands out a memory context of the
// GDI client over a bitmap of the window's client area, so that everything a window
// procedure draws goes through the same GDI the printer path uses. While a picture is
// being taken, the bitmap starts as the picture's pixels under the window and goes back
// onto the picture, within the window's visible part, when the context is released.
#pragma once

#include "windef.h"

namespace zk::user {

// The picture being taken: a memory context over a 32-bit bitmap, and the screen
// position of the picture's top-left corner.
struct Picture {
  HDC dc = nullptr;
  POINT origin{};
};

// Sets the picture windows paint onto (nullptr: none).
void SetPicture(const Picture* picture);

HDC OpenCanvas(HWND window);
// Puts the canvas on the picture and frees it; false for a handle no canvas has.
bool CloseCanvas(HDC dc);

}  // namespace zk::user
