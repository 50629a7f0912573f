/*
 * Stretches a source rectangle onto a destination rectangle in two stages. First, AxisRuns gives
 * each visible destination column and row the run of source pixels it covers. Next, BlockCombiner
 * folds each pair of runs into one pixel in the destination's format, and the optional mask is
 * resampled alongside at each run's first pixel. Both resampled images live in temporary OwnedView
 * buffers the size of the visible rectangle, with (0, 0) as their top-left pixel. BitBlt then
 * composites them with the brush and the destination under the ROP4 as an ordinary unstretched
 * blit.
 */
#include "raster/stretch.h"

#include <vector>

#include "raster/convert.h"
#include "raster/row_compositor.h"

namespace zk::raster {
namespace {

// Source pixels [begin, end) that make destination pixel k along one axis.
struct SourceRun {
  int begin;
  int end;
};

// The runs of the visible destination pixels [from, to) along one axis. The destination
// spans [low, low + size), mirrored when asked; combining modes take every source pixel
// when shrinking, the others the pixel under the destination pixel's centre.
std::vector<SourceRun> AxisRuns(int low, int size, bool mirrored, int sourceStart, int sourceSize,
                                int from, int to, bool combine) {
  std::vector<SourceRun> runs;
  runs.reserve(static_cast<size_t>(to - from));
  // 64-bit arithmetic keeps k * sw and (2k + 1) * sw from overflowing int for large sizes.
  const int64_t sw = sourceSize;
  const int64_t dw = size;
  for (int x = from; x < to; ++x) {
    // k is the pixel's index within the target, in [0, size) because visible lies inside the
    // target; mirroring counts it from the far end, so with size 4 pixel 0 takes index 3.
    int64_t k = x - low;
    if (mirrored) k = dw - 1 - k;
    if (combine && sw > dw) {
      // Shrinking splits the source into size contiguous, non-empty runs that cover it exactly: 10
      // source pixels onto 4 give [0,2), [2,5), [5,7), [7,10).
      runs.push_back({static_cast<int>(sourceStart + k * sw / dw), static_cast<int>(sourceStart + (k + 1) * sw / dw)});
    } else {
      // Centre sampling: 2 source pixels onto 5 give c = (2k+1)*2/10 = 0, 0, 1, 1, 1.
      const int c = static_cast<int>(sourceStart + (2 * k + 1) * sw / (2 * dw));
      runs.push_back({c, c + 1});
    }
  }
  return runs;
}

// Owns the pixels of a temporary view.
struct OwnedView {
  std::vector<uint8_t> bits;
  PixelView view;

  OwnedView(const PixelView& like, int bitsPerPixel, int width, int height) {
    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes and a stride
    // of 16.
    const size_t stride = (RowBytes(width, bitsPerPixel) + 3) & ~size_t{3};
    // The buffer starts zeroed, so a mask that is never written reads as all 0.
    bits.assign(stride * static_cast<size_t>(height) + 8, 0);
    // Copying like first keeps the other fields of the given view; only the bits and geometry are
    // replaced.
    view = like;
    view.bits = bits.data();
    view.width = width;
    view.height = height;
    view.stride = static_cast<ptrdiff_t>(stride);
    view.bitsPerPixel = bitsPerPixel;
  }
};

// One destination pixel from a block of source pixels under the stretch mode.
class BlockCombiner {
 public:
  BlockCombiner(const StretchSource& source, const PixelView& dest, StretchMode mode)
      : source_(source), dest_(dest), mode_(mode), convert_(source.view, dest, source.translation) {}

  // Both runs come from AxisRuns and are never empty, so n is never zero and the first pixel read
  // below always exists.
  DeviceValue operator()(const SourceRun& xs, const SourceRun& ys) {
    const int bpp = source_.view.bitsPerPixel;
    if (mode_ == StretchMode::Halftone) {
      uint64_t r = 0, g = 0, b = 0, n = 0;
      for (int y = ys.begin; y < ys.end; ++y) {
        const uint8_t* row = source_.view.Row(y);
        for (int x = xs.begin; x < xs.end; ++x, ++n) {
          const Color c = ColorOf(GetPixel(row, x, bpp));
          r += Red(c);
          g += Green(c);
          b += Blue(c);
        }
      }
      // Rounded average per channel: values 10 and 11 give (21 + 1) / 2 = 11.
      return DeviceFromColor(dest_, Rgb(static_cast<uint8_t>((r + n / 2) / n), static_cast<uint8_t>((g + n / 2) / n),
                                        static_cast<uint8_t>((b + n / 2) / n)));
    }
    const bool andMode = mode_ == StretchMode::BlackOnWhite;
    // Starting from the block's first pixel leaves AND and OR unchanged by it; a one-pixel run,
    // which ColorOnColor and enlarging always give, returns that pixel as it is.
    DeviceValue v = GetPixel(source_.view.Row(ys.begin), xs.begin, bpp);
    for (int y = ys.begin; y < ys.end; ++y) {
      const uint8_t* row = source_.view.Row(y);
      for (int x = xs.begin; x < xs.end; ++x) v = andMode ? v & GetPixel(row, x, bpp) : v | GetPixel(row, x, bpp);
    }
    // AND and OR work on raw source values, and only their result is converted to the
    // destination's format.
    return convert_(v);
  }

 private:
  Color ColorOf(DeviceValue v) {
    // With a translation table the colour is read from the destination value the source value maps
    // to; without one it is read straight from the source format.
    return source_.translation.empty() ? ColorFromDevice(source_.view, v) : ColorFromDevice(dest_, convert_(v));
  }

  const StretchSource& source_;
  const PixelView& dest_;
  StretchMode mode_;
  PixelConverter convert_;
};

}  // namespace

bool StretchBlt(const PixelView& dest, ClipRects clip, const Rect& destRect, const StretchSource& source,
                const StretchMask* mask, const Brush* brush, Rop4 rop, StretchMode mode) {
  if (!IsValid(dest)) return false;
  const bool useMask = UsesMask(rop);
  const bool useSource = UsesSource(Foreground(rop)) || (useMask && UsesSource(Background(rop)));
  const Rect& sr = source.rect;
  // The source rectangle must be non-empty and lie wholly in its view, which holds when its
  // intersection with the view equals itself.
  if (useSource && (!IsValid(source.view) || sr.Empty() || Intersect(sr, source.view.Bounds()) != sr)) return false;
  if (useMask && (mask == nullptr || mask->view.bitsPerPixel != 1 || !HasValidBits(mask->view))) return false;
  // Rejects values outside the four named modes, such as an out-of-range integer cast to
  // StretchMode.
  if (mode < StretchMode::BlackOnWhite || mode > StretchMode::Halftone) return false;

  // An inverted edge pair mirrors that axis; target holds the same rectangle ordered, so left 10,
  // right 2 gives [2, 10) mirrored along x.
  const bool mirrorX = destRect.right < destRect.left;
  const bool mirrorY = destRect.bottom < destRect.top;
  const Rect target{std::min(destRect.left, destRect.right), std::min(destRect.top, destRect.bottom),
                    std::max(destRect.left, destRect.right), std::max(destRect.top, destRect.bottom)};
  const Rect visible = Intersect(Intersect(target, dest.Bounds()), BoundsOf(clip));
  // Nothing visible counts as success with nothing drawn.
  if (visible.Empty()) return true;
  // Without a source or mask there is nothing to resample, so only the pattern and destination go
  // to BitBlt.
  if (!useSource && !useMask) return BitBlt(dest, clip, visible, nullptr, nullptr, brush, rop);

  const bool combine = mode != StretchMode::ColorOnColor;
  const std::vector<SourceRun> columns =
      AxisRuns(target.left, target.Width(), mirrorX, sr.left, sr.Width(), visible.left, visible.right, combine);
  const std::vector<SourceRun> rows =
      AxisRuns(target.top, target.Height(), mirrorY, sr.top, sr.Height(), visible.top, visible.bottom, combine);

  // The source resampled in the destination's format, then blitted like any source.
  OwnedView stretched(dest, dest.bitsPerPixel, visible.Width(), visible.Height());
  if (useSource) {
    BlockCombiner combiner(source, dest, mode);
    for (int y = 0; y < visible.Height(); ++y) {
      uint8_t* row = stretched.view.Row(y);
      for (int x = 0; x < visible.Width(); ++x) {
        PutPixel(row, x, dest.bitsPerPixel, combiner(columns[static_cast<size_t>(x)], rows[static_cast<size_t>(y)]));
      }
    }
  }
  // The mask follows the source pixel by pixel, sampled at each run's first pixel.
  OwnedView stretchedMask(PixelView{}, 1, visible.Width(), visible.Height());
  if (useMask) {
    for (int y = 0; y < visible.Height(); ++y) {
      // mask->y is the mask row at sr.top, so each run's start is offset from that origin; mask
      // pixels outside the mask view read as 0.
      const int my = mask->y + rows[static_cast<size_t>(y)].begin - sr.top;
      for (int x = 0; x < visible.Width(); ++x) {
        const int mx = mask->x + columns[static_cast<size_t>(x)].begin - sr.left;
        const bool inside = mx >= 0 && my >= 0 && mx < mask->view.width && my < mask->view.height;
        PutPixel(stretchedMask.view.Row(y), x, 1, inside ? GetPixel(mask->view.Row(my), mx, 1) : 0);
      }
    }
  }
  // The resampled source is already in the destination's format and needs no translation; its
  // origin is (0, 0) because its pixel (0, 0) lies at visible's top-left.
  const Source resampled{stretched.view, 0, 0, {}};
  const Mask resampledMask{stretchedMask.view, 0, 0};
  return BitBlt(dest, clip, visible, &resampled, &resampledMask, brush, rop);
}

}  // namespace zk::raster
