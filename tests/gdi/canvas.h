// A memory context over a small 32-bit DIB section whose pixels tests read and write.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows.h"

namespace zktest {

// A memory context over a top-down DIB section, filled with one colour.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    EXPECT_NE(bitmap_, nullptr) << "error " << GetLastError();
    old_ = SelectObject(dc_, bitmap_);
    for (int i = 0; i < width * height; ++i) Pixels()[i] = Bgr(fill);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  static DWORD Bgr(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }
  HDC Dc() const { return dc_; }
  DWORD* Pixels() const { return static_cast<DWORD*>(bits_); }
  // The pixel as a COLORREF.
  COLORREF At(int x, int y) const {
    const DWORD p = Pixels()[y * width_ + x] & 0xFFFFFF;
    return RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
  }
  void Set(int x, int y, COLORREF c) { Pixels()[y * width_ + x] = Bgr(c); }
  // The picture as rows of '#' where the pixel has colour `c` and '.' elsewhere.
  std::vector<std::string> Mask(COLORREF c) const {
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) row += At(x, y) == c ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

}  // namespace zktest
