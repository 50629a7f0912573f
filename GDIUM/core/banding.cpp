// The raster pipeline's bands: the engine renders each band into the driver's bitmap and
// DrvNextBand sends it as PCL raster, one adaptive-compression transfer per band, every row
// as one plane (grey) or three (colour). N-up sheets collect their cells on one bitmap
// the size of the sheet, which leaves when the sheet is full or the document ends.
#include <algorithm>
#include <cstring>

#include "core/document_buffers.h"
#include "core/grey_dither.h"
#include "core/hooks.h"
#include "core/pdev.h"
#include "core/raster_sink.h"
#include "core/sheets.h"
#include "jobcontrol/job_settings.h"
#include "jobcontrol/raster_job.h"

namespace {

constexpr BYTE kFormFeed = 0x0C;
constexpr LONG kAdaptiveCompression = 5;
constexpr POINTL kNoMoreBands{-1, -1};
// The band-order field at 424: bands run from the last one for portrait (bit 0) or
// landscape (bit 1) pages.
constexpr SHORT kReversePortraitBands = 0x1;
constexpr SHORT kReverseLandscapeBands = 0x2;
// Papers whose raster is centred on the sheet by half the unprintable width.
constexpr SHORT kCentredPapers[] = {256, 263, 264};

bool CollectsCells(const PDEV& pdev) { return NupCellCount(pdev) > 1; }

bool BandsReversed(const PDEV& pdev) {
  const SHORT bit = pdev.geometry.landscape ? kReverseLandscapeBands : kReversePortraitBands;
  return pdev.document.bands.count > 1 && (pdev.devmode.reserved424 & bit) != 0;
}

POINTL BandOrigin(const PDEV& pdev, LONG index) {
  const SIZEL band = pdev.document.bands.bitmap;
  return pdev.geometry.landscape ? POINTL{index * band.cx, 0} : POINTL{0, index * band.cy};
}

// Where the engine draws the current cell of an N-up sheet: the page's origin lies that far
// before the bitmap's.
POINTL CellDrawingOrigin(const PDEV& pdev) {
  const PAGEGEOMETRY& geometry = pdev.geometry;
  const LONG index = static_cast<LONG>((pdev.document.nupCollected - 1) % NupCellCount(pdev));
  return POINTL{-(geometry.sheet.cx / geometry.nupColumns) * (index % geometry.nupColumns),
                -(geometry.sheet.cy / geometry.nupRows) * (index / geometry.nupColumns)};
}

// The printer's cursor for a band that starts at `origin` of the page.
POINTL BandCursor(const PDEV& pdev, POINTL origin) {
  POINTL cursor = pdev.geometry.sheetOrigin;
  if (std::find(std::begin(kCentredPapers), std::end(kCentredPapers), pdev.devmode.dm.dmPaperSize) !=
      std::end(kCentredPapers)) {
    const LONG unprintable = pdev.paper.width - pdev.paper.portrait.printableWidth;
    cursor.x += unprintable * pdev.resolution / 300 / 2;
  }
  if (pdev.geometry.landscape) cursor.x += origin.x;
  else cursor.y += origin.y;
  return cursor;
}

// The job header with the first band of the document, the page set-up with the first band
// of each page.
BOOL WriteBandPrologue(PDEV& pdev) {
  if (pdev.flags & kDocHeaderWithFirstBand) {
    if (!WriteRasterJobHeader(pdev)) return FALSE;
    pdev.flags = (pdev.flags & ~kDocHeaderWithFirstBand) | kDocHeaderWritten;
  }
  if (pdev.document.bands.pageSetUp) return TRUE;
  if (!WriteRasterPageSetup(pdev)) return FALSE;
  pdev.document.bands.pageSetUp = TRUE;
  return TRUE;
}

void ClearSeeds(BANDSTATE& bands, int planes) {
  for (int p = 0; p < planes; ++p)
    for (BYTE* row : bands.planes[p]) std::memset(row, 0, bands.planeBytes);
}

// The printer starts every transfer block from zero seeds in every plane; the row writer
// clears the seed of the plane that opened the block, this clears the others: the seeds
// of the planes still to come in this row, and the rows just sent of those before it.
void ClearSeedsAfterNewBlock(BANDSTATE& bands, int planes, int opener) {
  for (int p = 0; p < planes; ++p) {
    if (p == opener) continue;
    const int slot = p < opener ? bands.current : bands.current ^ 1;
    std::memset(bands.planes[p][slot], 0, bands.planeBytes);
  }
}

// Sends `rows` rows of `width` pixels from the bitmap as one raster transfer at `cursor`.
BOOL SendBandRows(PDEV& pdev, POINTL cursor, LONG width, LONG rows, LONG firstPageRow) {
  BANDSTATE& bands = pdev.document.bands;
  const bool colour = IsColourJob(pdev);
  const int planes = colour ? 3 : 1;
  const DWORD planeBytes = colour ? RasterPlaneBytes(pdev) : static_cast<DWORD>((width + 7) / 8);
  if (planeBytes == 0 || planeBytes > bands.planeBytes) return FALSE;
  const LONG sentWidth = colour ? static_cast<LONG>(planeBytes) * 8 : width;

  BOOL sent = SetHpglMode(pdev, FALSE) && WritePclCommand(pdev, "\x1B*p", 'x', cursor.x, FALSE) &&
              WritePclCommand(pdev, "\x1B*p", 'y', cursor.y, TRUE) && WritePclCommand(pdev, "\x1B*r", 't', rows, FALSE) &&
              WritePclCommand(pdev, "\x1B*r", 's', sentWidth, FALSE) && WritePclCommand(pdev, "\x1B*r", 'a', LONG{1}, TRUE) &&
              WritePclCommand(pdev, "\x1B*b", 'm', kAdaptiveCompression, TRUE);
  ClearSeeds(bands, planes);
  RowWriterState& writer = pdev.output.rows;
  PdevRasterSink sink(pdev);
  for (LONG y = 0; sent && y < rows; ++y) {
    const BYTE* row24 = bands.pixels + static_cast<size_t>(y) * bands.stride;
    BYTE* current[3] = {bands.planes[0][bands.current], bands.planes[1][bands.current], bands.planes[2][bands.current]};
    if (colour) sent = ConvertBandRow(pdev, row24, current);
    else DitherGreyRow(row24, width, firstPageRow + y, 0, current[0]);
    for (int p = 0; sent && p < planes; ++p) {
      const size_t before = writer.block.Count();
      sent = WriteImageRow(writer, sink, std::span<const std::uint8_t>(current[p], planeBytes),
                           std::span<std::uint8_t>(bands.planes[p][bands.current ^ 1], planeBytes), 1);
      if (sent && writer.block.Count() < before) ClearSeedsAfterNewBlock(bands, planes, p);
    }
    bands.current ^= 1;
  }
  FlushDuplicateRows(writer);
  sent = FlushImageBlock(writer, sink) && sent;
  sent = sent && WritePclCommand(pdev, "\x1B*r", 'c', LONG{0}, TRUE);
  std::memset(pdev.output.command, 0, pdev.output.commandSize);
  return sent;
}

// The end of a raster page: end of raster, ESC*v0O, the form feed, and the page leaves.
BOOL EndRasterPage(PDEV& pdev) {
  pdev.document.bands.pageSetUp = FALSE;
  ++pdev.document.pagesSent;
  return WritePclCommand(pdev, "\x1B*r", 'c', LONG{0}, TRUE) && WritePclCommand(pdev, "\x1B*v", 'o', LONG{0}, TRUE) &&
         WriteOutput(pdev, &kFormFeed, 1) && FlushOutput(pdev);
}

BOOL SendBand(PDEV& pdev) {
  const BANDSTATE& bands = pdev.document.bands;
  const SIZEL page = pdev.geometry.logicalPage;
  const LONG width = std::min(bands.bitmap.cx, page.cx - bands.origin.x);
  const LONG rows = std::min(bands.bitmap.cy, page.cy - bands.origin.y);
  return WriteBandPrologue(pdev) && SendBandRows(pdev, BandCursor(pdev, bands.origin), width, rows, bands.origin.y);
}

}  // namespace

BOOL SendRasterSheet(PDEV& pdev) {
  const SIZEL sheet = pdev.document.bands.bitmap;
  const BOOL sent = WriteBandPrologue(pdev) && SendBandRows(pdev, BandCursor(pdev, POINTL{0, 0}), sheet.cx, sheet.cy, 0) &&
                    EndRasterPage(pdev);
  pdev.document.nupCollected = 0;
  EraseBandBitmap(pdev);
  return sent;
}

// DrvStartBanding
BOOL APIENTRY DrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
  PDEV* pdev = CheckedPdev(pso);
  if (pdev == nullptr || pptl == nullptr) return FALSE;
  if (!DocumentOpen(*pdev)) {
    *pptl = kNoMoreBands;
    return TRUE;
  }
  if (OutputHasFailed(*pdev) || pdev->document.cancelled) return FALSE;
  BANDSTATE& bands = pdev->document.bands;
  ++bands.passes;
  if (CollectsCells(*pdev)) {
    // A sheet starts white; its later cells are drawn beside the earlier ones.
    if (pdev->document.nupCollected <= 1) EraseBandBitmap(*pdev);
    *pptl = CellDrawingOrigin(*pdev);
    return TRUE;
  }
  const bool reversed = BandsReversed(*pdev);
  bands.step = reversed ? -1 : 1;
  bands.index = reversed ? bands.count - 1 : 0;
  bands.origin = BandOrigin(*pdev, bands.index);
  EraseBandBitmap(*pdev);
  *pptl = bands.origin;
  return TRUE;
}

// DrvNextBand
BOOL APIENTRY DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
  PDEV* pdev = CheckedPdev(pso);
  if (pdev == nullptr || pptl == nullptr) return FALSE;
  if (!DocumentOpen(*pdev)) {
    *pptl = kNoMoreBands;
    return TRUE;
  }
  if (!JobGoesOn(*pdev, pso)) return FALSE;
  if (CollectsCells(*pdev)) {
    *pptl = kNoMoreBands;
    return pdev->document.nupCollected < NupCellCount(*pdev) || SendRasterSheet(*pdev);
  }
  BANDSTATE& bands = pdev->document.bands;
  if (!SendBand(*pdev)) return FALSE;
  bands.index += bands.step;
  if (bands.index < 0 || bands.index >= bands.count) {
    *pptl = kNoMoreBands;
    return EndRasterPage(*pdev);
  }
  bands.origin = BandOrigin(*pdev, bands.index);
  EraseBandBitmap(*pdev);
  *pptl = bands.origin;
  return TRUE;
}
