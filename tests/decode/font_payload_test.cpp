// Font downloads: headers of the bitmap and outline forms with their segments and
// checksum, and characters of both forms, as the decoder reads them.
#include <gtest/gtest.h>

#include <numeric>

#include "decode_test_support.h"

namespace {

using namespace decodetest;

// Writes a 16-bit value high byte first: 600 becomes 02 58, and 72 becomes 00 48.
void PutWord(Bytes& bytes, std::size_t at, unsigned value) {
  bytes[at] = static_cast<std::uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(value);
}

// Writes the size big-endian in 2 bytes, or 4 when wide. For example, 8 wide gives 00 00 00 08.
Bytes SizeField(std::size_t size, bool wide) {
  Bytes field(wide ? 4 : 2);
  for (std::size_t i = 0; i < field.size(); ++i)
    field[field.size() - 1 - i] = static_cast<std::uint8_t>(size >> (8 * i));
  return field;
}

// The byte that makes the sum of `bytes` and itself 0 modulo 256.
std::uint8_t Checksum(const Bytes& bytes, std::size_t from) {
  // Sums the bytes from `from` to the end. A sum of 300 leaves 44 modulo 256, so the result is
  // 212. A sum that is already 0 modulo 256 gives 256, which the cast turns into 0.
  const unsigned sum = std::accumulate(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), 0u);
  return static_cast<std::uint8_t>(256 - sum % 256);
}

// A 72-byte outline header (format 15, or 16 with 32-bit segment sizes) named "Test",
// with a CE segment, a GT segment holding `tables`, the null segment, reserved and checksum.
Bytes OutlineHeader(const Bytes& tables, bool wide) {
  // The 72-byte descriptor carries its own size at 0, the format at 2, the type at 3, the name at
  // 48 and 2048 at 64. Segments follow it, each an ID, a size field and the data, closed by the FF
  // FF null segment of size 0. Narrow gives 72+12+8+4+1+1 = 98 bytes, and wide gives
  // 72+14+10+6+1+1 = 104.
  Bytes header(72, 0);
  PutWord(header, 0, 72);
  header[2] = wide ? 16 : 15;
  header[3] = wide ? 3 : 2;
  const std::string name = "Test";
  std::copy(name.begin(), name.end(), header.begin() + 48);
  PutWord(header, 64, 2048);
  header = Cat({header,
                J("CE"),
                SizeField(8, wide),
                {0, 0, 0, 2, 0x1F, 0, 0x0F, 3},
                J("GT"),
                SizeField(tables.size(), wide),
                tables,
                {0xFF, 0xFF},
                SizeField(0, wide),
                {0}});
  // The checksum covers byte 64 through the last byte, so the sum of those bytes together with the
  // checksum is 0 modulo 256.
  header.push_back(Checksum(header, 64));
  return header;
}

// 68-byte descriptor: format 20, type 2, "Arial" at 48, and 600 at 64 and 66, which the decoder
// prints as 600x600 dpi.
Bytes BitmapHeader() {
  Bytes header(68, 0);
  PutWord(header, 0, 68);
  header[2] = 20;
  header[3] = 2;
  const std::string name = "Arial";
  std::copy(name.begin(), name.end(), header.begin() + 48);
  PutWord(header, 64, 600);
  PutWord(header, 66, 600);
  return header;
}

// The 4-byte head holds format 15, a 0 continuation flag, descriptor size 2 and class 15. The data
// size counts the glyph field, the outline, the reserved byte and the checksum, that is outline+4.
// Outline {1,2,3} therefore gives data size 7 and 4+2+2+3+1+1 = 13 bytes. The checksum sums from
// byte 4.
Bytes OutlineCharacter(unsigned glyph, const Bytes& outline) {
  Bytes character = Cat({{15, 0, 2, 15}, SizeField(outline.size() + 4, false), SizeField(glyph, false), outline, {0}});
  character.push_back(Checksum(character, 4));
  return character;
}

// Wraps the payload in ESC<prefix><n>W, with n taken from the payload's size.
Bytes Escape(const std::string& prefix, const Bytes& payload) {
  return Cat({J("{ESC}" + prefix + std::to_string(payload.size()) + "W"), payload});
}

TEST(FontPayloads, HeadersAndCharacters) {
  Bytes badChecksum = OutlineHeader({1, 2, 3, 4}, false);
  // Flipping the low bit moves the checksum by one, so the sum is no longer 0 modulo 256.
  badChecksum.back() ^= 1;
  Bytes longSegment = OutlineHeader({1, 2, 3, 4}, false);
  // The CE segment takes 2+2+8 = 12 bytes from 72, so GT starts at 84. Byte 87 is the low byte of
  // GT's size, which now claims 200 bytes. The decoder still lists CE(8) and reports the segment
  // at 84.
  longSegment[72 + 4 + 8 + 3] = 200;  // the GT size
  Bytes badSize = OutlineCharacter(36, {1, 2, 3});
  // Replaces the data size 7 with 6 and leaves the rest unchanged, so the character still decodes
  // before the error.
  PutWord(badSize, 4, 6);
  // Format 4, continuation 0, descriptor size 14, class 1. 00 01 gives the left offset 1 and FF F9
  // the top offset -7. Width is 8, height 2, then 00 00, and the last 2 bytes are the data, for 18
  // in all.
  const Bytes bitmapCharacter = {4, 0, 14, 1, 0, 0, 0, 1, 0xFF, 0xF9, 0, 8, 0, 2, 0, 0, 0xF0, 0x0F};
  // In the rows below, {4, 1, ...} sets the continuation flag, so the 2 bytes after the head print
  // as continuation data. 3 bytes are too few for a header. 64 zero bytes declare descriptor size
  // 0.
  const struct {
    Bytes stream;
    std::vector<std::string> lines;
  } cases[] = {
      {Escape(")s", BitmapHeader()), {"ESC)s68W [68 bytes] font header format 20, type 2, \"Arial\", 600x600 dpi"}},
      {Escape(")s", OutlineHeader({1, 2, 3, 4}, false)),
       {"ESC)s98W [98 bytes] font header format 15, type 2, \"Test\", segments CE(8) GT(4)"}},
      {Escape(")s", OutlineHeader({1, 2, 3, 4}, true)),
       {"ESC)s104W [104 bytes] font header format 16, type 3, \"Test\", segments CE(8) GT(4)"}},
      {Escape("(s", OutlineCharacter(36, {1, 2, 3})),
       {"ESC(s13W [13 bytes] character format 15 class 15, glyph 36, 3 bytes of outline"}},
      {Cat({J("{ESC}*c65535E"), Escape("(s", OutlineCharacter(7, {9}))}),
       {"ESC*c65535E", "ESC(s11W [11 bytes] character format 15 class 15, glyph 7, 1 bytes of outline"}},
      {Escape("(s", bitmapCharacter), {"ESC(s18W [18 bytes] character format 4 class 1, 8x2 at (1,-7), 2 data bytes"}},
      {Escape("(s", {4, 1, 0xAA, 0xBB}), {"ESC(s4W [4 bytes] character continuation, 2 bytes"}},
      // Malformed downloads.
      {Escape(")s", badChecksum),
       {"ESC)s98W [98 bytes] font header format 15, type 2, \"Test\", segments CE(8) GT(4)",
        "ERROR at 0: ESC)s98W: font header: checksum does not make the sum 0"}},
      {Escape(")s", longSegment),
       {"ESC)s98W [98 bytes] font header format 15, type 2, \"Test\", segments CE(8)",
        "ERROR at 0: ESC)s98W: font header: segment at 84 runs past the data"}},
      {Escape(")s", {0, 72, 15}), {"ESC)s3W [3 bytes]", "ERROR at 0: ESC)s3W: font header of 3 bytes"}},
      {Escape(")s", Bytes(64, 0)),
       {"ESC)s64W [64 bytes]", "ERROR at 0: ESC)s64W: font header: descriptor size 0 with 64 bytes"}},
      {Escape("(s", badSize),
       {"ESC(s13W [13 bytes] character format 15 class 15, glyph 36, 3 bytes of outline",
        "ERROR at 0: ESC(s13W: outline character: data size 6, expected 7"}},
      {Escape("(s", {4, 0, 14, 1}),
       {"ESC(s4W [4 bytes]", "ERROR at 0: ESC(s4W: bitmap character shorter than its 16-byte descriptor"}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Lines(cases[i].stream), cases[i].lines) << "row " << i;
  }
}

}  // namespace
