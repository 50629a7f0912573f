// The row loop under every drawing operation: one span of one destination row combined
// with its source, pattern and mask under a ROP4, in the destination's byte layout.
#pragma once

#include <optional>
#include <vector>

#include "raster/blit.h"
#include "raster/convert.h"

namespace zk::raster {

class RowCompositor {
 public:
  // Operands are read at destination (x, y) shifted by their offsets: source pixel
  // (x + sourceDx, y + sourceDy), mask pixel (x + maskDx, y + maskDy). The caller has
  // checked that the operands the ROP4 needs are present and cover every span painted,
  // and that every span lies within columns [columns.left, columns.right) of the
  // destination; the work buffers cover only those columns.
  RowCompositor(const PixelView& dest, const Rect& columns, const Source* source, int sourceDx, int sourceDy,
                const Mask* mask, int maskDx, int maskDy, const Brush* brush, Rop4 rop);

  // Paints pixels [x0, x1) of row y.
  void Paint(int y, int x0, int x1);

 private:
  // A buffer pixel's index counts from the first pixel of the buffer's first byte.
  int BufferX(int x) const { return x - firstPixel_; }
  size_t BufferByte(int x) const { return static_cast<size_t>(x) * dest_.bitsPerPixel / 8 - firstByte_; }
  const uint8_t* SourceRow(int y, int x0, int x1);
  const uint8_t* PatternRow(int y, int x0, int x1);
  const uint8_t* MaskRow(int y, int x0, int x1);
  void BuildPatternPixels(uint8_t* row, int patternY, int x0, int x1);

  PixelView dest_;
  size_t firstByte_;   // destination byte of buffer byte 0
  int firstPixel_;     // destination pixel starting that byte
  int lastPixel_;      // columns end here
  size_t bufferBytes_;
  const Source* source_;
  int sourceDx_, sourceDy_;
  const Mask* mask_;
  int maskDx_, maskDy_;
  const Brush* brush_;
  Rop3 foreground_;
  RopEvaluator foregroundRop_, backgroundRop_;
  bool useSource_, usePattern_, useDest_, useMask_;
  bool directCopy_ = false;  // SRCCOPY of identical layouts: bytes go straight across
  std::optional<PixelConverter> sourceConverter_;
  std::optional<PixelConverter> patternConverter_;
  std::vector<std::vector<uint8_t>> patternRows_;  // expanded pattern rows, built on use
  bool cachePatternRows_ = false;
  std::vector<uint8_t> sourceBuffer_, patternBuffer_, maskBuffer_, result_, backResult_;
};

// Whether a brush can serve a ROP that reads the pattern: a pattern, when there is one,
// is a valid bitmap with pixels.
bool IsUsableBrush(const Brush& brush);

// The smallest rectangle holding every clip rectangle.
Rect BoundsOf(ClipRects clip);

// Calls paint(y, x0, x1) for the parts of span [x0, x1) of row y inside the clip.
template <typename F>
void ForEachClippedSpan(ClipRects clip, int y, int x0, int x1, F&& paint) {
  for (const Rect& r : clip) {
    if (y < r.top || y >= r.bottom) continue;
    const int a = std::max(x0, r.left);
    const int b = std::min(x1, r.right);
    if (a < b) paint(y, a, b);
  }
}

}  // namespace zk::raster
