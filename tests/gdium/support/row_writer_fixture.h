// A row writer over its own command buffer and a recording sink, fed the way the rendering
// core feeds it: two row buffers alternate, the previous row serving as the seed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/item_lookup.h"
#include "decode/job_decoder.h"
#include "encoder_cases.h"
#include "raster/row_writer.h"
#include "raster/tiff_encoder.h"
#include "recording_sink.h"

namespace gdiumtest {

class RowWriterFixture {
 public:
  explicit RowWriterFixture(std::size_t rowLength, bool pixelRuns = false)
      : command_(BlockCapacityFor(rowLength), 0xCC), scratch_(TiffBound(rowLength), 0xCC),
        buffers_{Bytes(rowLength, 0), Bytes(rowLength, 0)} {
    state.block = ImageBlock(command_);
    state.scratch = scratch_;
    state.pixelRuns = pixelRuns;
  }

  // Writes the next row of the image; the row must have the image's row length.
  bool Write(const Bytes& row, int bitsPerPixel = 8) {
    Bytes& current = buffers_[parity_];
    current = row;
    parity_ ^= 1;
    return WriteImageRow(state, sink, current, buffers_[parity_], bitsPerPixel);
  }
  // The seed the next row will be compared with.
  const Bytes& Seed() const { return buffers_[parity_ ^ 1]; }

  // The end of an image: pending duplicates, then the last block.
  bool End() {
    FlushDuplicateRows(state);
    return FlushImageBlock(state, sink);
  }

  RowWriterState state;
  RecordingSink sink;

 private:
  Bytes command_;
  Bytes scratch_;
  Bytes buffers_[2];
  int parity_ = 0;
};

using zkdecode::RasterImage;
using zkdecode::RasterRow;

// Decodes a stream of bare transfers as the rows of one open image of one plane.
inline RasterImage DecodeTransfers(std::span<const std::uint8_t> stream, std::size_t rowLength, PackBitsUnit unit) {
  zkdecode::DecodeOptions options;
  options.openImage = zkdecode::OpenImage{rowLength, unit, 5};
  return zkdecode::CollectRaster(zkdecode::Decode(stream, options));
}

// Decodes what the writer sent and compares it with the rows it was given.
inline void ExpectRowsDecode(const RecordingSink& sink, const std::vector<Bytes>& rows, std::size_t rowLength,
                             PackBitsUnit unit = PackBitsUnit::Byte) {
  const RasterImage image = DecodeTransfers(sink.stream, rowLength, unit);
  ASSERT_EQ(image.error, "");
  ASSERT_EQ(image.rows.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RasterRow& got = image.rows[i];
    ASSERT_EQ(got.bytes, rows[i]) << "row " << i << " from block " << got.block << ", record " << got.record
                                  << " (command " << int{got.command} << ")";
  }
  for (std::size_t b = 0; b < image.blockLengths.size(); ++b) {
    EXPECT_LE(image.blockLengths[b], kMaxBlockLength) << "block " << b;
  }
  EXPECT_EQ(sink.pclModeSwitches, static_cast<int>(image.blockLengths.size()));
}

}  // namespace gdiumtest
