// The row codings on their own: PackBits on bytes and pixels, run-length pairs, delta row.
#include "decode/raster_codec.h"

#include <gtest/gtest.h>

namespace {

using namespace zkdecode;

// One PackBits call: rowLength std::nullopt means the width is unknown, so the row takes whatever
// length the data gives it; row is only compared when error is empty.
struct PackBitsCase {
  Bytes data;
  std::optional<std::size_t> rowLength;
  PackBitsUnit unit;
  Bytes row;  // expected, when no error
  std::string error;
};

// Control byte n from 0x00 to 0x7F copies the next n + 1 units, 0x81 to 0xFF repeats one unit 257
// - n times (0xFD gives four 0xAA, 0x81 gives 128 zeros), and 0x80 is rejected; a Pixel unit is
// three bytes, so 0xFE 1 2 3 gives 1 2 3 three times. Once the row is full, a trailing FF 00 is
// passed over, but in a row with room left it is a run of two zeros.
TEST(RasterCodec, PackBits) {
  const PackBitsCase cases[] = {
      {{0x02, 0x01, 0x02, 0x03}, 3, PackBitsUnit::Byte, {0x01, 0x02, 0x03}, ""},
      {{0xFD, 0xAA}, 4, PackBitsUnit::Byte, {0xAA, 0xAA, 0xAA, 0xAA}, ""},
      {{0x81, 0x00}, 128, PackBitsUnit::Byte, Bytes(128, 0), ""},
      {{0x00, 0x07, 0xFF, 0x00}, 1, PackBitsUnit::Byte, {0x07}, ""},  // end marker
      {{0xFE, 1, 2, 3, 0x00, 4, 5, 6, 0xFF, 0x00}, 12, PackBitsUnit::Pixel, {1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6}, ""},
      {{0x00, 0x07, 0xFF, 0x00}, 3, PackBitsUnit::Byte, {0x07, 0x00, 0x00}, ""},             // a run inside the row
      {{0x00, 0x07, 0xFF, 0x00}, std::nullopt, PackBitsUnit::Byte, {0x07, 0x00, 0x00}, ""},  // width unknown
      {{0x00, 0x07, 0xFF, 0x00}, 2, PackBitsUnit::Byte, {}, "offset 2: row longer than 2"},
      {{0x80, 0x00}, 1, PackBitsUnit::Byte, {}, "offset 0: control byte 80"},
      {{0x03, 0x01, 0x02}, 4, PackBitsUnit::Byte, {}, "offset 0: data runs past the end"},
      {{0xFE}, 3, PackBitsUnit::Byte, {}, "offset 0: data runs past the end"},
      {{0xFD, 0xAA}, 3, PackBitsUnit::Byte, {}, "offset 0: row longer than 3"},
      {{0xFE, 0xAA}, 4, PackBitsUnit::Byte, {}, "offset 0: row of 3 bytes, expected 4"},
      {{0xFF, 1, 2}, 6, PackBitsUnit::Pixel, {}, "offset 0: data runs past the end"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Prefilled with five 0xCC bytes, so a one-byte expectation shows that the decoder replaces
    // the row rather than appending to it or leaving stale bytes.
    Bytes row(5, 0xCC);
    const std::string error = Describe(DecodePackBits(cases[i].data, cases[i].rowLength, cases[i].unit, row));
    EXPECT_EQ(error, cases[i].error) << "row " << i;
    if (cases[i].error.empty()) {
      EXPECT_EQ(row, cases[i].row) << "row " << i;
    }
  }
}

// Each pair is a repeat count less one followed by the byte: 02 07 gives three 7s and FF 00 gives
// 256 zeros; a lone last byte, or a row that overshoots or falls short of rowLength, is an error.
TEST(RasterCodec, RunLength) {
  const struct {
    Bytes data;
    std::optional<std::size_t> rowLength;
    Bytes row;
    std::string error;
  } cases[] = {
      {{0x02, 0x07, 0x00, 0x01}, 4, {7, 7, 7, 1}, ""},
      {{0xFF, 0x00}, std::nullopt, Bytes(256, 0), ""},
      {{0x02, 0x07, 0x00}, 4, {}, "offset 2: run without its byte"},
      {{0x02, 0x07, 0x01, 0x01}, 4, {}, "offset 2: row longer than 4"},
      {{0x01, 0x07}, 4, {}, "offset 0: row of 2 bytes, expected 4"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Bytes row;
    EXPECT_EQ(Describe(DecodeRunLength(cases[i].data, cases[i].rowLength, row)), cases[i].error) << "row " << i;
    if (cases[i].error.empty()) {
      EXPECT_EQ(row, cases[i].row) << "row " << i;
    }
  }
}

TEST(RasterCodec, DeltaRow) {
  // Bits 7-5 of a command byte hold the count less one of the replaced bytes, and bits 4-0 hold
  // the offset from where the last group ended; an offset of 31 adds the following bytes for as
  // long as they are 255. So 1F 00 puts 0x11 at 31, and 1F E0 adds 31 + 224 = 255 past index 32,
  // landing at 287.
  Bytes far(600, 0);
  far[31] = 0x11;
  far[31 + 1 + 255] = 0x22;  // offset 255 after the first group: 1F E0
  Bytes farther(600, 0);
  farther[286] = 0x33;  // offset 286: 1F FF 00
  const struct {
    Bytes data;
    Bytes seed;
    bool grow;
    Bytes row;  // expected, when no error
    std::string error;
  } cases[] = {
      {{}, {1, 2, 3}, false, {1, 2, 3}, ""},
      {{0x23, 0x07, 0x07}, Bytes(16, 0), false, {0, 0, 0, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
      {{0xE0, 1, 2, 3, 4, 5, 6, 7, 8, 0x20, 9, 10}, Bytes(12, 0), false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}, ""},
      {{0x01, 0xAA, 0x00, 0xBB}, {1, 2, 3, 4}, false, {1, 0xAA, 0xBB, 4}, ""},  // offsets count from the group end
      {{0x1F, 0x00, 0x11, 0x1F, 0xE0, 0x22}, Bytes(600, 0), false, far, ""},
      {{0x1F, 0xFF, 0x00, 0x33}, Bytes(600, 0), false, farther, ""},
      {{0x22, 5, 6}, {1}, true, {1, 0, 5, 6}, ""},  // width unknown: the row grows
      {{0x1F, 0xFF}, Bytes(600, 0), false, {}, "offset 0: offset runs past the end"},
      {{0x40, 1, 2}, Bytes(8, 0), false, {}, "offset 0: changed bytes run past the end"},
      {{0x00, 1, 0x03, 1}, Bytes(3, 0), false, {}, "offset 2: group past the row end"},
  };
  // 0x23 is count 2 at offset 3 (bytes 3 and 4); 00 1 then 03 asks for byte 1 + 3 = 4 of a 3-byte
  // row, hence the error; with grow set, seed {1} is zero-padded out to index 3.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Bytes row = cases[i].seed;
    EXPECT_EQ(Describe(ApplyDeltaRow(cases[i].data, row, cases[i].grow)), cases[i].error) << "row " << i;
    if (cases[i].error.empty()) {
      EXPECT_EQ(row, cases[i].row) << "row " << i;
    }
  }
}

}  // namespace
