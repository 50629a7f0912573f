/*
 * Allocates and frees the document's buffers, which live in the PDEV's output state and band
 * state. Every allocation goes through AllocateOnce, so a slot that is already filled (for example
 * one inherited at a reset) is kept, together with the size recorded when it was made; each size
 * is set only while its slot is empty. The shared part (the output buffer and two line buffers) is
 * followed by either the raster part (two rows for each colour plane) or the vector part (vector
 * lines and scratch). Both parts end by pointing the row writer at the command buffer and the TIFF
 * scratch. Any failure frees everything, and freeing wipes the output and command buffers before
 * they are released.
 */
#include "core/document_buffers.h"

#include <algorithm>

#include "core/pdev.h"
#include "jobcontrol/job_secrets.h"
#include "raster/tiff_encoder.h"

namespace {

constexpr WORD kPosterLayout = 2;

// Allocates `size` zeroed bytes into an empty slot; a filled slot is kept as it is.
bool AllocateOnce(BYTE*& slot, size_t size) {
  if (slot == nullptr) slot = static_cast<BYTE*>(GlobalAlloc(GPTR, size));
  return slot != nullptr;
}

void Release(BYTE*& slot) {
  if (slot != nullptr) GlobalFree(slot);
  slot = nullptr;
}

DWORD RoundUpTo8(DWORD value) { return (value + 7) & ~DWORD{7}; }

// The command buffer and the row writer's scratch for rows of up to `longestRow` bytes.
bool AllocateCommandBuffer(OUTPUTSTATE& output, DWORD size, DWORD longestRow) {
  // Sizes are recorded only for empty slots, so an inherited buffer keeps its own size; the
  // scratch is given at least 1 byte even when TiffBound returns 0.
  if (output.command == nullptr) output.commandSize = size;
  if (output.tiffScratch == nullptr) output.tiffScratchSize = static_cast<DWORD>(std::max<size_t>(TiffBound(longestRow), 1));
  if (!AllocateOnce(output.command, output.commandSize) || !AllocateOnce(output.tiffScratch, output.tiffScratchSize))
    return false;
  // This runs on every call, even when both buffers were inherited, so the row writer always
  // points at the current buffers and its duplicate-row count starts again from zero.
  output.rows.block = ImageBlock(std::span<std::uint8_t>(output.command, output.commandSize));
  output.rows.scratch = std::span<std::uint8_t>(output.tiffScratch, output.tiffScratchSize);
  output.rows.pendingDuplicates = 0;
  return true;
}

bool AllocateRasterBuffers(PDEV& pdev) {
  const SIZEL sheet = RasterSheetSize(pdev);
  BANDSTATE& bands = pdev.document.bands;
  // One bit per pixel, rounded up to whole bytes: a sheet 4961 pixels wide needs (4961 + 7) / 8 =
  // 621 bytes per plane row.
  const DWORD planeBytes = (static_cast<DWORD>(sheet.cx) + 7) / 8;
  if (bands.planes[0][0] == nullptr) bands.planeBytes = planeBytes;
  for (auto& plane : bands.planes)
    for (BYTE*& row : plane)
      if (!AllocateOnce(row, bands.planeBytes)) return false;
  // The buffer is at least kRasterCommandBufferSize, and larger when a block of planeBytes-wide
  // rows needs more room.
  const DWORD size = static_cast<DWORD>(std::max<size_t>(kRasterCommandBufferSize, BlockCapacityFor(bands.planeBytes)));
  return AllocateCommandBuffer(pdev.output, size, bands.planeBytes);
}

bool AllocateVectorBuffers(PDEV& pdev) {
  OUTPUTSTATE& output = pdev.output;
  const SIZEL page = pdev.geometry.logicalPage;
  // Three bytes per pixel of the longer page side; each vector line buffer gets one byte more than
  // this.
  if (output.vectorScratch == nullptr) output.vectorLineSize = 3 * static_cast<DWORD>(std::max(page.cx, page.cy));
  const DWORD lineSize = output.vectorLineSize;
  return AllocateOnce(output.vectorLines[0], lineSize + 1) && AllocateOnce(output.vectorLines[1], lineSize + 1) &&
         AllocateOnce(output.vectorScratch, lineSize) &&
         AllocateCommandBuffer(output, lineSize + static_cast<DWORD>(kBlockFlushThreshold), lineSize);
}

}  // namespace

SIZEL RasterSheetSize(const PDEV& pdev) {
  const PAGEGEOMETRY& geometry = pdev.geometry;
  const bool wholeSheet = geometry.nupColumns * geometry.nupRows > 1 || pdev.devmode.dwFinishingMode == kPosterLayout;
  return wholeSheet ? geometry.sheet : geometry.logicalPage;
}

BOOL AllocateDocumentBuffers(PDEV& pdev) {
  OUTPUTSTATE& output = pdev.output;
  if (pdev.geometry.logicalPage.cx <= 0 || pdev.geometry.logicalPage.cy <= 0) return FALSE;
  // Three bytes per pixel, rounded up to a multiple of 8: a page 2550 pixels wide gives 7650
  // bytes, rounded to 7656.
  if (output.lines[0] == nullptr) output.lineSize = RoundUpTo8(3 * static_cast<DWORD>(pdev.geometry.logicalPage.cx));
  const bool allocated = AllocateOnce(output.buffer, kOutputBufferSize) && AllocateOnce(output.lines[0], output.lineSize) &&
                         AllocateOnce(output.lines[1], output.lineSize) &&
                         (IsRasterPipeline(pdev) ? AllocateRasterBuffers(pdev) : AllocateVectorBuffers(pdev));
  if (!allocated) FreeDocumentBuffers(pdev);
  return allocated;
}

void FreeDocumentBuffers(PDEV& pdev) {
  OUTPUTSTATE& output = pdev.output;
  // The job header passed through these two, a held job's PIN with it.
  if (output.buffer != nullptr) WipeBytes(output.buffer, kOutputBufferSize);
  if (output.command != nullptr) WipeBytes(output.command, output.commandSize);
  for (BYTE** slot : {&output.buffer, &output.command, &output.lines[0], &output.lines[1], &output.vectorLines[0],
                      &output.vectorLines[1], &output.vectorScratch, &output.tiffScratch})
    Release(*slot);
  output.filled = 0;
  output.switchEnd = 0;
  output.rows = RowWriterState{};
  for (auto& plane : pdev.document.bands.planes)
    for (BYTE*& row : plane) Release(row);
}
