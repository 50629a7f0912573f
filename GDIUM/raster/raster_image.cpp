/*
 * Frames one PCL raster image. BeginRasterImage leaves HP-GL mode, makes the command buffer and
 * TIFF scratch large enough for one row, sends the print direction, the raster size, the start
 * mode and the compression mode, and resets the row writer in pdev.output.rows. EndRasterImage
 * flushes that writer, ends the image and restores the page's rotation, so it must follow every
 * BeginRasterImage. BLITSTATE caches the values the printer holds, and while pdev.hpgl.resend is
 * set every cached command is sent again anyway.
 */
#include "raster/raster_image.h"

#include <algorithm>

#include "core/format_command.h"
#include "core/pdev.h"
#include "core/raster_sink.h"
#include "raster/tiff_encoder.h"

namespace {

constexpr WORD kDriverExpand = 0x1;  // DetailFlags "UDfDriverExpand": the driver scales
constexpr WORD kPixelRuns = 0x80;    // DetailFlags "UDTIFF": TIFF runs of 3-byte pixels

// While this is set, the cached direction, size and destination values are sent even when they are
// unchanged.
bool Resending(const PDEV& pdev) { return pdev.hpgl.resend != FALSE; }

// The rotation images are drawn with: the cell's while the orientation changed inside an
// N-up sheet, else the page's.
LONG DrawingRotation(const PDEV& pdev) {
  return (pdev.flags & kDocNupOrientationChanged) ? pdev.geometry.cellRotation : pdev.pageSetup.pageRotation;
}

BOOL SetPrintDirection(PDEV& pdev, LONG degrees) {
  // Folds any angle into 0..359 before it is compared with the cache: -90 becomes 270 and 450
  // becomes 90.
  degrees = ((degrees % 360) + 360) % 360;
  if (pdev.blit.printDirection == degrees && !Resending(pdev)) return TRUE;
  pdev.blit.printDirection = degrees;
  return WritePclCommand(pdev, "\x1B&a", 'p', degrees, TRUE);
}

// Rows of up to `rowBytes` must fit one transfer block: the command buffer grows when the
// document's was sized for narrower rows, and the TIFF trials get room for whole rows.
bool MakeRowRoom(PDEV& pdev, size_t rowBytes) {
  OUTPUTSTATE& output = pdev.output;
  // A row must fit one block together with two record headers, or no buffer size would help.
  if (rowBytes + 2 * kRecordHeaderSize > kMaxBlockLength) return false;
  const size_t needed = BlockCapacityFor(rowBytes);
  if (output.command == nullptr || output.commandSize < needed) {
    // Rows already queued live in the old buffer, so they go out before that buffer is replaced.
    if (output.rows.block.Count() > 0) {
      PdevRasterSink sink(pdev);
      if (!FlushImageBlock(output.rows, sink)) return false;
    }
    // The new buffer is allocated before the old one is freed, so a failed allocation leaves the
    // old buffer and its block in place.
    BYTE* grown = static_cast<BYTE*>(GlobalAlloc(GPTR, needed));
    if (grown == nullptr) return false;
    if (output.command != nullptr) GlobalFree(output.command);
    output.command = grown;
    output.commandSize = static_cast<DWORD>(needed);
    output.rows.block = ImageBlock(std::span<std::uint8_t>(grown, needed));
  }
  // At least one byte, so a row whose TIFF bound is 0 still gets a real allocation.
  const size_t scratch = std::max<size_t>(TiffBound(rowBytes), 1);
  if (output.tiffScratch == nullptr || output.tiffScratchSize < scratch) {
    BYTE* grown = static_cast<BYTE*>(GlobalAlloc(GPTR, scratch));
    if (grown == nullptr) return false;
    if (output.tiffScratch != nullptr) GlobalFree(output.tiffScratch);
    output.tiffScratch = grown;
    output.tiffScratchSize = static_cast<DWORD>(scratch);
    output.rows.scratch = std::span<std::uint8_t>(grown, scratch);
  }
  return true;
}

// "1234.5" for 12345.
bool FormatTenths(LONG value, CHAR (&text)[24]) {
  // One char is held back so the terminator always fits.
  const int length = FormatCommand(std::span<char>(text, sizeof text - 1), "%d.%d", {value / 10, value % 10});
  if (length < 0) return false;
  text[length] = '\0';
  return true;
}

}  // namespace

LONG ImageScaling(const PDEV& pdev) {
  // 1000 per mille means unscaled. The scaling applies only with the driver-expand flag and a
  // positive factor.
  return (pdev.devmode.DetailFlags & kDriverExpand) && pdev.geometry.scaling > 0 ? pdev.geometry.scaling : 1000;
}

LONG DotsToDestinationUnits(const PDEV& pdev, LONGLONG dots) {
  // A resolution of zero or below counts as 1 to avoid dividing by zero. For example, 300 dots at
  // 600 dpi gives 300 * 7200 / 600 = 3600.
  const LONGLONG resolution = pdev.resolution > 0 ? pdev.resolution : 1;
  return static_cast<LONG>(dots * kTenthsOfDecipointPerInch / resolution);
}

BOOL SetDestinationSize(PDEV& pdev, LONG height, LONG width) {
  BLITSTATE& blit = pdev.blit;
  const bool sendHeight = blit.destinationHeight != height || Resending(pdev);
  const bool sendWidth = blit.destinationWidth != width || Resending(pdev);
  if (!sendHeight && !sendWidth) return TRUE;
  CHAR text[24];
  if (!SetHpglMode(pdev, FALSE)) return FALSE;
  BOOL ok = TRUE;
  if (sendHeight) {
    if (!FormatTenths(height, text)) return FALSE;
    // The last argument is FALSE when the width follows, which gives the combined ESC*t<h>v<w>H
    // form.
    ok = WritePclCommand(pdev, "\x1B*t", 'v', text, !sendWidth);
    blit.destinationHeight = height;
  }
  if (sendWidth) {
    if (!FormatTenths(width, text)) return FALSE;
    ok = WritePclCommand(pdev, "\x1B*t", 'h', text, TRUE) && ok;
    blit.destinationWidth = width;
  }
  return ok;
}

BOOL BeginRasterImage(PDEV& pdev, LONG rows, LONG width, LONG startMode, LONG bitsPerPixel) {
  if (rows <= 0 || width <= 0 || bitsPerPixel <= 0) return FALSE;
  // Rows are rounded up to whole bytes: 100 pixels at 24 bits give 300 bytes, and 10 pixels at 1
  // bit give 2 bytes.
  const size_t rowBytes = (static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 7) / 8;
  if (!MakeRowRoom(pdev, rowBytes) || !SetHpglMode(pdev, FALSE)) return FALSE;
  BLITSTATE& blit = pdev.blit;
  BOOL ok = SetPrintDirection(pdev, DrawingRotation(pdev));
  if (blit.rasterRows != rows || Resending(pdev)) {
    ok = WritePclCommand(pdev, "\x1B*r", 't', rows, FALSE) && ok;
    blit.rasterRows = rows;
  }
  if (blit.rasterWidth != width || Resending(pdev)) {
    ok = WritePclCommand(pdev, "\x1B*r", 's', width, FALSE) && ok;
    blit.rasterWidth = width;
  }
  // The start mode is not cached and goes out with every image.
  ok = WritePclCommand(pdev, "\x1B*r", 'a', startMode, TRUE) && ok;
  RowWriterState& writer = pdev.output.rows;
  writer.pixelRuns = (pdev.devmode.DetailFlags & kPixelRuns) && bitsPerPixel >= 16 && bitsPerPixel <= 32;
  // Clears any duplicate count left over from an earlier image.
  writer.pendingDuplicates = 0;
  return WritePclCommand(pdev, writer.pixelRuns ? "\x1B/b" : "\x1B*b", 'm', 5, TRUE) && ok;
}

BOOL EndRasterImage(PDEV& pdev) {
  RowWriterState& writer = pdev.output.rows;
  PdevRasterSink sink(pdev);
  // The pending duplicate rows are recorded first, so they belong to the block that is flushed
  // before ESC*rC ends the image.
  FlushDuplicateRows(writer);
  BOOL ok = FlushImageBlock(writer, sink) ? TRUE : FALSE;
  // The end command and the direction reset are still sent when the flush fails; only the result
  // reports the failure.
  ok = WritePclCommand(pdev, "\x1B*r", 'c', static_cast<LPCSTR>(nullptr), TRUE) && ok;
  return SetPrintDirection(pdev, pdev.pageSetup.pageRotation) && ok;
}
