// HP-GL/2 instructions: parameters, encoded polylines in both modes, labels and their
// terminator, and malformed instructions.
#include <gtest/gtest.h>

#include "decode/item_lookup.h"
#include "decode_test_support.h"

namespace {

using namespace decodetest;

// Offsets in the cases count from the instruction text, behind this 4-byte switch.
const Bytes kEnterHpgl = J("{ESC}%0B");

// Prepends the 4-byte ESC%0B and drops its line, so the cases list only instruction lines. Error
// offsets still count from the whole stream, so an instruction's first byte sits at 4.
std::vector<std::string> HpglLines(const Bytes& instructions) {
  std::vector<std::string> lines = Lines(Cat({kEnterHpgl, instructions}));
  lines.erase(lines.begin());
  return lines;
}

// Mnemonics split without separators ("INPC0"), lower case is upper-cased, and a space or ';' ends
// an instruction. A CO string may hold ';' and mnemonics. In 8-bit PE, 100 is doubled to 200 = 8 +
// 3*64. The low digit 63+8 gives 'G', and the terminating digit 191+3 gives C2. In 7-bit, 'a'
// (97-95 = 2) is +1. '?' then 'e' gives 0 + 6*32 = 192, which is 96.
TEST(HpglDecoding, Instructions) {
  const struct {
    Bytes instructions;
    std::vector<std::string> lines;
  } cases[] = {
      {J("INPC0,255,255,255PC1,0,0,0SP1PP1SB1LO21WU0PW0.05TR0"),
       {"HPGL IN", "HPGL PC 0,255,255,255", "HPGL PC 1,0,0,0", "HPGL SP 1", "HPGL PP 1", "HPGL SB 1", "HPGL LO 21",
        "HPGL WU 0", "HPGL PW 0.05", "HPGL TR 0"}},
      {J("IP0,0,1016,1016;SC0,600,0,600;pu100,-200;"),
       {"HPGL IP 0,0,1016,1016", "HPGL SC 0,600,0,600", "HPGL PU 100,-200"}},
      {J("SD1,277,2,1,4,12.5;DI;DI0,1;PDBZ1,2,3,4,5,6;PM2 EP"),
       {"HPGL SD 1,277,2,1,4,12.5", "HPGL DI", "HPGL DI 0,1", "HPGL PD", "HPGL BZ 1,2,3,4,5,6", "HPGL PM 2",
        "HPGL EP"}},
      {J("LBHello, world{ETX}LB{ETX}"), {"HPGL LB \"Hello, world\"", "HPGL LB \"\""}},
      {J("DT*,1;LBHi*DT;LBa*b{ETX}"), {"HPGL DT *,1", "HPGL LB \"Hi\"", "HPGL DT", "HPGL LB \"a*b\""}},
      {J("DT*;INLBx{ETX}"), {"HPGL DT *", "HPGL IN", "HPGL LB \"x\""}},  // IN restores ETX
      {J("SM*PU1,1;SM;"), {"HPGL SM *", "HPGL PU 1,1", "HPGL SM"}},
      {J("CO\"PU;x\";PU1,2"), {"HPGL CO \"PU;x\"", "HPGL PU 1,2"}},
      // Encoded polylines, 8-bit: 0 is BF, +1 C1, -1 C2, 100 the bytes 47 C2.
      {J("PE<\xBF\xBF\xC1\xC2=G\xC2\xBF;"), {"HPGL PE <0,0 1,-1 =100,0"}},
      {J("PE:\xC3>\xC3<=\xC1\xC1;"), {"HPGL PE :2 >2 <=1,1"}},
      // 7-bit mode: base 32, terminating digits from 95.
      {J("PE7ab?e\x5F;"), {"HPGL PE 7 1,-1 96,0"}},
      {J("PE;"), {"HPGL PE"}},
      {J("PE\xBF\xBF;{ESC}%0A"), {"HPGL PE 0,0", "ESC%0A"}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(HpglLines(cases[i].instructions), cases[i].lines) << "row " << i;
  }
}

// numbers holds the coordinates flat, in order, with no entries for the '<' and '=' flags. Length
// 12 runs from "PE" through ';'.
TEST(HpglDecoding, PolylineNumbers) {
  const auto items = zkdecode::Decode(Cat({kEnterHpgl, J("PE<\xBF\xBF\xC1\xC2=G\xC2\xBF;")}));
  const auto polylines = zkdecode::FindHpgl(items, "PE");
  ASSERT_EQ(polylines.size(), 1u);
  EXPECT_EQ(polylines[0]->numbers, (std::vector<double>{0, 0, 1, -1, 100, 0}));
  EXPECT_EQ(polylines[0]->offset, 4u);
  EXPECT_EQ(polylines[0]->length, 12u);
}

// Decoding continues after each error. In "PE\xBF;PU1" offsets 4 and 5 are "PE", 6 is the lone x
// digit and 7 is ';', where the error is reported. PU is still decoded after it.
TEST(HpglDecoding, MalformedInstructions) {
  const struct {
    Bytes instructions;
    std::vector<std::string> lines;
  } cases[] = {
      {J("PE\xBF;PU1"), {"HPGL PE", "ERROR at 7: PE ends between x and y", "HPGL PU 1"}},
      {J("PE\x80\xBF;"), {"HPGL PE", "ERROR at 6: byte 128 is no PE digit"}},
      {J("PE\xBF\xBF"), {"HPGL PE 0,0", "ERROR at 8: PE without its terminator"}},
      {J("PE\xBF{ESC}E"), {"HPGL PE", "ERROR at 7: PE ends between x and y", "ESC E"}},
      {J("PE:;"), {"HPGL PE", "ERROR at 7: PE number cut short"}},
      {J("PE<;"), {"HPGL PE", "ERROR at 7: PE ends after a flag"}},
      {J("PE\x7F\x7F\x7F\x7F\x7F\x7F\x7F\xBF\xBF;"), {"HPGL PE 0,0"}},  // DEL is passed over
      {J("PE\x7E\x7E\x7E\x7E\x7E\x7E\x7E\xBF;"), {"HPGL PE", "ERROR at 6: PE number of more than 7 digits"}},
      {J("PE\x7E\x7E\x7E\x7E\x7E\xFE\xBF;"), {"HPGL PE", "ERROR at 6: PE number out of range"}},
      {J("LBabc"), {"HPGL LB \"abc\"", "ERROR at 9: label without its terminator"}},
      {J("PU1,#2;SP1"), {"HPGL PU 1,#2", "ERROR at 8: parameter '#2' of PU is no number", "HPGL SP 1"}},
      {J("CO\"abc"), {"HPGL CO", "ERROR at 6: string without its closing quote"}},
      {J("12;PU"), {"ERROR at 4: bytes that start no HP-GL/2 instruction", "HPGL PU"}},
      {J("P"), {"ERROR at 4: a lone letter where an HP-GL/2 instruction starts"}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(HpglLines(cases[i].instructions), cases[i].lines) << "row " << i;
  }
}

}  // namespace
