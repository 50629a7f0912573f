// The row writer: the method each row gets, duplicate runs, when blocks are sent and how
// they are framed, output failures, and random images through the decoder.
#include <gtest/gtest.h>

#include <random>

#include "encoder_cases.h"
#include "raster/delta_row_encoder.h"
#include "row_writer_fixture.h"

namespace {

using namespace gdiumtest;

// Wraps records in one transfer, with the record byte count in decimal, e.g. 6 bytes become
// ESC*b6W followed by them.
Bytes Transfer(const Bytes& records) {
  return Cat({Text("\x1B*b" + std::to_string(records.size()) + "W"), records});
}
// Uniformly random bytes seldom form runs, so such rows usually end up as unencoded records.
Bytes Noise(std::mt19937& rng, std::size_t length) {
  Bytes row(length);
  for (auto& b : row) b = static_cast<std::uint8_t>(rng());
  return row;
}

// The smallest result wins. On a tie, TIFF is preferred over delta row. A method is taken only if
// it is strictly shorter than the row, so 10 against a 10-byte row gives unencoded. Zero-length
// results are valid and still chosen.
TEST(RowMethod, ChoiceTable) {
  // An empty optional stands for an encoder that failed or did not fit.
  constexpr std::optional<std::size_t> kFailed;
  const struct {
    std::size_t length;
    std::optional<std::size_t> tiff, delta;
    RecordCommand method;
  } cases[] = {
      {10, kFailed, kFailed, RecordCommand::Unencoded},
      {10, 4, kFailed, RecordCommand::Tiff},
      {10, kFailed, 4, RecordCommand::DeltaRow},
      {10, 4, 4, RecordCommand::Tiff},  // a tie favours TIFF
      {10, 3, 4, RecordCommand::Tiff},
      {10, 4, 3, RecordCommand::DeltaRow},
      {10, 9, 8, RecordCommand::DeltaRow},
      {10, 10, 10, RecordCommand::Unencoded},  // a tie with the row favours unencoded
      {10, 10, kFailed, RecordCommand::Unencoded},
      {10, 0, 0, RecordCommand::Tiff},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ChooseRowMethod(cases[i].length, cases[i].tiff, cases[i].delta), cases[i].method) << "row " << i;
  }
}

TEST(RowMethod, RecordHeaderCountsAreBigEndian) {
  // Four poisoned bytes: the header writes three (command, then count high byte, low byte), and
  // the fourth staying CC shows nothing more was touched.
  Bytes header(4, kPoison);
  WriteRecordHeader(header, RecordCommand::DeltaRow, 0x1234);
  EXPECT_EQ(Hex(header), "03 12 34 CC");
}

// The cases show the rule. A block is sent first when count exceeds 15360, or when count plus a
// 3-byte record header plus the row plus 3 reserved bytes exceeds the limit. Example: 15359 + 3 +
// 17402 + 3 = 32767 still fits, while 15360 gives 32768 and flushes. The 3 reserved bytes leave
// room for one duplicate-rows record.
TEST(RowWriter, BlockFlushRule) {
  const struct {
    std::size_t count, rowLength, limit;
    bool flush;
  } cases[] = {
      {0, 100, BlockCapacityFor(100), false},
      {15360, 1021, BlockCapacityFor(1021), false},  // at the threshold a row still fits
      {15361, 0, kMaxBlockLength, true},             // past it, even an empty row waits
      {15359, 17402, kMaxBlockLength, false},        // record and reserve reach 32767 exactly
      {15360, 17402, kMaxBlockLength, true},         // one byte more than a transfer holds
      {0, 32761, kMaxBlockLength, false},
      {0, 32762, kMaxBlockLength, true},
      {100, 1000, 1106, false},
      {101, 1000, 1106, true},                       // the buffer is the smaller limit
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(BlockMustFlush(cases[i].count, cases[i].rowLength, cases[i].limit), cases[i].flush) << "row " << i;
  }
}

// Rows written as one image, and the one transfer that results.
struct RecordCase {
  const char* what;
  std::vector<Bytes> rows;
  bool pixelRuns;
  int bitsPerPixel;
  Bytes records;
};

TEST(RowWriter, RecordsOfSmallImages) {
  const Bytes pixels = Cat({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
  // A 16-byte zero row with 7 7 at offsets 3 and 4; b differs from it only at offset 4.
  const Bytes a = Place(16, 3, {7, 7});
  const Bytes b = Place(16, 3, {7, 8});
  // Worked records: 03 00 03 is a delta row record of 3 bytes, where 0x23 means 2 changed bytes at
  // offset 3. 05 00 02 repeats the seed twice. F1 in TIFF is a run of 257 − 241 = 16 bytes, and F9
  // with pixel runs is 8 repeats of the 3-byte pixel. Empty rows still get unencoded records of
  // count 0. At 8 bits, or without the flag, 1 2 3 1 2 3 has no equal neighbours and goes out
  // unencoded.
  const RecordCase cases[] = {
      {"delta row", {a}, false, 8, {0x03, 0x00, 0x03, 0x23, 0x07, 0x07}},
      {"duplicates, then the next row", {a, a, a, b}, false, 8,
       {0x03, 0x00, 0x03, 0x23, 0x07, 0x07, 0x05, 0x00, 0x02, 0x03, 0x00, 0x02, 0x04, 0x08}},
      {"duplicates at the end", {a, a}, false, 8, {0x03, 0x00, 0x03, 0x23, 0x07, 0x07, 0x05, 0x00, 0x01}},
      {"a zero first row repeats the zero seed", {Bytes(16, 0), a}, false, 8,
       {0x05, 0x00, 0x01, 0x03, 0x00, 0x03, 0x23, 0x07, 0x07}},
      {"TIFF", {Bytes(16, 0xAA)}, false, 8, {0x02, 0x00, 0x02, 0xF1, 0xAA}},
      {"unencoded", {Ramp(10, 1)}, false, 8, Cat({{0x00, 0x00, 0x0A}, Ramp(10, 1)})},
      {"empty rows", {{}, {}}, false, 8, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"pixel runs at 24 bits", {pixels}, true, 24, {0x02, 0x00, 0x04, 0xF9, 1, 2, 3}},
      {"pixel runs at 16 bits", {pixels}, true, 16, {0x02, 0x00, 0x04, 0xF9, 1, 2, 3}},
      {"byte runs at 8 bits", {pixels}, true, 8, Cat({{0x00, 0x00, 0x18}, pixels})},
      {"byte runs without the flag", {pixels}, false, 24, Cat({{0x00, 0x00, 0x18}, pixels})},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const RecordCase& c = cases[i];
    // The fixture's row length comes from the first row, so all rows in a case must share it.
    RowWriterFixture writer(c.rows[0].size(), c.pixelRuns);
    for (const Bytes& row : c.rows) ASSERT_TRUE(writer.Write(row, c.bitsPerPixel)) << "row " << i;
    ASSERT_TRUE(writer.End()) << "row " << i;
    EXPECT_EQ(Hex(writer.sink.stream), Hex(Transfer(c.records))) << "row " << i << " (" << c.what << ")";
  }
}

// With nothing pending there is no duplicate record to flush, yet an empty block still sends
// ESC*b0W after one PCL mode switch.
TEST(RowWriter, EmptyBlockStillSendsItsTransfer) {
  RowWriterFixture writer(16);
  EXPECT_FALSE(FlushDuplicateRows(writer.state));
  ASSERT_TRUE(FlushImageBlock(writer.state, writer.sink));
  EXPECT_EQ(writer.sink.stream, Text("\x1B*b0W"));
  EXPECT_EQ(writer.sink.pclModeSwitches, 1);
}

// 2 × 65535 + 3 duplicates of a exceed the 16-bit count. They split into FFFF, FFFF and 0003
// records before b is delta-encoded against a.
TEST(RowWriter, DuplicateRunsSplitAtTheCountLimit) {
  const Bytes a = Place(16, 3, {7, 7});
  const Bytes b = Place(16, 3, {7, 8});
  RowWriterFixture writer(16);
  std::vector<Bytes> rows{a};
  ASSERT_TRUE(writer.Write(a));
  for (int i = 0; i < 2 * 65535 + 3; ++i) {
    ASSERT_TRUE(writer.Write(a)) << "row " << i;
    rows.push_back(a);
  }
  ASSERT_TRUE(writer.Write(b));
  rows.push_back(b);
  ASSERT_TRUE(writer.End());
  EXPECT_EQ(Hex(writer.sink.stream),
            Hex(Transfer({0x03, 0x00, 0x03, 0x23, 0x07, 0x07, 0x05, 0xFF, 0xFF, 0x05, 0xFF, 0xFF, 0x05, 0x00, 0x03,
                          0x03, 0x00, 0x02, 0x04, 0x08})));
  ExpectRowsDecode(writer.sink, rows, 16);
}

TEST(RowWriter, DuplicateRunInAFullBlockContinuesInTheNext) {
  // 121 records of 128 bytes fill the block to 3 bytes below its buffer: room for one
  // duplicate record only, so the row after a full count opens a new block.
  std::mt19937 rng(5);
  // Each noise row becomes an unencoded record of 3 + 125 = 128 bytes.
  constexpr std::size_t kLength = 125;
  RowWriterFixture writer(kLength);
  std::vector<Bytes> rows;
  for (int i = 0; i < 121; ++i) {
    rows.push_back(Noise(rng, kLength));
    ASSERT_TRUE(writer.Write(rows.back())) << "row " << i;
  }
  ASSERT_EQ(writer.state.block.Count(), 121u * 128u);
  ASSERT_EQ(writer.state.block.Room(), 3u);
  // 65535 duplicates fill the single 3-byte record the block has room for. The 65536th starts a
  // new block, where the cleared seed makes it a full 128-byte record again.
  for (int i = 0; i < 65536; ++i) {
    ASSERT_TRUE(writer.Write(rows[120])) << "row " << i;
    rows.push_back(rows[120]);
  }
  ASSERT_TRUE(writer.End());
  const RasterImage image = DecodeTransfers(writer.sink.stream, kLength, PackBitsUnit::Byte);
  EXPECT_EQ(image.blockLengths, (std::vector<std::size_t>{121 * 128 + 3, 128}));
  ExpectRowsDecode(writer.sink, rows, kLength);
}

TEST(RowWriter, BlockSentPastTheThresholdAndTheSeedCleared) {
  // Sixteen unencoded records of 1024 bytes pass 15360; the next row opens a new block and
  // is encoded against a cleared seed, though it differs from its predecessor by one byte.
  std::mt19937 rng(9);
  constexpr std::size_t kLength = 1021;
  RowWriterFixture writer(kLength);
  std::vector<Bytes> rows;
  // 16 unencoded records of 3 + 1021 = 1024 bytes make 16384, past the 15360 threshold, but the
  // block is sent only when the next row arrives.
  for (int i = 0; i < 16; ++i) {
    rows.push_back(Noise(rng, kLength));
    ASSERT_TRUE(writer.Write(rows.back())) << "row " << i;
  }
  EXPECT_TRUE(writer.sink.stream.empty());
  Bytes next = rows.back();
  next[5] ^= 0xFF;
  rows.push_back(next);
  // Kept so the buffer that was the seed before the write can be checked after the flush.
  const Bytes* seed = &writer.Seed();
  ASSERT_TRUE(writer.Write(next));
  // The flush zeroes that old seed, so the next row is encoded against zeros rather than against
  // its near-identical predecessor.
  EXPECT_EQ(*seed, Bytes(kLength, 0));
  EXPECT_EQ(writer.sink.stream.size(), std::string_view("\x1B*b16384W").size() + 16384);
  // After the write, the writer's seed is the row just written.
  EXPECT_EQ(writer.Seed(), next);  // the next row is compared with this one
  ASSERT_TRUE(writer.End());
  ExpectRowsDecode(writer.sink, rows, kLength);
}

// Two 20000-byte rows cannot share a 32767-byte transfer, so each goes out alone. The decoder
// rejects any transfer length over 32767.
TEST(RowWriter, LongRowsNeverMakeATransferLongerThan32767) {
  std::mt19937 rng(3);
  constexpr std::size_t kLength = 20000;
  RowWriterFixture writer(kLength);
  std::vector<Bytes> rows;
  for (int i = 0; i < 12; ++i) {
    rows.push_back(i % 3 == 0 ? Noise(rng, kLength) : RandomRow(rng, kLength));
    ASSERT_TRUE(writer.Write(rows.back())) << "row " << i;
  }
  ASSERT_TRUE(writer.End());
  ExpectRowsDecode(writer.sink, rows, kLength);
}

TEST(RowWriter, RowsThatCannotBeWritten) {
  // kMaxBlockLength − 6 is the longest row a block can take: 3 header bytes plus 3 reserved bytes
  // fill the rest.
  RowWriterFixture writer(kMaxBlockLength - 6);
  const Bytes longest(kMaxBlockLength - 6, 0x11);
  const Bytes tooLong(kMaxBlockLength - 5, 0x11);
  Bytes seed(tooLong.size(), 0);
  // Rejections: one byte over the longest row, and a seed shorter than the row. Neither leaves
  // anything in the block.
  EXPECT_FALSE(WriteImageRow(writer.state, writer.sink, tooLong, seed, 8));
  EXPECT_FALSE(WriteImageRow(writer.state, writer.sink, longest, std::span(seed).first(10), 8));
  EXPECT_EQ(writer.state.block.Count(), 0u);
  EXPECT_TRUE(WriteImageRow(writer.state, writer.sink, longest, seed, 8));
}

TEST(RowWriter, OutputFailureEndsTheImage) {
  std::mt19937 rng(11);
  constexpr std::size_t kLength = 1021;
  RowWriterFixture writer(kLength);
  // The sink accepts one more write and fails every later one.
  writer.sink.writesLeft = 1;  // the mode switch succeeds, the transfer escape fails
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(writer.Write(Noise(rng, kLength))) << "row " << i;
  // The 17th row triggers the flush. Its failure makes Write return false, empties the block and
  // leaves the stream empty.
  EXPECT_FALSE(writer.Write(Noise(rng, kLength)));
  EXPECT_EQ(writer.state.block.Count(), 0u);
  EXPECT_TRUE(writer.sink.stream.empty());
  // After the failure a new block opens, so this row is accepted. Sending it fails again, and the
  // block is still emptied.
  ASSERT_TRUE(writer.Write(Noise(rng, kLength)));
  EXPECT_FALSE(FlushImageBlock(writer.state, writer.sink));
  EXPECT_EQ(writer.state.block.Count(), 0u);
}

TEST(RowWriter, RandomImagesDecodeToTheirRows) {
  std::mt19937 rng(2024);
  const struct {
    std::size_t length;
    bool pixelRuns;
    int bitsPerPixel;
  } images[] = {{1, false, 1}, {2, false, 8}, {3, true, 24}, {7, false, 8}, {96, true, 24},
                {620, false, 1}, {1021, false, 8}, {4998, true, 24}, {5000, false, 8}};
  for (std::size_t i = 0; i < std::size(images); ++i) {
    const auto& image = images[i];
    // With pixel runs, runs are built and decoded in 3-byte units.
    const std::size_t unit = image.pixelRuns ? 3 : 1;
    RowWriterFixture writer(image.length, image.pixelRuns);
    std::vector<Bytes> rows;
    Bytes previous(image.length, 0);
    for (int r = 0; r < 300; ++r) {
      Bytes row;
      // Row kinds, each drawn with even odds: noise, runs, an exact repeat, all zeros, or the
      // previous row with up to five random bytes replaced. Zero replacements is also an exact
      // repeat.
      switch (rng() % 6) {
        case 0: row = Noise(rng, image.length); break;
        case 1: row = RandomRow(rng, image.length, unit); break;
        case 2: row = previous; break;
        case 3: row = Bytes(image.length, 0); break;
        default:
          row = previous;
          for (std::size_t k = rng() % 6; k > 0; --k) row[rng() % image.length] = static_cast<std::uint8_t>(rng());
          break;
      }
      ASSERT_TRUE(writer.Write(row, image.bitsPerPixel)) << "image " << i << ", row " << r;
      rows.push_back(row);
      previous = row;
    }
    ASSERT_TRUE(writer.End());
    SCOPED_TRACE("image " + std::to_string(i));
    const PackBitsUnit decodeUnit = image.pixelRuns ? PackBitsUnit::Pixel : PackBitsUnit::Byte;
    ExpectRowsDecode(writer.sink, rows, image.length, decodeUnit);

    // Each record carries the method the choice rule gives for the row and its seed on
    // the printer (the previous row of the block, zeros at a block's start).
    const RasterImage decoded = DecodeTransfers(writer.sink.stream, image.length, decodeUnit);
    const TiffUnit tiffUnit = image.pixelRuns && image.bitsPerPixel >= 16 ? TiffUnit::Pixel : TiffUnit::Byte;
    // Scratch output for re-encoding; sixteen bytes over the row length give the encoders room to
    // produce results no shorter than the row.
    Bytes out(image.length + 16);
    for (std::size_t r = 0; r < decoded.rows.size(); ++r) {
      const RasterRow& row = decoded.rows[r];
      // Duplicate records carry no method to check; the rows they add still hold the seed, so
      // later seeds stay right.
      if (row.command == static_cast<std::uint8_t>(RecordCommand::DuplicateRows)) continue;
      const bool opensBlock = r == 0 || decoded.rows[r - 1].block != row.block;
      const Bytes seed = opensBlock ? Bytes(image.length, 0) : decoded.rows[r - 1].bytes;
      const auto tiff = CompressTiff(row.bytes, out, tiffUnit);
      const auto delta = CompressDeltaRow(row.bytes, seed, out);
      ASSERT_EQ(row.command, static_cast<std::uint8_t>(ChooseRowMethod(image.length, tiff, delta))) << "row " << r;
    }
  }
}

}  // namespace
