// PJL lines, PCL escapes in every form, data-carrying escapes, text and form feeds, and the
// errors of malformed escapes, each as the lines the decoder prints.
#include <gtest/gtest.h>

#include "decode/item_lookup.h"
#include "decode_test_support.h"

namespace {

using namespace decodetest;
using zkdecode::Item;
using zkdecode::ItemKind;

// One row of a table: a raw stream and the exact lines Lines must print for it, one line per
// decoded item and one per error, in stream order.
struct LinesCase {
  Bytes stream;
  std::vector<std::string> lines;
};

// Each row gets its own EXPECT_EQ, so a wrong row does not stop the others, and the row index in
// the failure message points at the case.
void ExpectLines(const std::vector<LinesCase>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(Lines(cases[i].stream), cases[i].lines) << "row " << i;
  }
}

// A combined escape such as "1o2A" splits into one line per parameter, and each line repeats the
// group prefix. Parameter letters print upper-case. Values keep their sign and decimals as written
// ("1.000", "-226", "5953.2"). An escape with no value, ESC*rC, prints only its letter.
TEST(EscapeDecoding, Forms) {
  ExpectLines({
      {J("{ESC}E"), {"ESC E"}},
      {J("{ESC}&l1o2A"), {"ESC&l1O", "ESC&l2A"}},
      {J("{ESC}*p100x200Y{ESC}*r100t200s3A"), {"ESC*p100X", "ESC*p200Y", "ESC*r100T", "ESC*r200S", "ESC*r3A"}},
      {J("{ESC}*t1.000I{ESC}&l-226Z{ESC}*c5953.2X"), {"ESC*t1.000I", "ESC&l-226Z", "ESC*c5953.2X"}},
      {J("{ESC}(19U{ESC}(s1p12v0s3B{ESC}(3X"), {"ESC(19U", "ESC(s1P", "ESC(s12V", "ESC(s0S", "ESC(s3B", "ESC(3X"}},
      {J("{ESC}/b5M{ESC}&f12y3X"), {"ESC/b5M", "ESC&f12Y", "ESC&f3X"}},
      {J("{ESC}%0B{ESC}%0A{ESC}%1A"), {"ESC%0B", "ESC%0A", "ESC%1A"}},
      {J("{ESC}*rC"), {"ESC*rC"}},
  });
}

// A PJL line prints without its line feed, and a CR before that feed stays as \r. After the
// universal exit, bytes that are not "@PJL" come out as TEXT. Text escapes non-printable bytes as
// \xNN.
TEST(EscapeDecoding, PjlTextAndFormFeeds) {
  ExpectLines({
      {J("{ESC}%-12345X@PJL SET RESOLUTION=600\n@PJL ENTER LANGUAGE=PCL\n{ESC}E"),
       {"ESC%-12345X", "@PJL SET RESOLUTION=600", "@PJL ENTER LANGUAGE=PCL", "ESC E"}},
      {J("@PJL EOJ\r\n@PJL JOB NAME = \"x\"\n"), {"@PJL EOJ\\r", "@PJL JOB NAME = \"x\""}},
      {J("{ESC}%-12345XGOOD\n@PJL SET COPIES=2\n"), {"ESC%-12345X", "TEXT \"GOOD\\n\"", "@PJL SET COPIES=2"}},
      // After ENTER LANGUAGE the stream is PCL: "@PJL" is text there.
      {J("@PJL ENTER LANGUAGE = PCL\n@PJL{FF}"), {"@PJL ENTER LANGUAGE = PCL", "TEXT \"@PJL\"", "FF"}},
      {J("Hello\r\n{FF}{FF}"), {"TEXT \"Hello\\r\\n\"", "FF", "FF"}},
      {J("\x01\xFF"), {"TEXT \"\\x01\\xFF\""}},
  });
}

// The number before W is the count of payload bytes that follow the letter. Each escape kind
// summarizes its payload in its own way, and generic data prints as hex. For 20 bytes, 16 are
// shown, followed by "...". In the ESC*c2g8w row the 8 data bytes sit between 'w' and "4Q", so
// decoding carries on in the same ESC*c group after them.
TEST(EscapeDecoding, DataCarryingEscapes) {
  ExpectLines({
      {J("{ESC}&n6WdPlain"), {"ESC&n6W [6 bytes] operation 100, \"Plain\""}},
      {Cat({J("{ESC}*o3W"), {0x06, 0x04, 0x00}}), {"ESC*o3W [3 bytes] 06 04 00"}},
      {J("{ESC}&p5XHello"), {"ESC&p5X [5 bytes] 48 65 6C 6C 6F"}},
      {Cat({J("{ESC}*v6W"), {0x00, 0x01, 0x01, 0x01, 0x01, 0x01}}),
       {"ESC*v6W [6 bytes] colour space 0, encoding 1, 1 bits per index, 1/1/1 bits per primary"}},
      // A lower-case data parameter carries its data and the escape goes on behind it.
      {Cat({J("{ESC}*c2g8w"), {0, 0, 1, 0, 0, 8, 0, 8}, J("4Q")}),
       {"ESC*c2G", "ESC*c8W [8 bytes] pattern format 0, 8x8, 1 bits per pixel", "ESC*c4Q"}},
      {Cat({J("{ESC}*g20W"), Bytes(20, 0xAB)}),
       {"ESC*g20W [20 bytes] AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB ..."}},
      {J("{ESC}&n0W"), {"ESC&n0W [0 bytes]", "ERROR at 0: ESC&n0W: alphanumeric ID without its operation"}},
  });
}

// Error offsets trace as follows. For ESC*b10W the data would start at 6 (ESC * b 1 0 W). For
// "{ESC}&l1\x01" the parameter letter should be at 4. For the 20-digit count, ESC, '*', 'c', 20
// digits and 'W' make 24 bytes, so the data would start at 24. For the PJL case, ESC%-12345X is 9
// bytes and "@PJL SET X" is 10, so 19 is the end of the stream. After an unknown escape, the byte
// behind ESC and what follows decode as text.
TEST(EscapeDecoding, MalformedEscapes) {
  ExpectLines({
      {Cat({J("{ESC}*b10W"), {1, 2, 3}}), {"ESC*b10W", "ERROR at 6: ESC*b10W: 10 data bytes announced, 3 present"}},
      {J("{ESC}\x01z"), {"ERROR at 0: unknown escape: ESC followed by byte 1", "TEXT \"\\x01z\""}},
      {J("{ESC}&l1"), {"ERROR at 0: escape ESC&l cut short"}},
      {J("{ESC}&l1\x01"), {"ERROR at 4: escape ESC&l without its parameter character", "TEXT \"\\x01\""}},
      {J("{ESC}"), {"ERROR at 0: ESC at the end of the stream"}},
      {J("{ESC}%-1X"), {"ESC%-1X", "ERROR at 0: ESC%-1X: the universal exit takes the value -12345"}},
      {J("{ESC}*c-1W"), {"ESC*c-1W", "ERROR at 0: ESC*c-1W: data length must be a whole number of bytes"}},
      {J("{ESC}*c1.5W"), {"ESC*c1.5W", "ERROR at 0: ESC*c1.5W: data length must be a whole number of bytes"}},
      {J("{ESC}*c99999999999999999999W"),
       {"ESC*c99999999999999999999W",
        "ERROR at 24: ESC*c99999999999999999999W: 99999999999999999999 data bytes "
        "announced, 0 present"}},
      {J("{ESC}%-12345X@PJL SET X"), {"ESC%-12345X", "@PJL SET X", "ERROR at 19: PJL line without its line feed"}},
      {J("{ESC}*r70000S"), {"ESC*r70000S", "ERROR at 0: ESC*r70000S: raster width outside 0..65535"}},
      {J("{ESC}*r5U"), {"ESC*r5U", "ERROR at 0: ESC*r5U: no simple colour palette of this kind"}},
  });
}

// The item lengths 5+2+8+2+1+4 add up to the 22 stream bytes, so the items leave no gaps and no
// overlaps. The first parameter of a combined escape takes the ESC and prefix bytes. The second,
// "2A", covers only its own 2 bytes. The data item's length of 8 counts the 5-byte ESC*g3W header
// plus its 3 payload bytes.
TEST(EscapeDecoding, OffsetsAndLengthsCoverTheStream) {
  const Bytes stream = Cat({J("{ESC}&l1o2A{ESC}*g3W"), {7, 8, 9}, J("ab{FF}@PJL")});
  const std::vector<Item> items = zkdecode::Decode(stream);
  const struct {
    ItemKind kind;
    std::size_t offset, length;
  } expected[] = {{ItemKind::Escape, 0, 5}, {ItemKind::Escape, 5, 2},    {ItemKind::Data, 7, 8},
                  {ItemKind::Text, 15, 2},  {ItemKind::FormFeed, 17, 1}, {ItemKind::Text, 18, 4}};
  // ASSERT stops the test here, so the loop below never indexes past a shorter item list.
  ASSERT_EQ(items.size(), std::size(expected));
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].kind, expected[i].kind) << "row " << i;
    EXPECT_EQ(items[i].offset, expected[i].offset) << "row " << i;
    EXPECT_EQ(items[i].length, expected[i].length) << "row " << i;
  }
  // payload holds only the bytes after the escape's letter. prefix holds no ESC, and letter is
  // stored upper-case even though the stream had 'o'.
  EXPECT_EQ(items[2].payload, (Bytes{7, 8, 9}));
  EXPECT_EQ(items[0].prefix, "&l");
  EXPECT_EQ(items[0].value, "1");
  EXPECT_EQ(items[0].letter, 'O');
}

TEST(EscapeDecoding, LookUps) {
  const Bytes stream =
      J("{ESC}%-12345X@PJL SET RESOLUTION=600\n@PJL ENTER LANGUAGE=PCL\n"
        "{ESC}*r100t200s1A{ESC}*rC{ESC}*r3A{ESC}%0BPU1,2;PU3,4;{ESC}%0A{ESC}*r-3U{ESC}E");
  const std::vector<Item> items = zkdecode::Decode(stream);
  // FindEscapes matches the letter regardless of case ('a' finds "1A" and "3A"). It accepts the
  // prefix with or without "ESC", as the "*r" lookup below shows. ESC*rC is not matched because
  // its letter differs.
  const auto starts = zkdecode::FindEscapes(items, "ESC*r", 'a');
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0]->text, "ESC*r1A");
  EXPECT_EQ(starts[1]->text, "ESC*r3A");
  EXPECT_EQ(zkdecode::FindEscapes(items, "*r", 'U').size(), 1u);
  ASSERT_NE(zkdecode::FindPjl(items, "SET RESOLUTION=600"), nullptr);
  EXPECT_EQ(zkdecode::FindPjl(items, "SET RESOLUTION=300"), nullptr);
  // FindPjl needs the whole command, so a tail of it finds nothing.
  EXPECT_EQ(zkdecode::FindPjl(items, "RESOLUTION=600"), nullptr);
  const auto moves = zkdecode::FindHpgl(items, "PU");
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[1]->numbers, (std::vector<double>{3, 4}));
  // ESC*r-3U decodes without an error, unlike ESC*r5U in MalformedEscapes.
  EXPECT_EQ(zkdecode::FirstError(items), nullptr);
}

}  // namespace
