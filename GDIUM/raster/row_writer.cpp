#include "raster/row_writer.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "raster/delta_row_encoder.h"
#include "raster/tiff_encoder.h"

namespace {

// A row record plus the duplicate record that may follow it before the next check.
constexpr std::size_t RowRecordWithReserve(std::size_t rowLength) { return rowLength + 2 * kRecordHeaderSize; }

// ESC*b<n>W: transfer n bytes of raster data.
constexpr char kTransferPrefix[] = "\x1B*b";
constexpr char kTransferLetter = 'w';

TiffUnit TiffUnitFor(int bitsPerPixel, bool pixelRuns) {
  return pixelRuns && bitsPerPixel >= 16 && bitsPerPixel <= 32 ? TiffUnit::Pixel : TiffUnit::Byte;
}

bool AppendDuplicateRecord(ImageBlock& block, std::uint32_t rows) {
  if (block.Room() < kRecordHeaderSize) return false;
  WriteRecordHeader(block.Free(), RecordCommand::DuplicateRows, static_cast<std::uint16_t>(rows));
  block.Commit(kRecordHeaderSize);
  return true;
}

// Encodes the row behind the block's write position, which has room for the whole record.
// Delta row goes straight into place; TIFF is tried in the scratch buffer and copied only
// when it wins.
void AppendRowRecord(RowWriterState& state, std::span<const std::uint8_t> row, std::span<const std::uint8_t> seed,
                     TiffUnit unit) {
  const std::span<std::uint8_t> record = state.block.Free();
  const std::span<std::uint8_t> data = record.subspan(kRecordHeaderSize, row.size());
  std::size_t length = 0;
  RecordCommand command = RecordCommand::Unencoded;
  if (!row.empty()) {
    const std::optional<std::size_t> delta = CompressDeltaRow(row, seed, data);
    // TIFF only wins at or below the delta length, so it may give up beyond it.
    const std::size_t tiffRoom = std::min(state.scratch.size(), delta.value_or(state.scratch.size()));
    const std::optional<std::size_t> tiff = CompressTiff(row, state.scratch.first(tiffRoom), unit);
    command = ChooseRowMethod(row.size(), tiff, delta);
    switch (command) {
      case RecordCommand::Tiff:
        length = *tiff;
        std::memcpy(data.data(), state.scratch.data(), length);
        break;
      case RecordCommand::DeltaRow:
        length = *delta;
        break;
      default:  // unencoded
        length = row.size();
        std::memcpy(data.data(), row.data(), length);
        break;
    }
  }
  WriteRecordHeader(record, command, static_cast<std::uint16_t>(length));
  state.block.Commit(kRecordHeaderSize + length);
}

}  // namespace

bool BlockMustFlush(std::size_t count, std::size_t rowLength, std::size_t limit) {
  return count > kBlockFlushThreshold || count + RowRecordWithReserve(rowLength) > limit;
}

bool WriteImageRow(RowWriterState& state, RasterSink& sink, std::span<const std::uint8_t> row,
                   std::span<std::uint8_t> seed, int bitsPerPixel) {
  if (seed.size() < row.size() || RowRecordWithReserve(row.size()) > state.block.Limit()) return false;

  if (!row.empty() && std::equal(row.begin(), row.end(), seed.begin())) {
    if (state.pendingDuplicates < kMaxRecordCount) {
      ++state.pendingDuplicates;
      return true;
    }
    // A full count goes out as its own record while the block keeps room for the next one;
    // otherwise this row opens a new block like any other.
    if (state.block.Room() >= 2 * kRecordHeaderSize) {
      FlushDuplicateRows(state);
      state.pendingDuplicates = 1;
      return true;
    }
  }

  // The pending duplicates repeat the seed of this block, so they go out before it is sent.
  FlushDuplicateRows(state);
  if (BlockMustFlush(state.block.Count(), row.size(), state.block.Limit())) {
    if (!FlushImageBlock(state, sink)) return false;
    std::fill(seed.begin(), seed.end(), std::uint8_t{0});
  }
  AppendRowRecord(state, row, seed.first(row.size()), TiffUnitFor(bitsPerPixel, state.pixelRuns));
  return true;
}

bool FlushDuplicateRows(RowWriterState& state) {
  if (state.pendingDuplicates == 0) return false;
  // Every row record leaves room for this record, so it always fits.
  if (!AppendDuplicateRecord(state.block, state.pendingDuplicates)) return false;
  state.pendingDuplicates = 0;
  return true;
}

bool FlushImageBlock(RowWriterState& state, RasterSink& sink) {
  const std::span<const std::uint8_t> records = state.block.Records();
  const bool sent = sink.EnterPclMode() &&
                    sink.WritePclCommand(kTransferPrefix, kTransferLetter, static_cast<std::int32_t>(records.size()), true) &&
                    sink.WriteOutput(records);
  state.block.Clear();
  return sent;
}
