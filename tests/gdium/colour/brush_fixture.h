// Pattern surfaces and realised brushes for the brush tests: engine bitmaps filled pixel
// by pixel, realised into a block of the test's the way DrvRealizeBrush realises them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "gdium/colour/palette_fixture.h"
#include "raster/realized_brush.h"
#include "winddi.h"

namespace zktest {

// An engine bitmap, locked for as long as the object lives.
class PatternSurface {
 public:
  PatternSurface(LONG width, LONG height, ULONG format, FLONG flags = BMF_TOPDOWN)
      : bitmap_(EngCreateBitmap(SIZEL{width, height}, 0, format, flags, nullptr)),
        surface_(bitmap_ ? EngLockSurface(reinterpret_cast<HSURF>(bitmap_)) : nullptr) {}
  ~PatternSurface() {
    if (surface_) EngUnlockSurface(surface_);
    if (bitmap_) EngDeleteSurface(reinterpret_cast<HSURF>(bitmap_));
  }
  PatternSurface(const PatternSurface&) = delete;
  PatternSurface& operator=(const PatternSurface&) = delete;

  SURFOBJ* Get() const { return surface_; }

  // Writes pixel (x, y) in the surface's format (an index, or the pixel value).
  void Set(LONG x, LONG y, ULONG value) {
    BYTE* row = static_cast<BYTE*>(surface_->pvScan0) + static_cast<LONG_PTR>(y) * surface_->lDelta;
    switch (surface_->iBitmapFormat) {
      case BMF_1BPP:
        row[x / 8] = static_cast<BYTE>((row[x / 8] & ~(0x80 >> (x % 8))) | ((value & 1) << (7 - x % 8)));
        break;
      case BMF_4BPP: {
        const int shift = x % 2 ? 0 : 4;
        row[x / 2] = static_cast<BYTE>((row[x / 2] & ~(0xF << shift)) | ((value & 0xF) << shift));
        break;
      }
      case BMF_8BPP: row[x] = static_cast<BYTE>(value); break;
      case BMF_16BPP: std::memcpy(row + 2 * x, &value, 2); break;
      case BMF_24BPP: std::memcpy(row + 3 * x, &value, 3); break;
      default: std::memcpy(row + 4 * x, &value, 4); break;
    }
  }
  // Row by row, `values` wrapping the surface's width.
  void Fill(std::initializer_list<ULONG> values) {
    LONG i = 0;
    for (ULONG value : values) {
      Set(i % surface_->sizlBitmap.cx, i / surface_->sizlBitmap.cx, value);
      ++i;
    }
  }

 private:
  HBITMAP bitmap_;
  SURFOBJ* surface_;
};

// A colour table translation of an indexed pattern, in the device's colours (blue low).
struct TableXlate {
  explicit TableXlate(std::initializer_list<COLORREF> colours) {
    for (COLORREF colour : colours)
      table.push_back((GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
    xlate.flXlate = XO_TABLE;
    xlate.cEntries = static_cast<ULONG>(table.size());
    xlate.pulXlate = table.data();
  }
  std::vector<ULONG> table;
  XLATEOBJ xlate{};
};

// A realised brush block owned by the test; empty when the source cannot be realised.
class RealizedBlock {
 public:
  RealizedBlock(const PDEV& pdev, const BRUSHSOURCE& source, LONG patternId) {
    const ULONG bytes = RealizedBrushBytes(pdev, source);
    if (bytes == 0) return;
    storage_.assign((bytes + 7) / 8, 0);
    BuildRealizedBrush(pdev, source, patternId, Brush());
  }
  bool Empty() const { return storage_.empty(); }
  RBRUSH* Brush() { return reinterpret_cast<RBRUSH*>(storage_.data()); }
  const RBRUSH& operator*() const { return *reinterpret_cast<const RBRUSH*>(storage_.data()); }
  const RBRUSH* operator->() const { return reinterpret_cast<const RBRUSH*>(storage_.data()); }

 private:
  std::vector<std::uint64_t> storage_;  // aligned for the block's header
};

}  // namespace zktest
