// Raster transfers in a stream: each compression method, adaptive records with duplicate
// rows, seed rows per plane across rows and blocks, the planes and row lengths that
// palettes, simple colour and configure image data give, and malformed transfers.
#include <gtest/gtest.h>

#include "decode/item_lookup.h"
#include "decode_test_support.h"

namespace {

using namespace decodetest;
using zkdecode::CollectRaster;
using zkdecode::Decode;
using zkdecode::RasterImage;

// Rows as (row, plane, bytes) for comparison.
struct Row {
  // Row index within the image and plane index within that row, as CollectRaster reports them.
  std::size_t row, plane;
  Bytes bytes;
  // Defaulted equality, so EXPECT_EQ compares whole vectors of rows field by field.
  bool operator==(const Row&) const = default;
};
// googletest finds this through argument-dependent lookup, so a failed comparison prints each row
// as (row,plane: hex bytes) instead of raw memory.
void PrintTo(const Row& row, std::ostream* out) {
  *out << "(" << row.row << "," << row.plane << ": " << zkdecode::Hex(row.bytes) << ")";
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Keeps only position and bytes; the block, record and command that decoded rows also carry are
// checked separately in BareTransfersOfAnOpenImage.
std::vector<Row> Rows(const RasterImage& image) {
  std::vector<Row> rows;
  for (const auto& row : image.rows) rows.push_back({row.row, row.plane, row.bytes});
  return rows;
}

// Builds the oversize adaptive block below: 5 + 3 × 10921 = 32768 bytes, one past the 32767 limit.
Bytes Repeat(std::size_t count, const Bytes& part) {
  Bytes all;
  for (std::size_t i = 0; i < count; ++i) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct RasterCase {
  const char* what;
  Bytes stream;
  std::vector<Row> rows;
};

// Four-byte rows of one plane: 32 pixels of the default palette.
const Bytes kStart32 = J("{ESC}*r32S{ESC}*r1A");

// With the default one-bit palette, 32 pixels make rows of 4 bytes, so short unencoded rows are
// padded with zeros to 4.
TEST(RasterDecoding, MethodsAndSeeds) {
  // An adaptive (method 5) block is a run of records, each a command byte and a big-endian 16-bit
  // count: commands 0 to 3 carry count bytes of one row, coded unencoded, run-length, PackBits or
  // delta row; 4 adds count empty rows; and 5 repeats the seed row count times. An empty delta-row
  // transfer repeats the seed unchanged.
  const RasterCase cases[] = {
      {"unencoded, short rows filled with zeros",
       Cat({kStart32, J("{ESC}*b0M"), Transfer({1, 2, 3, 4}), Transfer({5})}),
       {{0, 0, {1, 2, 3, 4}}, {1, 0, {5, 0, 0, 0}}}},
      {"run-length pairs", Cat({kStart32, J("{ESC}*b1M"), Transfer({0x02, 0x07, 0x00, 0x01})}), {{0, 0, {7, 7, 7, 1}}}},
      {"PackBits", Cat({kStart32, J("{ESC}*b2M"), Transfer({0xFD, 0xAA})}), {{0, 0, {0xAA, 0xAA, 0xAA, 0xAA}}}},
      {"delta row against the row before",
       Cat({kStart32, J("{ESC}*b0M"), Transfer({1, 2, 3, 4}), J("{ESC}*b3M"), Transfer({0x01, 9}), Transfer({})}),
       {{0, 0, {1, 2, 3, 4}}, {1, 0, {1, 9, 3, 4}}, {2, 0, {1, 9, 3, 4}}}},
      {"a new image starts from a zero seed",
       Cat({kStart32, J("{ESC}*b0M"), Transfer({1, 2, 3, 4}), J("{ESC}*rC{ESC}*r1A{ESC}*b3M"), Transfer({0x01, 9})}),
       {{0, 0, {1, 2, 3, 4}}, {0, 0, {0, 9, 0, 0}}}},
      {"a Y offset clears the seed",
       Cat({kStart32, J("{ESC}*b0M"), Transfer({1, 2, 3, 4}), J("{ESC}*b2y3M"), Transfer({0x01, 9})}),
       {{0, 0, {1, 2, 3, 4}}, {1, 0, {0, 9, 0, 0}}}},
      {"adaptive records and duplicate rows",
       Cat({kStart32, J("{ESC}*b5M"), Transfer({0x00, 0x00, 0x04, 1,    2, 3, 4,  // unencoded
                                                0x05, 0x00, 0x02,                 // the seed twice more
                                                0x03, 0x00, 0x02, 0x02, 9,        // byte 2 changes
                                                0x02, 0x00, 0x02, 0xFD, 7,        // TIFF: four 7s
                                                0x04, 0x00, 0x01,                 // one empty row
                                                0x01, 0x00, 0x02, 0x03, 5})}),    // run-length: four 5s
       {{0, 0, {1, 2, 3, 4}},
        {1, 0, {1, 2, 3, 4}},
        {2, 0, {1, 2, 3, 4}},
        {3, 0, {1, 2, 9, 4}},
        {4, 0, {7, 7, 7, 7}},
        {5, 0, {0, 0, 0, 0}},
        {6, 0, {5, 5, 5, 5}}}},
      {"every adaptive block starts from zero seeds",
       Cat({kStart32, J("{ESC}*b5M"), Transfer({0x00, 0x00, 0x04, 1, 2, 3, 4}), Transfer({0x03, 0x00, 0x02, 0x01, 5}),
            Transfer({0x05, 0x00, 0x01})}),
       {{0, 0, {1, 2, 3, 4}}, {1, 0, {0, 5, 0, 0}}, {2, 0, {0, 0, 0, 0}}}},
      {"each plane keeps its own seed",
       Cat({J("{ESC}*r-3U{ESC}*r16S{ESC}*r1A{ESC}*b5M"),
            Transfer({0x00, 0x00, 0x02, 1,    2,  // row 0, plane 0
                      0x00, 0x00, 0x02, 3,    4,  // plane 1
                      0x00, 0x00, 0x02, 5,    6,  // plane 2
                      0x03, 0x00, 0x02, 0x00, 9,  // row 1, plane 0 against plane 0's row
                      0x05, 0x00, 0x02})}),       // planes 1 and 2 repeat theirs
       {{0, 0, {1, 2}}, {0, 1, {3, 4}}, {0, 2, {5, 6}}, {1, 0, {9, 2}}, {1, 1, {3, 4}}, {1, 2, {5, 6}}}},
      {"planes by V, the row by W",
       Cat({J("{ESC}*r-3U{ESC}*r16S{ESC}*r1A{ESC}*b0M"), Transfer({1, 2}, 'V'), Transfer({3, 4}, 'V'), Transfer({5, 6}),
            J("{ESC}*b3M"), Transfer({0x00, 9}, 'V'), Transfer({})}),
       {{0, 0, {1, 2}}, {0, 1, {3, 4}}, {0, 2, {5, 6}}, {1, 0, {9, 2}}, {1, 1, {3, 4}}}},
      {"pixel runs for 24-bit rows announced with ESC/b5M",
       Cat({Cat({J("{ESC}*v6W"), {0x02, 0x03, 0x08, 0x08, 0x08, 0x08}}), J("{ESC}*r2S{ESC}*r1A{ESC}/b5M"),
            Transfer({0x02, 0x00, 0x04, 0xFF, 1, 2, 3})}),
       {{0, 0, {1, 2, 3, 1, 2, 3}}}},
      {"byte runs for 24-bit rows announced with ESC*b5M",
       Cat({Cat({J("{ESC}*v6W"), {0x02, 0x03, 0x08, 0x08, 0x08, 0x08}}), J("{ESC}*r2S{ESC}*r1A{ESC}*b5M"),
            Transfer({0x02, 0x00, 0x02, 0xFB, 1})}),
       {{0, 0, {1, 1, 1, 1, 1, 1}}}},
      {"a transfer outside raster graphics starts an image",
       Cat({J("{ESC}*r32S{ESC}*b5M"), Transfer({0x00, 0x00, 0x04, 1, 2, 3, 4})}),
       {{0, 0, {1, 2, 3, 4}}}},
      {"without a width rows are as long as their data",
       Cat({J("{ESC}*b5M"), Transfer({0x00, 0x00, 0x02, 1, 2, 0x03, 0x00, 0x02, 0x02, 7})}),
       {{0, 0, {1, 2}}, {1, 0, {1, 2, 7}}}},
      {"a printer reset forgets the width and the method",
       Cat({kStart32, J("{ESC}*b5M{ESC}E"), Transfer({1, 2})}),
       {{0, 0, {1, 2}}}},
  };
  // Each stream is decoded from scratch; CollectRaster gathers the rows of all its transfers into
  // one image along with the first error.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const RasterImage image = CollectRaster(Decode(cases[i].stream));
    EXPECT_EQ(image.error, "") << "row " << i << " (" << cases[i].what << ")";
    EXPECT_EQ(Rows(image), cases[i].rows) << "row " << i << " (" << cases[i].what << ")";
  }
}

// In configure image data (ESC*v6W), byte 1 picks by-plane (0) or by-pixel (1, 3) layout and byte
// 2 the bits per index. For 10 pixels, by-plane at 4 bits gives 4 planes of 2 bytes, by-pixel at 8
// bits gives one plane of 10 bytes, and byte 1 = 3 with 8-bit components gives 30 bytes.
TEST(RasterDecoding, PalettesGiveRowLengthsAndPlanes) {
  const Bytes byPixel8 = Cat({J("{ESC}*v6W"), {0x02, 0x01, 0x08, 0x08, 0x08, 0x08}});
  const Bytes byPlane4 = Cat({J("{ESC}*v6W"), {0x00, 0x00, 0x04, 0x08, 0x08, 0x08}});
  const struct {
    Bytes setup;
    std::size_t planes, rowLength;
  } cases[] = {
      {{}, 1, 2},  // default: one bit per pixel
      {J("{ESC}*r-3U"), 3, 2},
      {J("{ESC}*r-4U"), 4, 2},
      {J("{ESC}*r3U{ESC}*r1U"), 1, 2},
      {byPixel8, 1, 10},
      {byPlane4, 4, 2},
      {Cat({J("{ESC}*v6W"), {0x00, 0x03, 0x08, 0x08, 0x08, 0x08}}), 1, 30},
      // Palette 2 keeps a copy of the 8-bit palette while palette 0 becomes CMY.
      {Cat({byPixel8, J("{ESC}&p2i6C{ESC}*r-3U{ESC}&p2S")}), 1, 10},
      {Cat({byPixel8, J("{ESC}&p2i6C{ESC}*r-3U{ESC}&p2S{ESC}&p0S")}), 3, 2},
      {Cat({byPixel8, J("{ESC}&p2i6C{ESC}&p2S{ESC}&p0C{ESC}&p0S")}), 1, 10},  // only palette 2 is left
      {Cat({byPixel8, J("{ESC}&p7S")}), 1, 10},                               // no palette 7: the selection is ignored
      {Cat({byPixel8, J("{ESC}E")}), 1, 2},
  };
  // Every setup is followed by a 10-pixel image and one adaptive block holding a single empty row,
  // so only the planes and row length recorded on the transfer vary.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Bytes stream = Cat({cases[i].setup, J("{ESC}*r10S{ESC}*r1A{ESC}*b5M"), Transfer({0x04, 0x00, 0x01})});
    const auto items = Decode(stream);
    // The ESC*b...W items of the decoded stream; each case has exactly one.
    const auto transfers = zkdecode::FindEscapes(items, "*b", 'W');
    ASSERT_EQ(transfers.size(), 1u) << "row " << i;
    EXPECT_EQ(transfers[0]->raster.planes, cases[i].planes) << "row " << i;
    EXPECT_EQ(transfers[0]->raster.rowLength, cases[i].rowLength) << "row " << i;
    // ItemText puts the whole decoded stream into the message when some item carries an error.
    EXPECT_EQ(zkdecode::FirstError(items), nullptr) << "row " << i << ": " << zkdecode::ItemText(items);
  }
}

// Each message names the transfer escape with its byte count and, inside adaptive blocks, the
// record index. 0xFB under method 2 repeats one byte six times into a 4-byte row, and the second V
// transfer asks for plane 1 of a one-plane palette.
TEST(RasterDecoding, MalformedTransfers) {
  const struct {
    Bytes stream;
    std::string error;
  } cases[] = {
      {Cat({kStart32, J("{ESC}*b5M"), Transfer({0, 0})}), "offset 21: ESC*b2W: record 0: header cut short"},
      {Cat({kStart32, J("{ESC}*b5M"), Transfer({0, 0, 2, 1})}),
       "offset 21: ESC*b4W: record 0: data of 2 bytes runs past the block"},
      {Cat({kStart32, J("{ESC}*b5M"), Transfer({7, 0, 1, 1})}), "offset 21: ESC*b4W: record 0: unknown command 7"},
      {Cat({kStart32, J("{ESC}*b5M"), Transfer({5, 0, 1, 0, 0, 1, 1})}),
       "offset 27: ESC*b7W: record 1: unencoded row of 1 bytes, expected 4"},
      {Cat({kStart32, J("{ESC}*b5M"), Transfer({2, 0, 2, 0xFE, 1})}),
       "offset 24: ESC*b5W: record 0: row of 3 bytes, expected 4"},
      {Cat({kStart32, J("{ESC}*b5M"), Transfer({3, 0, 2, 0x04, 1})}),
       "offset 24: ESC*b5W: record 0: group past the row end"},
      {Cat({kStart32, J("{ESC}*b2M"), Transfer({0xFB, 1})}), "offset 21: ESC*b2W: row of 6 bytes, longer than 4"},
      {Cat({kStart32, J("{ESC}*b5M"), Transfer(Cat({{0x02, 0x00, 0x02, 0xFD, 7}, Repeat(10921, {0x05, 0x00, 0x00})}))}),
       "offset 25: ESC*b32768W: adaptive block of 32768 bytes, longer than 32767"},
      {Cat({kStart32, J("{ESC}*b9M"), Transfer({1})}), "offset 21: ESC*b1W: compression method 9 is not supported"},
      {Cat({kStart32, J("{ESC}*b0M"), Transfer({1}, 'V'), Transfer({1}, 'V')}),
       "offset 27: ESC*b1V: a plane beyond the 1 of the palette"},
      {Cat({J("{ESC}*v6W"), {0x00, 0x04, 0x01, 0x01, 0x01, 0x01}}), "offset 0: ESC*v6W: unknown pixel encoding 4"},
      {Cat({J("{ESC}*v6W"), {0x00, 0x00, 0x09, 0x01, 0x01, 0x01}}),
       "offset 0: ESC*v6W: bits per component outside 1..8"},
      {Cat({J("{ESC}*v3W"), {0x00, 0x00, 0x01}}), "offset 0: ESC*v3W: configure image data of 3 bytes"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(CollectRaster(Decode(cases[i].stream)).error, cases[i].error) << "row " << i;
  }
}

TEST(RasterDecoding, BareTransfersOfAnOpenImage) {
  // The shape of the row writer's output: transfers only, the image opened by the caller.
  const Bytes stream = Cat({Transfer({0x00, 0x00, 0x02, 0xAB, 0xCD}), Transfer({0x05, 0x01, 0x00})});
  // Two adaptive blocks: an unencoded 2-byte row, then a single command-5 record.
  zkdecode::DecodeOptions options;
  options.openImage = zkdecode::OpenImage{2, zkdecode::PackBitsUnit::Byte, 5};
  const RasterImage image = CollectRaster(Decode(stream, options));
  ASSERT_EQ(image.error, "");
  // One length per transfer, counting its data bytes: 3 + 2 in the first block, 3 in the second.
  EXPECT_EQ(image.blockLengths, (std::vector<std::size_t>{5, 3}));
  // Record 05 01 00 repeats the seed 0x0100 = 256 times, and with the first block's one row that
  // makes 257.
  ASSERT_EQ(image.rows.size(), 257u);  // counts are big-endian
  EXPECT_EQ(image.rows[0].bytes, (Bytes{0xAB, 0xCD}));
  // Rows 1 to 256 copy a zero seed, not AB CD, because the second block starts over.
  EXPECT_EQ(image.rows[1].bytes, (Bytes{0, 0}));  // the second block starts from zeros
  // The last row is traced back to block 1, record 0, command 5.
  EXPECT_EQ(image.rows[256].block, 1u);
  EXPECT_EQ(image.rows[256].record, 0u);
  EXPECT_EQ(image.rows[256].command, 5);
}

// Two command-5 records with count FF FF ask for 65535 rows each, 131070 rows of 4 bytes in all.
TEST(RasterDecoding, LimitsBoundTheWork) {
  const Bytes stream = Cat({kStart32, J("{ESC}*b5M"), Transfer({0x05, 0xFF, 0xFF, 0x05, 0xFF, 0xFF})});
  zkdecode::DecodeOptions options;
  // The first record's 65535 rows fit under 70000, so the error falls in record 1.
  options.raster.maxRows = 70000;
  EXPECT_EQ(CollectRaster(Decode(stream, options)).error, "offset 24: ESC*b6W: record 1: more than 70000 raster rows");
  options.raster.maxRows = 1 << 20;
  // Now the first record alone keeps 65535 × 4 = 262140 bytes, past 4000, so record 0 fails.
  options.raster.maxKeptBytes = 4 * 1000;
  EXPECT_EQ(CollectRaster(Decode(stream, options)).error,
            "offset 21: ESC*b6W: record 0: decoded rows exceed 4000 bytes");
  // Rows that are not kept count against no byte limit: both records decode, and only rowCount
  // records them.
  options.raster.keepRows = false;
  const auto items = Decode(stream, options);
  EXPECT_EQ(zkdecode::FirstError(items), nullptr);
  EXPECT_EQ(items.back().raster.rowCount, 2u * 65535u);
  EXPECT_TRUE(items.back().raster.rows.empty());
}

// Three planes of 16 pixels give 2-byte rows. The records are 0 (one row for plane 0), then 5 with
// count 2 (planes 1 and 2 repeat their still-zero seeds), then 2 (PackBits FF 7, two 7s for row 1
// plane 0): four plane rows in all.
TEST(RasterDecoding, Text) {
  const Bytes stream = Cat({J("{ESC}*r-3U{ESC}*r16S{ESC}*r1A{ESC}*b5M"),
                            Transfer({0x00, 0x00, 0x02, 1, 2, 0x05, 0x00, 0x02, 0x02, 0x00, 0x02, 0xFF, 7})});
  const auto lines = Lines(stream, {.offsets = true, .rows = true});
  // Four escape lines, the transfer line, then one line per plane row.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "       0  ESC*r-3U");
  EXPECT_TRUE(StartsWith(lines[4],
                         "      22  ESC*b13W [13 bytes] method 5, records 0:1 2:1 5:1 -> 4 rows of 2 bytes "
                         "in 3 planes, digest "))
      << lines[4];
  // The number in brackets is the record command that produced the row.
  EXPECT_EQ(lines[5], "    row 0 plane 0 (0): 01 02");
  EXPECT_EQ(lines[6], "    row 0 plane 1 (5): 00 00");
  EXPECT_EQ(lines[8], "    row 1 plane 0 (2): 07 07");
  // Long rows show their length and digest; equal rows have equal digests.
  const Bytes wide =
      Cat({J("{ESC}*r512S{ESC}*r1A{ESC}*b5M"), Transfer({0x02, 0x00, 0x02, 0xC1, 0x11, 0x05, 0x00, 0x01})});
  // 512 one-bit pixels make 64-byte rows; C1 11 repeats 0x11 64 times and command 5 repeats that
  // row once, so the two row lines differ only before their digests.
  const auto wideLines = Lines(wide, {.rows = true});
  ASSERT_EQ(wideLines.size(), 6u);
  const std::string digest = ", digest ";
  EXPECT_TRUE(StartsWith(wideLines[4], "    row 0 plane 0 (2): 64 bytes" + digest)) << wideLines[4];
  EXPECT_EQ(wideLines[4].substr(wideLines[4].find(digest)), wideLines[5].substr(wideLines[5].find(digest)));
}

}  // namespace
