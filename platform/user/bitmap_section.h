// The bitmaps the window system draws into: 32-bit top-down DIB sections of the GDI client.
#pragma once

#include "wingdi.h"

namespace zk::user {

// A width-by-height DIB section with its rows from the top; its pixels in `bits`.
inline HBITMAP CreateTopDownSection(LONG width, LONG height, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace zk::user
