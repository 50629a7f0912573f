/*
 * Paints destination spans by building each operand's row in a buffer laid out byte for byte like
 * the destination, then combining them with ROP evaluators a byte or word at a time. The
 * constructor works out which operands the ROP4 reads and sizes the buffers for the columns,
 * starting at a whole destination byte. It also sets up pixel converters and fills a solid brush's
 * pattern row once. Paint fetches the needed rows for a span, applies the foreground ROP, and with
 * a mask also the background ROP, selecting per pixel. It then writes the result back, merging
 * partial edge bytes for formats below 8 bits. Buffer byte i matches destination byte firstByte_ +
 * i on every row.
 */
#include "raster/row_compositor.h"

#include <cstring>

namespace zk::raster {
namespace {

// Expanded pattern rows are kept while they take no more than this.
constexpr size_t kPatternCacheBytes = size_t{8} << 20;
// Room after a row buffer so that word-wide reads never leave it.
constexpr size_t kRowPadding = 8;

// A non-negative remainder for m > 0: Modulo(-3, 8) is 5, so patterns tile to the left of their
// origin too.
int Modulo(int a, int m) {
  const int r = a % m;
  return r < 0 ? r + m : r;
}

// The bits of row byte byteIndex that belong to pixels [x0, x1), for formats below 8 bits.
uint8_t EdgeMask(size_t byteIndex, int x0, int x1, int bitsPerPixel) {
  const size_t first = static_cast<size_t>(x0) * bitsPerPixel;
  const size_t last = static_cast<size_t>(x1) * bitsPerPixel;  // exclusive, in bits
  const size_t byteStart = byteIndex * 8;
  const size_t from = std::max(first, byteStart) - byteStart;
  const size_t to = std::min(last, byteStart + 8) - byteStart;
  // Example at 4 bits for pixels [3, 6): byte 1 covers bits 8..16, giving from 4 and to 8 and so
  // mask 0x0F (pixel 3 in the low nibble); byte 2 gives 0xFF.
  return static_cast<uint8_t>((0xFFu >> from) & ~(0xFFu >> to));
}

DeviceValue AllOnes(int bitsPerPixel) {
  // A set mask bit becomes every bit of a pixel, so the bytewise merge in Paint picks whole
  // pixels; 32 is handled apart because shifting by the full width is undefined.
  return bitsPerPixel >= 32 ? ~DeviceValue{0} : (DeviceValue{1} << bitsPerPixel) - 1;
}

}  // namespace

bool IsUsableBrush(const Brush& brush) {
  const PixelView* pattern = brush.pattern;
  return pattern == nullptr || (IsValid(*pattern) && pattern->width > 0 && pattern->height > 0);
}

Rect BoundsOf(ClipRects clip) {
  Rect bounds{0, 0, 0, 0};
  for (const Rect& r : clip) {
    // Empty rectangles add nothing; with none left the result stays the empty {0, 0, 0, 0}.
    if (r.Empty()) continue;
    bounds = bounds.Empty() ? r
                            : Rect{std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                                   std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
  }
  return bounds;
}

RowCompositor::RowCompositor(const PixelView& dest, const Rect& columns, const Source* source, int sourceDx,
                             int sourceDy, const Mask* mask, int maskDx, int maskDy, const Brush* brush, Rop4 rop)
    : dest_(dest), source_(source), sourceDx_(sourceDx), sourceDy_(sourceDy), mask_(mask), maskDx_(maskDx),
      maskDy_(maskDy), brush_(brush), foreground_(Foreground(rop)), foregroundRop_(Foreground(rop)),
      backgroundRop_(Background(rop)) {
  const int bpp = dest.bitsPerPixel;
  const int left = std::clamp(columns.left, 0, dest.width);
  lastPixel_ = std::clamp(columns.right, left, dest.width);
  // Rounded down to a whole byte, so for 4 bits and left = 3, firstByte_ is 1 and firstPixel_ is
  // 2. The padding lets RopEvaluator::Apply load whole 8-byte words near the end.
  firstByte_ = static_cast<size_t>(left) * bpp / 8;
  firstPixel_ = static_cast<int>(firstByte_ * 8 / bpp);
  bufferBytes_ = RowBytes(lastPixel_, bpp) - firstByte_ + kRowPadding;

  // Without a mask both ROP3s are the same, so only the foreground's needs count.
  useMask_ = UsesMask(rop);
  useSource_ = UsesSource(foreground_) || (useMask_ && UsesSource(Background(rop)));
  usePattern_ = UsesPattern(foreground_) || (useMask_ && UsesPattern(Background(rop)));
  useDest_ = UsesDest(foreground_) || (useMask_ && UsesDest(Background(rop)));
  // Sub-byte rows and masked rows cannot be written in place and need a result to merge from.
  if (bpp < 8 || useMask_) result_.assign(bufferBytes_, 0);
  if (useMask_) {
    maskBuffer_.assign(bufferBytes_, 0);
    backResult_.assign(bufferBytes_, 0);
  }
  if (useSource_) {
    sourceBuffer_.assign(bufferBytes_, 0);
    sourceConverter_.emplace(source->view, dest, source->translation);
    directCopy_ = !useMask_ && foreground_ == kRopSrcCopy && sourceConverter_->Identity() && bpp >= 8;
  }
  if (usePattern_) {
    patternBuffer_.assign(bufferBytes_, 0);
    if (brush->pattern == nullptr) {
      // A solid brush is the same on every row, so its pattern buffer is filled once here and
      // PatternRow returns it as is.
      for (int x = firstPixel_; x < lastPixel_; ++x) PutPixel(patternBuffer_.data(), BufferX(x), bpp, brush->solid);
    } else {
      patternConverter_.emplace(*brush->pattern, dest, brush->translation);
      // Rows are cached only while all of them together stay within 8 MiB; otherwise each span
      // rebuilds its pattern pixels.
      cachePatternRows_ = static_cast<size_t>(brush->pattern->height) * bufferBytes_ <= kPatternCacheBytes;
      if (cachePatternRows_) patternRows_.resize(static_cast<size_t>(brush->pattern->height));
    }
  }
}

void RowCompositor::Paint(int y, int x0, int x1) {
  const int bpp = dest_.bitsPerPixel;
  const size_t b0 = static_cast<size_t>(x0) * bpp / 8;
  // b0 rounds the first pixel's byte down and b1 rounds the end up, so n counts the partly covered
  // edge bytes too.
  const size_t b1 = RowBytes(x1, bpp);
  const size_t n = b1 - b0;
  const size_t i0 = BufferByte(x0);
  uint8_t* row = dest_.Row(y);
  if (directCopy_) {
    const uint8_t* from = source_->view.Row(y + sourceDy_) + static_cast<size_t>(x0 + sourceDx_) * bpp / 8;
    // memmove, since source and destination may be the same bitmap with overlapping rows.
    std::memmove(row + b0, from, n);
    return;
  }
  // An operand the ROP ignores may hold anything: another operand serves, and the
  // destination is not read unless needed (a read that misses the cache stalls, a write
  // does not).
  const uint8_t* s = useSource_ ? SourceRow(y, x0, x1) + i0 : nullptr;
  const uint8_t* p = usePattern_ ? PatternRow(y, x0, x1) + i0 : nullptr;
  // When neither source nor pattern is read, the destination row stands in for all three operands.
  const uint8_t* d = useDest_ || (s == nullptr && p == nullptr) ? row + b0 : (s != nullptr ? s : p);
  if (s == nullptr) s = d;
  if (p == nullptr) p = d;
  // Whole-byte pixels without a mask are written in place; otherwise the result is merged.
  if (bpp >= 8 && !useMask_) {
    // Apply permits out to be d, so the row is both read and written here.
    foregroundRop_.Apply(p, s, d, row + b0, n);
    return;
  }
  uint8_t* result = result_.data() + i0;
  foregroundRop_.Apply(p, s, d, result, n);
  if (useMask_) {
    uint8_t* back = backResult_.data() + i0;
    backgroundRop_.Apply(p, s, d, back, n);
    const uint8_t* m = MaskRow(y, x0, x1) + i0;
    // Mask bits of 1 take the foreground result and bits of 0 the background result.
    for (size_t i = 0; i < n; ++i) result[i] = static_cast<uint8_t>((result[i] & m[i]) | (back[i] & ~m[i]));
  }
  if (bpp >= 8) {
    std::memcpy(row + b0, result, n);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    // Only the first and last bytes can hold pixels outside [x0, x1); when n is 1, EdgeMask trims
    // both ends of that single byte.
    const uint8_t keep = (i == 0 || i + 1 == n) ? EdgeMask(b0 + i, x0, x1, bpp) : 0xFF;
    row[b0 + i] = static_cast<uint8_t>((row[b0 + i] & ~keep) | (result[i] & keep));
  }
}

const uint8_t* RowCompositor::SourceRow(int y, int x0, int x1) {
  const PixelView& view = source_->view;
  const int bpp = dest_.bitsPerPixel;
  const uint8_t* from = view.Row(y + sourceDy_);
  const size_t destBit = static_cast<size_t>(x0) * bpp;
  const size_t sourceBit = static_cast<size_t>(x0 + sourceDx_) * bpp;
  // With identical layouts and the same bit offset within a byte, whole bytes copy across, and the
  // partial edge bytes are trimmed later in Paint.
  if (sourceConverter_->Identity() && destBit % 8 == sourceBit % 8) {
    std::memcpy(sourceBuffer_.data() + BufferByte(x0), from + sourceBit / 8, RowBytes(x1, bpp) - destBit / 8);
    return sourceBuffer_.data();
  }
  PixelConverter& convert = *sourceConverter_;
  for (int x = x0; x < x1; ++x) {
    // Otherwise each pixel is read in the source's format and converted into the destination's.
    PutPixel(sourceBuffer_.data(), BufferX(x), bpp, convert(GetPixel(from, x + sourceDx_, view.bitsPerPixel)));
  }
  return sourceBuffer_.data();
}

const uint8_t* RowCompositor::PatternRow(int y, int x0, int x1) {
  if (brush_->pattern == nullptr) return patternBuffer_.data();
  // The pattern row is chosen relative to the brush origin and wraps around its height.
  const int patternY = Modulo(y - brush_->originY, brush_->pattern->height);
  if (!cachePatternRows_) {
    BuildPatternPixels(patternBuffer_.data(), patternY, x0, x1);
    return patternBuffer_.data();
  }
  std::vector<uint8_t>& cached = patternRows_[static_cast<size_t>(patternY)];
  if (cached.empty()) {
    cached.assign(bufferBytes_, 0);
    // A cached row is built across all columns, so any later span on the same pattern row reuses
    // it.
    BuildPatternPixels(cached.data(), patternY, firstPixel_, lastPixel_);
  }
  return cached.data();
}

void RowCompositor::BuildPatternPixels(uint8_t* row, int patternY, int x0, int x1) {
  const PixelView& pattern = *brush_->pattern;
  const uint8_t* from = pattern.Row(patternY);
  PixelConverter& convert = *patternConverter_;
  int px = Modulo(x0 - brush_->originX, pattern.width);
  for (int x = x0; x < x1; ++x) {
    PutPixel(row, BufferX(x), dest_.bitsPerPixel, convert(GetPixel(from, px, pattern.bitsPerPixel)));
    if (++px == pattern.width) px = 0;
  }
}

const uint8_t* RowCompositor::MaskRow(int y, int x0, int x1) {
  const uint8_t* from = mask_->view.Row(y + maskDy_);
  const DeviceValue ones = AllOnes(dest_.bitsPerPixel);
  for (int x = x0; x < x1; ++x) {
    // The mask always has 1 bit per pixel, whatever the destination's depth.
    PutPixel(maskBuffer_.data(), BufferX(x), dest_.bitsPerPixel, GetPixel(from, x + maskDx_, 1) ? ones : 0);
  }
  return maskBuffer_.data();
}

}  // namespace zk::raster
