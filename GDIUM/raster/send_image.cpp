/*
 * Sends one source rectangle as PCL raster images. It clips the rectangle to the bitmap, which may
 * have been processed first, and works out thinning from how much denser the copy is than its
 * destination. It then cuts the columns into strips at most kMaxStripPixels wide. For each strip,
 * SendImage sets the destination size and the start mode. SendStrip then positions the cursor,
 * opens an image, converts each kept row through WireRows and passes it to WriteImageRow, and
 * closes the image with EndRasterImage. Two buffers take turns, so the previous row is always the
 * seed of the next.
 */
#include "raster/send_image.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/pdev.h"
#include "core/raster_sink.h"
#include "raster/clip_rectangles.h"
#include "raster/colour_substitution.h"
#include "raster/image_processing.h"
#include "raster/raster_image.h"
#include "raster/source_image.h"
#include "raster/wire_rows.h"
#include "vector/plot_coordinates.h"

namespace {

// a / b rounded up when its first decimal is 5 or more.
LONG RoundedQuotient(LONG a, LONG b) {
  const LONG quotient = a / b;
  // The tenths digit is taken from a × 10 / b. For 60 / 40 that gives 15, digit 5, so the result
  // is 2. For 70 / 30 it gives 23, digit 3, so the result stays 2.
  return (a * 10 / b) % 10 >= 5 ? quotient + 1 : quotient;
}

LONG Width(const RECTL& r) { return r.right - r.left; }
LONG Height(const RECTL& r) { return r.bottom - r.top; }

// One strip: the source columns [x0, x1) of `rows`, drawn from `cursor`.
struct Strip {
  LONG x0;
  LONG x1;
  POINTL cursor;
};

BOOL SendStrip(PDEV& pdev, const SOURCEIMAGE& image, XLATEOBJ* translation, const RECTL& rows, const Strip& strip,
               THINNING thinning, LONG startMode) {
  const LONG stripWidth = strip.x1 - strip.x0;
  // If thinning would leave no rows or no columns, every row and column of the strip is sent
  // instead.
  if (KeptCount(Height(rows), thinning) == 0 || KeptCount(stripWidth, thinning) == 0) thinning = THINNING{1, 0};
  std::vector<LONG> columns;
  columns.reserve(static_cast<size_t>(KeptCount(stripWidth, thinning)));
  // The list holds the source x of each kept column; x0 100 with keep 1, skip 3 gives 100, 104,
  // 108 and so on.
  for (LONG i = 0; i < stripWidth; ++i)
    if (IsKept(i, thinning)) columns.push_back(strip.x0 + i);
  const WireRows wire(pdev, image, translation, std::move(columns));

  const size_t rowBytes = wire.Bytes();
  // The trailing () zero-fills both buffers, so the first row is encoded against an all-zero seed;
  // allocation failure fails the strip.
  std::unique_ptr<BYTE[]> buffers(new (std::nothrow) BYTE[2 * rowBytes]());
  if (!buffers) return FALSE;
  BYTE* const rowBuffers[2] = {buffers.get(), buffers.get() + rowBytes};

  const LONG keptRows = KeptCount(Height(rows), thinning);
  const LONG keptColumns = KeptCount(stripWidth, thinning);
  // The cursor and the image start, with the kept row and column counts, must come before any row
  // is written.
  if (!PositionCursor(pdev, strip.cursor) || !BeginRasterImage(pdev, keptRows, keptColumns, startMode, wire.Bits()))
    return FALSE;
  PdevRasterSink sink(pdev);
  LONG sent = 0;
  for (LONG i = 0; i < Height(rows); ++i) {
    if (!IsKept(i, thinning)) continue;
    // sent & 1 swaps the buffers: the row just written becomes the next row's seed, and the older
    // one is overwritten by Convert.
    BYTE* row = rowBuffers[sent & 1];
    BYTE* seed = rowBuffers[(sent + 1) & 1];
    // The point's y counts sent rows, so a row left out by thinning does not advance it.
    wire.Convert(rows.top + i, POINTL{strip.cursor.x, strip.cursor.y + sent}, row);
    if (!WriteImageRow(pdev.output.rows, sink, std::span<const std::uint8_t>(row, rowBytes),
                       std::span<std::uint8_t>(seed, rowBytes), wire.Bits()))
      return FALSE;
    ++sent;
  }
  return EndRasterImage(pdev);
}

}  // namespace

THINNING ImageThinning(LONGLONG sourcePixels, LONG percent, LONG copiedWidth, LONG destinationWidth) {
  const THINNING none{1, 0};
  if (sourcePixels <= kThinningMinPixels || percent >= 100 || copiedWidth <= 0) return none;
  // LONGLONG keeps destinationWidth × percent from overflowing.
  const LONG wanted = static_cast<LONG>(LONGLONG{destinationWidth} * percent / 100);
  if (copiedWidth <= wanted) return none;
  const LONG kept = static_cast<LONG>(LONGLONG{wanted} * 100 / copiedWidth);
  const LONG left = 100 - kept;
  // Since copiedWidth exceeds wanted, kept is at most 99 and left at least 1, so RoundedQuotient
  // never divides by zero. As an example, 1000 dots at 50 percent wants 500; a copy 2000 wide
  // keeps 25 and leaves 75, giving keep 1, skip 3.
  if (kept <= 0) return none;
  return kept > left ? THINNING{RoundedQuotient(kept, left), 1} : THINNING{1, RoundedQuotient(left, kept)};
}

LONG KeptCount(LONG count, const THINNING& thinning) {
  if (count <= 0) return 0;
  if (thinning.skip == 0) return count;
  const LONG cycle = thinning.keep + thinning.skip;
  // Whole cycles contribute keep each, and the remainder adds up to keep more. For example, 10
  // items with keep 1, skip 3 give 2 × 1 + min(2, 1) = 3, namely items 0, 4 and 8, which matches
  // IsKept.
  return count / cycle * thinning.keep + std::min(count % cycle, thinning.keep);
}

BOOL SendImage(PDEV& pdev, SURFOBJ& source, XLATEOBJ* translation, const RECTL& destination, const RECTL& sourceRect,
               LONG startMode) {
  SOURCEIMAGE image = ImageOfSurface(source);
  // A format with no depth, or a surface without bits, cannot be read, so the blit fails.
  if (image.bitsPerPixel == 0) return FALSE;
  RECTL wanted = sourceRect;
  POINTL origin{0, 0};
  // When ProcessImage returns true, the wanted rectangle is shifted by the origin it set, into the
  // coordinates of image.
  if (ProcessImage(pdev, source, translation, image, origin)) {
    wanted = RECTL{wanted.left - origin.x, wanted.top - origin.y, wanted.right - origin.x, wanted.bottom - origin.y};
  }
  // Only what the bitmap has is read; an unscaled copy loses the same part of its
  // destination.
  const RECTL rows = Intersection(wanted, RECTL{0, 0, image.size.cx, image.size.cy});
  // Having nothing to send counts as success.
  if (IsEmptyRect(rows) || IsEmptyRect(destination)) return TRUE;
  RECTL target = destination;
  // Unscaled, the target moves by what clipping cut from the top-left and takes the clipped size;
  // a wanted left of -5 clipped to 0 moves target.left right by 5.
  if (startMode != kStartScaled) {
    target.left += rows.left - wanted.left;
    target.top += rows.top - wanted.top;
    target.right = target.left + Width(rows);
    target.bottom = target.top + Height(rows);
  }

  const bool scaled = startMode == kStartScaled;
  const THINNING thinning =
      ImageThinning(LONGLONG{source.sizlBitmap.cx} * source.sizlBitmap.cy, pdev.devmode.ImageThinOut,
                    scaled ? Width(rows) : Width(target), pdev.blit.recordedDestination.cx);
  const LONGLONG s = ImageScaling(pdev);
  // Each edge is scaled by s / 1000 and truncated before the difference. With s 1500, top 1 and
  // bottom 2, this gives 3 − 1 = 2 rather than 1.
  const LONG fullHeight = DotsToDestinationUnits(pdev, s * target.bottom / 1000 - s * target.top / 1000);
  const LONG fullWidth = DotsToDestinationUnits(pdev, s * target.right / 1000 - s * target.left / 1000);

  // Strips are at most kMaxStripPixels wide, so columns 0..25000 go out as 0..10000, 10000..20000
  // and 20000..25000.
  for (LONG x0 = rows.left; x0 < rows.right; x0 += kMaxStripPixels) {
    const LONG x1 = std::min(x0 + kMaxStripPixels, rows.right);
    const LONGLONG done = x0 - rows.left;
    Strip strip{x0, x1, POINTL{target.left, target.top}};
    LONG mode = startMode;
    // An unscaled strip goes out as a scaled image sized to its own scaled width and the full
    // height. Its cursor moves right by the source columns already sent, and a zero size skips the
    // strip.
    if (!scaled) {
      strip.cursor.x += static_cast<LONG>(done);
      const LONG width = DotsToDestinationUnits(pdev, s * (x1 - x0) / 1000);
      if (fullHeight == 0 || width == 0) continue;
      if (!SetDestinationSize(pdev, fullHeight, width)) return FALSE;
      mode = kStartScaled;
    } else {
      // Each strip gets its share of the destination width.
      strip.cursor.x += static_cast<LONG>(done * Width(target) / Width(rows));
      // Each share is the difference of two cumulative boundaries, so the shares add up to
      // fullWidth exactly. For example, 1001 over 25000 columns gives 400, 400 and 201.
      const LONGLONG share =
          LONGLONG{fullWidth} * (x1 - rows.left) / Width(rows) - LONGLONG{fullWidth} * done / Width(rows);
      if (fullHeight == 0 || share == 0) continue;
      if (!SetDestinationSize(pdev, fullHeight, static_cast<LONG>(share))) return FALSE;
    }
    if (!SendStrip(pdev, image, translation, rows, strip, thinning, mode)) return FALSE;
  }
  return TRUE;
}
