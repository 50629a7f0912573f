// The row writer on one band of rows: photographic 24-bit rows of an A4 page at 600 dpi,
// text-like and blank 1-bit planes of the same width. Each is measured against the
// simplest correct writer in the same run: every row copied unencoded into its record.
// Throughput is in bytes of row input; `out` is the bytes each sends per band. Aim:
// hundreds of MB/s on photographic rows, far more on blank ones, no allocation per row.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "raster/row_writer.h"
#include "raster/tiff_encoder.h"

namespace {

constexpr std::size_t kPageWidth = 4960;  // 210 mm at 600 dpi
constexpr std::size_t kBandRows = 64;

using Row = std::vector<std::uint8_t>;
using Band = std::vector<Row>;

Band PhotoBand() {
  std::mt19937 rng(1);
  Band band(kBandRows, Row(kPageWidth * 3));
  for (std::size_t y = 0; y < kBandRows; ++y) {
    for (std::size_t x = 0; x < kPageWidth * 3; ++x) {
      const double shade = 128 + 100 * std::sin(static_cast<double>(x) / 97.0 + static_cast<double>(y) / 13.0);
      band[y][x] = static_cast<std::uint8_t>(shade + static_cast<double>(rng() % 9));
    }
  }
  return band;
}

// Lines of "glyphs": short black runs on white, most rows repeating their neighbour.
Band TextBand() {
  std::mt19937 rng(2);
  Band band(kBandRows, Row(kPageWidth / 8, 0));
  for (std::size_t y = 0; y < kBandRows; ++y) {
    if (y % 16 >= 12) continue;  // line spacing
    if (y % 3 != 0 && y > 0) {
      band[y] = band[y - 1];
      continue;
    }
    for (std::size_t x = 0; x < band[y].size(); ++x) {
      if (rng() % 4 == 0) band[y][x] = static_cast<std::uint8_t>(rng());
    }
  }
  return band;
}

Band BlankBand() { return Band(kBandRows, Row(kPageWidth / 8, 0)); }

class CountingSink final : public RasterSink {
 public:
  std::size_t bytes = 0;
  bool EnterPclMode() override { return true; }
  bool WritePclCommand(std::string_view prefix, char, std::int32_t, bool) override {
    bytes += prefix.size() + 6;
    return true;
  }
  bool WriteOutput(std::span<const std::uint8_t> data) override {
    bytes += data.size();
    benchmark::DoNotOptimize(data.data());
    return true;
  }
};

// The writer's buffers, allocated once as the PDEV allocates them.
struct Buffers {
  explicit Buffers(std::size_t rowLength)
      : command(BlockCapacityFor(rowLength)), scratch(TiffBound(rowLength)), rows{Row(rowLength), Row(rowLength)} {}
  Row command;
  Row scratch;
  Row rows[2];
};

void RunWriter(benchmark::State& state, const Band& band, int bitsPerPixel) {
  const std::size_t length = band[0].size();
  Buffers buffers(length);
  CountingSink sink;
  for (auto _ : state) {
    RowWriterState writer{ImageBlock(buffers.command), buffers.scratch, 0, true};
    std::memset(buffers.rows[1].data(), 0, length);
    sink.bytes = 0;
    for (std::size_t y = 0; y < band.size(); ++y) {
      // The caller prepares each row in the buffer of its parity; the other is the seed.
      Row& row = buffers.rows[y % 2];
      std::memcpy(row.data(), band[y].data(), length);
      WriteImageRow(writer, sink, row, buffers.rows[(y + 1) % 2], bitsPerPixel);
    }
    FlushDuplicateRows(writer);
    FlushImageBlock(writer, sink);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * band.size() * length));
  state.counters["out"] = static_cast<double>(sink.bytes);
}

void RunUnencoded(benchmark::State& state, const Band& band) {
  const std::size_t length = band[0].size();
  Buffers buffers(length);
  CountingSink sink;
  for (auto _ : state) {
    RowWriterState writer{ImageBlock(buffers.command), buffers.scratch, 0, false};
    sink.bytes = 0;
    for (const Row& row : band) {
      if (writer.block.Count() + kRecordHeaderSize + length > writer.block.Limit()) FlushImageBlock(writer, sink);
      WriteRecordHeader(writer.block.Free(), RecordCommand::Unencoded, static_cast<std::uint16_t>(length));
      std::memcpy(writer.block.WritePosition() + kRecordHeaderSize, row.data(), length);
      writer.block.Commit(kRecordHeaderSize + length);
    }
    FlushImageBlock(writer, sink);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * band.size() * length));
  state.counters["out"] = static_cast<double>(sink.bytes);
}

void BM_RowWriterPhoto(benchmark::State& state) { RunWriter(state, PhotoBand(), 24); }
void BM_UnencodedPhoto(benchmark::State& state) { RunUnencoded(state, PhotoBand()); }
void BM_RowWriterText(benchmark::State& state) { RunWriter(state, TextBand(), 1); }
void BM_UnencodedText(benchmark::State& state) { RunUnencoded(state, TextBand()); }
void BM_RowWriterBlank(benchmark::State& state) { RunWriter(state, BlankBand(), 1); }
void BM_UnencodedBlank(benchmark::State& state) { RunUnencoded(state, BlankBand()); }

BENCHMARK(BM_RowWriterPhoto);
BENCHMARK(BM_UnencodedPhoto);
BENCHMARK(BM_RowWriterText);
BENCHMARK(BM_UnencodedText);
BENCHMARK(BM_RowWriterBlank);
BENCHMARK(BM_UnencodedBlank);

}  // namespace
