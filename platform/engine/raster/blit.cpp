/*
 * Carries out BitBlt by first checking only the operands the ROP4 uses, then shrinking the
 * destination rectangle to the surface and to what the source and mask can supply, and finally
 * handing each clip rectangle's rows to a RowCompositor. A source whose bytes overlap the
 * destination is first copied row by row into a local buffer, and the compositor reads that copy.
 * CopyBits is BitBlt with SRCCOPY and no mask or brush.
 */
#include "raster/blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "raster/row_compositor.h"

namespace zk::raster {
namespace {

// The bytes a view's rows span, for telling whether two views share memory.
struct ByteRange {
  const uint8_t* begin;
  const uint8_t* end;
};

// Taking the lower and higher of the first and last rows gives a forward range for bottom-up views
// too; the end adds the last row's bytes.
ByteRange RangeOf(const PixelView& view) {
  const uint8_t* first = view.Row(0);
  const uint8_t* last = view.Row(view.height - 1);
  const size_t rowBytes = RowBytes(view.width, view.bitsPerPixel);
  return {std::min(first, last), std::max(first, last) + rowBytes};
}

bool Overlap(const PixelView& a, const PixelView& b) {
  // An empty view spans no bytes, and returning here keeps RangeOf from asking for row -1.
  if (a.width == 0 || a.height == 0 || b.width == 0 || b.height == 0) return false;
  const ByteRange ra = RangeOf(a);
  const ByteRange rb = RangeOf(b);
  // Half-open ranges: views that only touch share no byte and do not overlap.
  return ra.begin < rb.end && rb.begin < ra.end;
}

// The area of the destination that an operand whose pixel (x, y) sits at the destination
// rectangle's top-left corner can supply.
Rect OperandArea(const Rect& destRect, const PixelView& view, int x, int y) {
  // The 64-bit results can leave the int range, so they are clamped back into it.
  const auto clamp = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  // With destRect.left 10, source x 4 and width 20, left is 6 and right 26: destination columns 6
  // to 25 read source columns 0 to 19.
  const int64_t left = int64_t{destRect.left} - x;
  const int64_t top = int64_t{destRect.top} - y;
  return {clamp(left), clamp(top), clamp(left + view.width), clamp(top + view.height)};
}

}  // namespace

bool BitBlt(const PixelView& dest, ClipRects clip, const Rect& destRect, const Source* source,
            const Mask* mask, const Brush* brush, Rop4 rop) {
  if (!IsValid(dest)) return false;
  const bool useMask = UsesMask(rop);
  // The background ROP3 only matters when the mask is used; without one, only the foreground is
  // checked.
  const bool useSource = UsesSource(Foreground(rop)) || (useMask && UsesSource(Background(rop)));
  const bool usePattern = UsesPattern(Foreground(rop)) || (useMask && UsesPattern(Background(rop)));
  if (useSource && (source == nullptr || !IsValid(source->view))) return false;
  if (useMask && (mask == nullptr || mask->view.bitsPerPixel != 1 || !HasValidBits(mask->view))) return false;
  if (usePattern && (brush == nullptr || !IsUsableBrush(*brush))) return false;

  Rect area = Intersect(destRect, dest.Bounds());
  if (useSource) area = Intersect(area, OperandArea(destRect, source->view, source->x, source->y));
  if (useMask) area = Intersect(area, OperandArea(destRect, mask->view, mask->x, mask->y));
  // A blit that touches no pixel succeeds without drawing.
  if (area.Empty()) return true;

  // A source sharing the destination's memory is read from a copy of the part used, so
  // that no pixel is read after it was written.
  Source copy;
  std::vector<uint8_t> copyBits;
  if (useSource && Overlap(source->view, dest)) {
    // sy is the source row that lands on area.top.
    const int sy = source->y + (area.top - destRect.top);
    const int bpp = source->view.bitsPerPixel;
    // Whole rows are copied, so the source's x offset still applies unchanged.
    const size_t rowBytes = RowBytes(source->view.width, bpp);
    copyBits.resize(rowBytes * static_cast<size_t>(area.Height()));
    for (int y = 0; y < area.Height(); ++y) {
      std::memcpy(copyBits.data() + rowBytes * static_cast<size_t>(y), source->view.Row(sy + y), rowBytes);
    }
    copy = *source;
    copy.view.bits = copyBits.data();
    copy.view.height = area.Height();
    copy.view.stride = static_cast<ptrdiff_t>(rowBytes);
    // Makes area.top read copy row 0: if area.top is 5 rows below destRect.top, copy.y is -5, and
    // row destRect.top + 5 reads -5 + 5 = 0.
    copy.y = -(area.top - destRect.top);
    source = &copy;
  }

  // A destination pixel (x, y) reads source pixel (x + sourceDx, y + sourceDy); the mask offsets
  // work the same way.
  const int sourceDx = useSource ? source->x - destRect.left : 0;
  const int sourceDy = useSource ? source->y - destRect.top : 0;
  const int maskDx = useMask ? mask->x - destRect.left : 0;
  const int maskDy = useMask ? mask->y - destRect.top : 0;
  RowCompositor compositor(dest, area, source, sourceDx, sourceDy, mask, maskDx, maskDy, brush, rop);
  // The compositor covers the whole area; each clip rectangle then selects which of its rows and
  // columns are painted.
  for (const Rect& r : clip) {
    const Rect part = Intersect(r, area);
    if (part.Empty()) continue;
    for (int y = part.top; y < part.bottom; ++y) compositor.Paint(y, part.left, part.right);
  }
  return true;
}

bool CopyBits(const PixelView& dest, ClipRects clip, const Rect& destRect, const Source& source) {
  return BitBlt(dest, clip, destRect, &source, nullptr, nullptr, Rop4FromRop3(kRopSrcCopy));
}

}  // namespace zk::raster
