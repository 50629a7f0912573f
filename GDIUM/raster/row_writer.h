// The row writer: each row of an image (or each colour plane of a band row) becomes one
// adaptive record, a run of rows equal to their seed becomes a duplicate record, and the
// records leave in transfer blocks ESC*b<n>W.
//
// Seed rows: the caller owns two row buffers per plane and alternates them, so that the
// previous row serves as the seed of the next. Whenever a block is sent in the middle of an
// image the printer starts the next block from a zero seed, so the writer clears the
// caller's seed before it encodes the row that opens the new block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "raster/image_block.h"

// The row writer's share of the PDEV.
struct RowWriterState {
  ImageBlock block;
  std::span<std::uint8_t> scratch;    // TIFF trials; TiffBound(longest row) bytes suffice
  std::uint32_t pendingDuplicates = 0;
  bool pixelRuns = false;             // "24-bit runs": TIFF counts 3-byte pixels for 16..32 bpp
};

// Whether a row of `rowLength` bytes must wait for a new block when the block holds
// `count` of its `limit` bytes: past the flush threshold, or no room for the row record
// plus the duplicate record that may follow it.
bool BlockMustFlush(std::size_t count, std::size_t rowLength, std::size_t limit);

// Appends the record of `row` (or counts it as a duplicate of `seed`). `seed` holds the
// previous row at its full size, at least row.size(). False when the block had to be sent
// and the output failed, or when the row can never fit a block or is longer than its seed.
bool WriteImageRow(RowWriterState& state, RasterSink& sink, std::span<const std::uint8_t> row,
                   std::span<std::uint8_t> seed, int bitsPerPixel);

// Writes the pending duplicate rows as one record 5; true when it wrote one.
bool FlushDuplicateRows(RowWriterState& state);

// Sends the block as ESC*b<n>W and its n bytes (ESC*b0W for an empty block) and empties it,
// also when the output fails; false on failure.
bool FlushImageBlock(RowWriterState& state, RasterSink& sink);
