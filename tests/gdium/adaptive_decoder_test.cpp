// The decoder the row writer's tests trust, checked first on byte vectors written by hand.
#include <gtest/gtest.h>

#include "encoder_cases.h"

namespace {

using namespace gdiumtest;

// When `error` is true, only a non-empty message is checked; `row` is compared only on success.
struct PackBitsCase {
  Bytes data;
  std::size_t rowLength;
  PackBitsUnit unit;
  Bytes row;         // expected, when no error
  bool error;
};

// As the cases show, a control byte of 0x00 to 0x7F copies n + 1 literal units, 0x81 to 0xFF
// repeats one unit 257 - n times, and 0x80 is rejected. So 0x02 copies 3 bytes, 0xFD gives 4
// copies and 0x81 gives 128. A unit is one byte, or a 3-byte pixel for Pixel. The row must be
// filled exactly; data left once it is full is ignored, as with the trailing FF 00.
TEST(AdaptiveDecoder, PackBits) {
  const PackBitsCase cases[] = {
      {{0x02, 0x01, 0x02, 0x03}, 3, PackBitsUnit::Byte, {0x01, 0x02, 0x03}, false},
      {{0xFD, 0xAA}, 4, PackBitsUnit::Byte, {0xAA, 0xAA, 0xAA, 0xAA}, false},
      {{0x81, 0x00}, 128, PackBitsUnit::Byte, Bytes(128, 0), false},
      {{0x00, 0x07, 0xFF, 0x00}, 1, PackBitsUnit::Byte, {0x07}, false},                  // end marker
      {{0xFE, 1, 2, 3, 0x00, 4, 5, 6, 0xFF, 0x00}, 12, PackBitsUnit::Pixel,
       {1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6}, false},
      {{0x00, 0x07, 0xFF, 0x00}, 3, PackBitsUnit::Byte, {0x07, 0x00, 0x00}, false},      // a run inside the row
      {{0x00, 0x07, 0xFF, 0x00}, 2, PackBitsUnit::Byte, {}, true},                       // the run overshoots
      {{0x80, 0x00}, 1, PackBitsUnit::Byte, {}, true},                                   // 80 is no control
      {{0x03, 0x01, 0x02}, 4, PackBitsUnit::Byte, {}, true},                             // literal cut short
      {{0xFE}, 3, PackBitsUnit::Byte, {}, true},                                         // run without its byte
      {{0xFD, 0xAA}, 3, PackBitsUnit::Byte, {}, true},                                   // too long
      {{0xFE, 0xAA}, 4, PackBitsUnit::Byte, {}, true},                                   // too short
      {{0xFF, 1, 2}, 6, PackBitsUnit::Pixel, {}, true},                                  // pixel cut short
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Bytes row;
    // Returns an empty string on success; otherwise a message, which the failure output prints.
    const std::string error = DecodePackBits(cases[i].data, cases[i].rowLength, cases[i].unit, row);
    EXPECT_EQ(!error.empty(), cases[i].error) << "row " << i << ": " << error;
    if (!cases[i].error) {
      EXPECT_EQ(row, cases[i].row) << "row " << i;
    }
  }
}

struct DeltaCase {
  Bytes data;
  Bytes seed;
  Bytes row;  // expected, when no error
  bool error;
};

TEST(AdaptiveDecoder, DeltaRow) {
  // 0x1F 0x00 reaches offset 31 + 0 = 31. That one-byte group ends at 32, and 0x1F 0xE0 then adds
  // 31 + 224 = 255, landing at 287.
  Bytes far(600, 0);
  far[31] = 0x11;
  far[31 + 1 + 255] = 0x22;  // offset 255 after the first group: 1F E0
  // An 0xFF extension byte adds 255 and asks for another one, so 0x1F 0xFF 0x00 gives 31 + 255 + 0
  // = 286.
  Bytes farther(600, 0);
  farther[286] = 0x33;       // offset 286: 1F FF 00
  // In each group's command byte, the top three bits hold the count minus one and the low five
  // bits the offset. 0x23 writes 2 bytes at offset 3, 0xE0 writes 8 at offset 0, and 0x40
  // announces 3 bytes. Empty data leaves the seed as it is.
  const DeltaCase cases[] = {
      {{}, {1, 2, 3}, {1, 2, 3}, false},
      {{0x23, 0x07, 0x07}, Bytes(16, 0), {0, 0, 0, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {{0xE0, 1, 2, 3, 4, 5, 6, 7, 8, 0x20, 9, 10}, Bytes(12, 0), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}, false},
      {{0x01, 0xAA, 0x00, 0xBB}, {1, 2, 3, 4}, {1, 0xAA, 0xBB, 4}, false},  // offsets count from the group end
      {{0x1F, 0x00, 0x11, 0x1F, 0xE0, 0x22}, Bytes(600, 0), far, false},
      {{0x1F, 0xFF, 0x00, 0x33}, Bytes(600, 0), farther, false},
      {{0x1F, 0xFF}, Bytes(600, 0), {}, true},                             // offset cut short
      {{0x40, 1, 2}, Bytes(8, 0), {}, true},                               // three bytes announced
      {{0x03, 1}, Bytes(3, 0), {}, true},                                  // past the row end
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Bytes row = cases[i].seed;
    // Edits the seed in place, so on success the row is the seed with each group written over it.
    const std::string error = ApplyDeltaRow(cases[i].data, row);
    EXPECT_EQ(!error.empty(), cases[i].error) << "row " << i << ": " << error;
    if (!cases[i].error) {
      EXPECT_EQ(row, cases[i].row) << "row " << i;
    }
  }
}

// Each record is a command byte and a big-endian 16-bit field. For commands 0, 3 and 2 the field
// is the length of the data that follows. For command 5 it is a count of seed repeats with no
// data, so 7 + 3 + 5 + 5 = 20 bytes fill the first block.
TEST(AdaptiveDecoder, TransfersAndRecords) {
  // Two blocks of 4-byte rows; the second starts again from a zero seed.
  const Bytes stream = Cat({Text("\x1B*b20W"),
                            {0x00, 0x00, 0x04, 1, 2, 3, 4,  // unencoded
                             0x05, 0x00, 0x02,              // the seed twice more
                             0x03, 0x00, 0x02, 0x02, 9,     // byte 2 changes
                             0x02, 0x00, 0x02, 0xFD, 7},    // TIFF: four 7s
                            Text("\x1B*b5W"),
                            {0x03, 0x00, 0x02, 0x01, 5}});  // delta against zeros
  const DecodedImage image = DecodeTransfers(stream, 4, PackBitsUnit::Byte);
  ASSERT_EQ(image.error, "");
  ASSERT_EQ(image.rows.size(), 6u);
  const Bytes expected[] = {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 9, 4}, {7, 7, 7, 7}, {0, 5, 0, 0}};
  // Each row records which record of its block produced it. Both repeated seeds come from record
  // 1, and the second block counts from 0 again.
  const std::size_t records[] = {0, 1, 1, 2, 3, 0};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(image.rows[i].bytes, expected[i]) << "row " << i;
    EXPECT_EQ(image.rows[i].record, records[i]) << "row " << i;
    EXPECT_EQ(image.rows[i].block, i < 5 ? 0u : 1u) << "row " << i;
  }
  EXPECT_EQ(image.blockLengths, (std::vector<std::size_t>{20, 5}));
}

TEST(AdaptiveDecoder, CountsAreBigEndian) {
  // The header 00 01 02 declares 0x0102 = 258 unencoded bytes, and the transfer length is 3 + 258
  // = 261.
  Bytes stream = Cat({Text("\x1B*b261W"), {0x00, 0x01, 0x02}, Bytes(258, 0xAB)});
  const DecodedImage image = DecodeTransfers(stream, 258, PackBitsUnit::Byte);
  ASSERT_EQ(image.error, "");
  ASSERT_EQ(image.rows.size(), 1u);
  EXPECT_EQ(image.rows[0].bytes, Bytes(258, 0xAB));

  stream = Cat({Text("\x1B*b3W"), {0x05, 0x01, 0x00}});
  // A repeat count of 0x0100 produces 256 zero rows of 2 bytes from the empty seed.
  EXPECT_EQ(DecodeTransfers(stream, 2, PackBitsUnit::Byte).rows.size(), 256u);
}

// Transfer errors name a byte offset in the stream. After "ESC*b" comes offset 3, and after
// "ESC*b4W" comes offset 5. Record errors name the record and its offset within its block.
TEST(AdaptiveDecoder, MalformedStreamsNameTheirPlace) {
  const struct {
    Bytes stream;
    std::string error;
  } cases[] = {
      {Text("\x1B*c3W"), "block 0, offset 0: expected ESC*b"},
      {Text("\x1B*bW"), "block 0, offset 3: transfer without a length"},
      {Text("\x1B*b3X"), "block 0, offset 4: expected W after the transfer length"},
      {Text("\x1B*b40000W"), "block 0, offset 3: transfer longer than 32767 bytes"},
      {Cat({Text("\x1B*b4W"), {0, 0, 1}}), "block 0, offset 5: transfer of 4 bytes is truncated"},
      {Cat({Text("\x1B*b2W"), {0, 0}}), "block 0, record 0 at 0: truncated header"},
      {Cat({Text("\x1B*b4W"), {0, 0, 2, 1}}), "block 0, record 0 at 0: data of 2 bytes runs past the block"},
      {Cat({Text("\x1B*b4W"), {1, 0, 1, 1}}), "block 0, record 0 at 0: unknown command 1"},
      {Cat({Text("\x1B*b3W"), {5, 0, 1}, Text("\x1B*b4W"), {0, 0, 1, 1}}),
       "block 1, record 0 at 0: unencoded row of 1 bytes"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(DecodeTransfers(cases[i].stream, 2, PackBitsUnit::Byte).error, cases[i].error) << "row " << i;
  }
}

}  // namespace
