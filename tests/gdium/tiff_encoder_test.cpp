// PackBits on bytes and on 3-byte pixels: hand-computed results at the limits of runs and
// literals, destinations too small, exact and large, and random rows through the decoder.
#include <gtest/gtest.h>

#include "encoder_cases.h"
#include "raster/tiff_encoder.h"

namespace {

using namespace gdiumtest;

// A byte row, the unit in which it is counted, and the exact bytes expected.
struct TiffCase {
  const char* what;
  Bytes row;
  TiffUnit unit;
  std::optional<Bytes> encoded;  // nullopt: the encoder fails
};

// Built once and shared by the tests below. In PackBits a control byte n from 0 to 127 copies n +
// 1 literal units, and a byte from 0x81 to 0xFF repeats the next unit 257 - n times. For example,
// 0xFD gives 4 copies and 0x81 gives 128, the longest run. For pixel rows a unit is 3 bytes, so
// 0xF9 repeats one pixel 8 times.
const std::vector<TiffCase>& Cases() {
  static const std::vector<TiffCase> cases = {
      {"runs and a literal", {5, 5, 5, 5, 1, 2, 3, 9, 9, 9, 9, 9, 7}, TiffUnit::Byte,
       Bytes{0xFD, 5, 0x02, 1, 2, 3, 0xFC, 9, 0x00, 7, 0xFF, 0x00}},
      {"a pair joins the open literal", {1, 2, 2, 3, 4, 4, 4, 4, 4, 4}, TiffUnit::Byte, Bytes{0x03, 1, 2, 2, 3, 0xFB, 4}},
      {"a pair without a literal is a run", {7, 7, 9, 9, 9, 9}, TiffUnit::Byte, Bytes{0xFF, 7, 0xFD, 9}},
      {"ten zeros", Repeat(10, 0), TiffUnit::Byte, Bytes{0xF7, 0x00}},
      {"run of 2 alone is not shorter", Repeat(2, 0xAA), TiffUnit::Byte, std::nullopt},
      {"run of 3: one byte shorter", Repeat(3, 0xAA), TiffUnit::Byte, Bytes{0xFE, 0xAA}},
      {"run of 128", Repeat(128, 0xAA), TiffUnit::Byte, Bytes{0x81, 0xAA}},
      {"run of 129", Repeat(129, 0xAA), TiffUnit::Byte, Bytes{0x81, 0xAA, 0x00, 0xAA, 0xFF, 0x00}},
      {"run of 130", Repeat(130, 0xAA), TiffUnit::Byte, Bytes{0x81, 0xAA, 0xFF, 0xAA}},
      {"run of 200", Repeat(200, 0xAA), TiffUnit::Byte, Bytes{0x81, 0xAA, 0xB9, 0xAA}},
      {"literal of 128", Cat({Ramp(128), Repeat(10, 0xFF)}), TiffUnit::Byte,
       Cat({{0x7F}, Ramp(128), {0xF7, 0xFF}})},
      {"literal of 129 splits", Cat({Ramp(129), Repeat(10, 0xFF)}), TiffUnit::Byte,
       Cat({{0x7F}, Ramp(128), {0x00, 0x80, 0xF7, 0xFF}})},
      {"no runs at all", Ramp(10, 1), TiffUnit::Byte, std::nullopt},
      {"worst case: 256 without runs", Ramp(256), TiffUnit::Byte, std::nullopt},
      {"one byte", {4}, TiffUnit::Byte, std::nullopt},
      {"empty", {}, TiffUnit::Byte, std::nullopt},
      {"pixel run of 8", Cat({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}),
       TiffUnit::Pixel, Bytes{0xF9, 1, 2, 3}},
      {"pixel run and literal", {1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9}, TiffUnit::Pixel,
       Bytes{0xFE, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9, 0xFF, 0x00}},
      {"two equal pixels", Repeat(6, 0), TiffUnit::Pixel,
       Bytes{0xFF, 0, 0, 0}},
      {"pixel row with a remainder", Repeat(8, 0), TiffUnit::Pixel, std::nullopt},
      {"one pixel", {1, 2, 3}, TiffUnit::Pixel, std::nullopt},
  };
  return cases;
}

TEST(TiffEncoder, HandComputedResults) {
  const std::vector<TiffCase>& cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const TiffCase& c = cases[i];
    // TiffBound(size) gives the capacity, and EncodeInto reports whether the encoder wrote past
    // it.
    const Encoded result = EncodeInto([&](std::span<std::uint8_t> out) { return CompressTiff(c.row, out, c.unit); },
                                      TiffBound(c.row.size()));
    EXPECT_FALSE(result.wroteOutside) << "row " << i << " (" << c.what << ")";
    // The encoder fails whenever its result would not be shorter than the row. A run of 2 gives 2
    // bytes, so it fails, while a run of 3 also gives 2 bytes and succeeds.
    ASSERT_EQ(result.length.has_value(), c.encoded.has_value()) << "row " << i << " (" << c.what << ")";
    if (c.encoded) {
      EXPECT_EQ(Hex(result.bytes), Hex(*c.encoded)) << "row " << i << " (" << c.what << ")";
    }
  }
}

TEST(TiffEncoder, DestinationTooSmallExactAndLarge) {
  const std::vector<TiffCase>& cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const TiffCase& c = cases[i];
    if (!c.encoded) continue;
    const auto encode = [&](std::span<std::uint8_t> out) { return CompressTiff(c.row, out, c.unit); };
    const std::size_t exact = c.encoded->size();
    // One byte short of the exact length must fail without writing outside the buffer. The exact
    // length and a spare 64 bytes must give the same result.
    const Encoded small = EncodeInto(encode, exact - 1);
    EXPECT_FALSE(small.length.has_value()) << "row " << i;
    EXPECT_FALSE(small.wroteOutside) << "row " << i;
    for (const std::size_t capacity : {exact, exact + 64}) {
      const Encoded fits = EncodeInto(encode, capacity);
      EXPECT_EQ(fits.bytes, *c.encoded) << "row " << i << ", capacity " << capacity;
      EXPECT_FALSE(fits.wroteOutside) << "row " << i << ", capacity " << capacity;
    }
  }
}

TEST(TiffEncoder, RandomRowsDecodeToThemselves) {
  // A fixed seed makes every run of the test see the same rows.
  std::mt19937 rng(42);
  int encoded = 0;
  for (int i = 0; i < 2000; ++i) {
    const bool pixels = i % 2 == 1;
    // Odd rows are pixel rows, so their length is 1 to 700 pixels times 3 bytes.
    const std::size_t length = (1 + rng() % 700) * (pixels ? 3 : 1);
    const Bytes row = RandomRow(rng, length, pixels ? 3 : 1);
    const Encoded result = EncodeInto(
        [&](std::span<std::uint8_t> out) { return CompressTiff(row, out, pixels ? TiffUnit::Pixel : TiffUnit::Byte); },
        TiffBound(row.size()));
    ASSERT_FALSE(result.wroteOutside) << "row " << i;
    // Rows that do not compress are skipped; the count checked at the end keeps enough rows in
    // play.
    if (!result.length) continue;
    ++encoded;
    ASSERT_LT(*result.length, row.size()) << "row " << i;
    Bytes decoded;
    const std::string error =
        Describe(DecodePackBits(result.bytes, row.size(), pixels ? PackBitsUnit::Pixel : PackBitsUnit::Byte, decoded));
    ASSERT_EQ(error, "") << "row " << i << ": " << Hex(result.bytes);
    ASSERT_EQ(decoded, row) << "row " << i;
  }
  EXPECT_GT(encoded, 1000);  // the rows are built to compress
}

}  // namespace
