// Small engine bitmaps for the fall-back tests: created locked, read and written pixel by
// pixel, and drawn as text pictures ('#' where a pixel holds the value asked about).
#pragma once

#include <string>
#include <vector>

#include "windows.h"
#include "zk/engine.h"

namespace zktest {

// Set before a call so a test can see whether the call set its own error.
inline constexpr DWORD kFallbackSentinel = 0xDEADBEEF;
// Low byte is the foreground ROP2 and the next byte the background, both copy pen: 13 * 256 + 13 =
// 3341.
inline constexpr MIX kCopyPen = R2_COPYPEN | (R2_COPYPEN << 8);

// An engine bitmap locked while it lives, its bits zero.
class TestBitmap {
 public:
  // lDelta 0 and null bits leave stride and memory to EngCreateBitmap; top-down makes row 0 the
  // top, matching Picture's line order. handle_ is declared first, so it exists before the lock.
  TestBitmap(LONG width, LONG height, ULONG format, FLONG flags = BMF_TOPDOWN)
      : handle_(reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{width, height}, 0, format, flags, nullptr))),
        object_(EngLockSurface(handle_.Get())) {}
  // Unlocks only a successful lock; this runs before handle_ is destroyed.
  ~TestBitmap() {
    if (object_ != nullptr) EngUnlockSurface(object_);
  }
  // A copy would unlock the same SURFOBJ twice.
  TestBitmap(const TestBitmap&) = delete;
  TestBitmap& operator=(const TestBitmap&) = delete;

  SURFOBJ* Get() const { return object_; }
  HSURF Handle() const { return handle_.Get(); }
  RECTL All() const { return RECTL{0, 0, object_->sizlBitmap.cx, object_->sizlBitmap.cy}; }

  // x and y must lie inside the bitmap, since nothing is checked. In 1-bit rows the high bit is
  // the leftmost pixel, in 4-bit rows the high nibble is the even pixel, and wider pixels are read
  // low byte first; any other format is read as 4 bytes.
  ULONG At(LONG x, LONG y) const {
    const BYTE* row = Row(y);
    switch (object_->iBitmapFormat) {
      case BMF_1BPP: return (row[x / 8] >> (7 - x % 8)) & 1;
      case BMF_4BPP: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
      case BMF_8BPP: return row[x];
      case BMF_16BPP: return row[x * 2] | (row[x * 2 + 1] << 8);
      case BMF_24BPP: return row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
      default:
        // The top byte is widened to ULONG first, because a promoted int shifted left by 24 would
        // overflow for bytes of 0x80 and up.
        return row[x * 4] | (row[x * 4 + 1] << 8) | (row[x * 4 + 2] << 16) | (static_cast<ULONG>(row[x * 4 + 3]) << 24);
    }
  }

  // In 1-bit formats any nonzero value sets the bit, and 4-bit formats keep the low nibble; wider
  // formats write the low byte first, so 0x123456 on 24 bits stores 56, 34, 12.
  void Set(LONG x, LONG y, ULONG value) {
    BYTE* row = Row(y);
    switch (object_->iBitmapFormat) {
      case BMF_1BPP: {
        const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
        row[x / 8] = static_cast<BYTE>(value != 0 ? row[x / 8] | bit : row[x / 8] & ~bit);
        break;
      }
      case BMF_4BPP: {
        const int shift = x % 2 == 0 ? 4 : 0;
        row[x / 2] = static_cast<BYTE>((row[x / 2] & ~(0xF << shift)) | ((value & 0xF) << shift));
        break;
      }
      default: {
        // 32 bits and any unnamed format take 4 bytes.
        const ULONG bytes = object_->iBitmapFormat == BMF_8BPP    ? 1
                            : object_->iBitmapFormat == BMF_16BPP ? 2
                            : object_->iBitmapFormat == BMF_24BPP ? 3
                                                                  : 4;
        for (ULONG i = 0; i < bytes; ++i) row[x * bytes + i] = static_cast<BYTE>(value >> (8 * i));
      }
    }
  }

  // Goes through Set for each pixel, so it works in every format At understands.
  void Fill(ULONG value) {
    for (LONG y = 0; y < object_->sizlBitmap.cy; ++y) {
      for (LONG x = 0; x < object_->sizlBitmap.cx; ++x) Set(x, y, value);
    }
  }

  // One line per row: '#' where the pixel equals `value`, '.' elsewhere.
  std::vector<std::string> Picture(ULONG value) const {
    std::vector<std::string> rows;
    for (LONG y = 0; y < object_->sizlBitmap.cy; ++y) {
      std::string row;
      for (LONG x = 0; x < object_->sizlBitmap.cx; ++x) row += At(x, y) == value ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }

 private:
  // Widened to LONG_PTR before the multiply; a negative lDelta steps backwards from pvScan0.
  BYTE* Row(LONG y) const { return static_cast<BYTE*>(object_->pvScan0) + static_cast<LONG_PTR>(y) * object_->lDelta; }

  zk::engine::SurfaceHandle handle_;
  SURFOBJ* object_;
};

// A palette of indexed colours (0x00BBGGRR).
inline zk::engine::Palette IndexedPalette(std::vector<ULONG> colors) {
  zk::engine::Palette palette;
  palette.mode = PAL_INDEXED;
  palette.entries = std::move(colors);
  return palette;
}

// Masks default to 0 and are stored as given.
inline zk::engine::Palette DirectPalette(ULONG mode, FLONG red = 0, FLONG green = 0, FLONG blue = 0) {
  zk::engine::Palette palette;
  palette.mode = mode;
  palette.red = red;
  palette.green = green;
  palette.blue = blue;
  return palette;
}

// A path of straight figures given in whole pixels, each closed when asked.
inline zk::engine::Path Polygons(const std::vector<std::vector<POINTL>>& figures, bool closed = true) {
  // Each figure must have at least one point, since figure[0] is read unchecked; points become FIX
  // values via LTOFX, one PolyLineTo per point after the first.
  zk::engine::Path path;
  for (const auto& figure : figures) {
    path.MoveTo(POINTFIX{LTOFX(figure[0].x), LTOFX(figure[0].y)});
    for (size_t i = 1; i < figure.size(); ++i) {
      const POINTFIX point{LTOFX(figure[i].x), LTOFX(figure[i].y)};
      path.PolyLineTo(&point, 1);
    }
    // Open figures are what the cosmetic and geometric line rows use.
    if (closed) path.CloseFigure();
  }
  return path;
}

}  // namespace zktest
