// Delta row: hand-computed groups at the limits of offsets and counts, the failure rules,
// destinations too small, exact and large, and random rows through the decoder.
#include <gtest/gtest.h>

#include "encoder_cases.h"
#include "raster/delta_row_encoder.h"

namespace {

using namespace gdiumtest;

// One hand-computed case: the row to encode, the seed it is compared against, and the exact bytes
// expected back.
struct DeltaCase {
  const char* what;
  Bytes row;
  Bytes seed;
  std::optional<Bytes> encoded;  // nullopt: the encoder fails
};

// Each group starts with a byte whose top three bits hold the count minus one and whose low five
// bits hold the offset. An offset of 31 or more puts 31 there, followed by added bytes, where 255
// means another byte follows. For example, 0x1F 0xFF 0xFF 0xFF 0xE3 gives 31 + 3 * 255 + 227 =
// 1023, and 0xE3 also reads as count 8 at offset 3. Nine or more changed bytes split into groups
// of at most eight, each later group starting at offset 0.
const std::vector<DeltaCase>& Cases() {
  static const std::vector<DeltaCase> cases = {
      {"two bytes at 3", Place(16, 3, {7, 7}), Bytes(16, 0), Bytes{0x23, 7, 7}},
      {"byte 36 of 40", Place(40, 35, {9}), Bytes(40, 0), Bytes{0x1F, 0x04, 9}},
      {"ten bytes: a second group at offset 0", Place(16, 0, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA}),
       Bytes(16, 0), Bytes{0xE0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x20, 0x99, 0xAA}},
      {"offset 0", Place(400, 0, {1}), Bytes(400, 0), Bytes{0x00, 1}},
      {"offset 30", Place(400, 30, {1}), Bytes(400, 0), Bytes{0x1E, 1}},
      {"offset 31", Place(400, 31, {1}), Bytes(400, 0), Bytes{0x1F, 0x00, 1}},
      {"offset 32", Place(400, 32, {1}), Bytes(400, 0), Bytes{0x1F, 0x01, 1}},
      {"offset 254", Place(400, 254, {1}), Bytes(400, 0), Bytes{0x1F, 0xDF, 1}},
      {"offset 255", Place(400, 255, {1}), Bytes(400, 0), Bytes{0x1F, 0xE0, 1}},
      {"offset 285", Place(400, 285, {1}), Bytes(400, 0), Bytes{0x1F, 0xFE, 1}},
      {"offset 286", Place(400, 286, {1}), Bytes(400, 0), Bytes{0x1F, 0xFF, 0x00, 1}},
      {"offset 541", Place(600, 541, {1}), Bytes(600, 0), Bytes{0x1F, 0xFF, 0xFF, 0x00, 1}},
      {"count 1", Place(40, 3, Ramp(1, 1)), Bytes(40, 0), Cat({{0x03}, Ramp(1, 1)})},
      {"count 2", Place(40, 3, Ramp(2, 1)), Bytes(40, 0), Cat({{0x23}, Ramp(2, 1)})},
      {"count 3", Place(40, 3, Ramp(3, 1)), Bytes(40, 0), Cat({{0x43}, Ramp(3, 1)})},
      {"count 4", Place(40, 3, Ramp(4, 1)), Bytes(40, 0), Cat({{0x63}, Ramp(4, 1)})},
      {"count 5", Place(40, 3, Ramp(5, 1)), Bytes(40, 0), Cat({{0x83}, Ramp(5, 1)})},
      {"count 6", Place(40, 3, Ramp(6, 1)), Bytes(40, 0), Cat({{0xA3}, Ramp(6, 1)})},
      {"count 7", Place(40, 3, Ramp(7, 1)), Bytes(40, 0), Cat({{0xC3}, Ramp(7, 1)})},
      {"count 8", Place(40, 3, Ramp(8, 1)), Bytes(40, 0), Cat({{0xE3}, Ramp(8, 1)})},
      {"count 9", Place(40, 3, Ramp(9, 1)), Bytes(40, 0), Cat({{0xE3}, Ramp(8, 1), {0x00, 9}})},
      {"count 17", Place(40, 3, Ramp(17, 1)), Bytes(40, 0),
       Cat({{0xE3}, Ramp(8, 1), {0xE0}, Ramp(8, 9), {0x00, 17}})},
      {"offsets count from the group end", {1, 0xAA, 3, 0xBB, 5, 6}, {1, 2, 3, 4, 5, 6}, Bytes{0x01, 0xAA, 0x01, 0xBB}},
      {"only the seed's changes matter", {9, 9, 9, 9}, {9, 9, 9, 9}, Bytes{}},
      {"empty row", {}, {}, Bytes{}},
      {"row end changed at offset 1023", Place(1024, 1023, {1}), Bytes(1024, 0), Bytes{0x1F, 0xFF, 0xFF, 0xFF, 0xE3, 1}},
      {"row end changed at offset 1024", Place(1025, 1024, {1}), Bytes(1025, 0), std::nullopt},
      {"offset 1024 before the row end", Place(1100, 1024, {1}), Bytes(1100, 0), Bytes{0x1F, 0xFF, 0xFF, 0xFF, 0xE4, 1}},
      {"a far group, then the last", Cat({Bytes(1024, 0), {1}, Bytes(5, 0), {2}, Bytes(69, 0)}), Bytes(1100, 0),
       Bytes{0x1F, 0xFF, 0xFF, 0xFF, 0xE4, 1, 0x05, 2}},
      {"two bytes shorter than the row", {1, 0, 0, 0}, {0, 0, 0, 0}, Bytes{0x00, 1}},
      {"one byte shorter is too long", {1, 0, 0}, {0, 0, 0}, std::nullopt},
      {"every byte changed", {1, 2, 3, 4}, {0, 0, 0, 0}, std::nullopt},
      {"a row of one byte", {1}, {0}, std::nullopt},
  };
  // The table is built once on first use and shared by all three tests.
  return cases;
}

TEST(DeltaRowEncoder, HandComputedResults) {
  const std::vector<DeltaCase>& cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const DeltaCase& c = cases[i];
    // Each case is encoded into room for the largest output DeltaRowBound allows for that row
    // length. The result must match in bytes and in success or failure.
    const Encoded result = EncodeInto([&](std::span<std::uint8_t> out) { return CompressDeltaRow(c.row, c.seed, out); },
                                      DeltaRowBound(c.row.size()));
    EXPECT_FALSE(result.wroteOutside) << "row " << i << " (" << c.what << ")";
    ASSERT_EQ(result.length.has_value(), c.encoded.has_value()) << "row " << i << " (" << c.what << ")";
    if (c.encoded) {
      EXPECT_EQ(Hex(result.bytes), Hex(*c.encoded)) << "row " << i << " (" << c.what << ")";
    }
  }
}

TEST(DeltaRowEncoder, DestinationTooSmallExactAndLarge) {
  const std::vector<DeltaCase>& cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const DeltaCase& c = cases[i];
    // Failing cases and empty outputs are skipped. For an empty output, exact - 1 would wrap
    // around in size_t.
    if (!c.encoded || c.encoded->empty()) continue;
    const auto encode = [&](std::span<std::uint8_t> out) { return CompressDeltaRow(c.row, c.seed, out); };
    const std::size_t exact = c.encoded->size();
    // One byte less than the known encoding must make the encoder fail without writing past the
    // room it was given.
    const Encoded small = EncodeInto(encode, exact - 1);
    EXPECT_FALSE(small.length.has_value()) << "row " << i;
    EXPECT_FALSE(small.wroteOutside) << "row " << i;
    // With exactly enough room, or with 64 spare bytes, the output must be identical.
    for (const std::size_t capacity : {exact, exact + 64}) {
      const Encoded fits = EncodeInto(encode, capacity);
      EXPECT_EQ(fits.bytes, *c.encoded) << "row " << i << ", capacity " << capacity;
      EXPECT_FALSE(fits.wroteOutside) << "row " << i << ", capacity " << capacity;
    }
  }
}

TEST(DeltaRowEncoder, RandomRowsDecodeToThemselves) {
  // A fixed seed makes every run produce the same 2000 rows.
  std::mt19937 rng(7);
  int encoded = 0;
  for (int i = 0; i < 2000; ++i) {
    // Lengths run from 2 to 1501, so length - 2 on the check after encoding never wraps.
    const std::size_t length = 2 + rng() % 1500;
    const Bytes seed = RandomRow(rng, length);
    Bytes row = seed;
    // A few changed stretches, near each other or far apart.
    for (std::size_t changes = rng() % 12; changes > 0; --changes) {
      const std::size_t at = rng() % length;
      // The stretch is clamped to the end of the row. A stretch may also overlap an earlier one or
      // rewrite a byte to its old value.
      const std::size_t count = std::min<std::size_t>(1 + rng() % 20, length - at);
      for (std::size_t k = 0; k < count; ++k) row[at + k] = static_cast<std::uint8_t>(rng());
    }
    const Encoded result =
        EncodeInto([&](std::span<std::uint8_t> out) { return CompressDeltaRow(row, seed, out); }, DeltaRowBound(length));
    ASSERT_FALSE(result.wroteOutside) << "row " << i;
    // Rows the encoder refuses are not decoded. The final check still requires that more than half
    // of the 2000 rows encode.
    if (!result.length) continue;
    ++encoded;
    // A successful encoding is at least two bytes shorter than its row, matching the hand cases
    // where a 4-byte row takes 2 bytes and a 3-byte row fails.
    ASSERT_LE(*result.length, length - 2) << "row " << i;
    // The decoder starts from a copy of the seed and must rebuild the changed row exactly,
    // reporting nothing.
    Bytes decoded = seed;
    ASSERT_EQ(Describe(ApplyDeltaRow(result.bytes, decoded)), "") << "row " << i << ": " << Hex(result.bytes);
    ASSERT_EQ(decoded, row) << "row " << i;
  }
  EXPECT_GT(encoded, 1000);
}

}  // namespace
