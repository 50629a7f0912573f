// The value syntax of the model files and the mask parsers, as tables.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model_syntax.h"

namespace {

using model_syntax::TextView;
using model_syntax::YesNo;

TEST(ModelSyntaxTest, NumberFields) {
  struct Row {
    const char16_t* field;
    DWORD unsignedValue;
    LONG signedValue;
  };
  const Row rows[] = {
      {u"", 0, 0},
      {u"12", 12, 12},
      {u"  007 ", 7, 7},
      {u"0x1A", 26, 26},
      {u"0X1a", 26, 26},
      {u" 0xff", 255, 255},
      {u"0x", 0, 0},
      {u"1a2", 12, 12},            // other characters are skipped
      {u"x12y", 12, 12},
      {u"10x5", 105, 105},         // "0x" only before any digit
      {u"-5", 5, -5},              // unsigned fields ignore the sign
      {u"5-", 5, -5},              // the "-" may stand anywhere
      {u"-0x10", 16, -16},
      {u"4294967295", 4294967295u, -1},
      {u"4294967296", 0, 0},       // wraps at 32 bits
      {u"0x123456789", 0x23456789, 0x23456789},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(model_syntax::ParseNumber(rows[i].field), rows[i].unsignedValue) << "row " << i;
    EXPECT_EQ(model_syntax::ParseSignedNumber(rows[i].field), rows[i].signedValue) << "row " << i;
  }
}

TEST(ModelSyntaxTest, NumberEndingAtABlank) {
  EXPECT_EQ(model_syntax::ParseNumberToBlank(u"0x0603 ; method 3"), 0x0603u);
  EXPECT_EQ(model_syntax::ParseNumberToBlank(u"12 34"), 12u);
  EXPECT_EQ(model_syntax::ParseNumberToBlank(u"7,8"), 7u);
  EXPECT_EQ(model_syntax::ParseNumberToBlank(u""), 0u);
}

TEST(ModelSyntaxTest, NumberLists) {
  struct Row {
    const char16_t* value;
    int max;
    std::vector<DWORD> numbers;
  };
  const Row rows[] = {
      {u"0x1A, 20 ; comment", 8, {26, 20}},
      {u"1,,3", 8, {1, 0, 3}},      // an empty field is 0
      {u"3,2,", 8, {3, 2}},         // a final comma adds nothing
      {u",", 8, {0}},
      {u";3,4", 8, {}},
      {u"", 8, {}},
      {u"1;2,3", 8, {1}},
      {u"1,2,3,4,5", 3, {1, 2, 3}},  // cut at the maximum
      {u"5", 0, {}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    DWORD out[8];
    std::memset(out, 0xCC, sizeof out);
    const int count = model_syntax::ParseNumberList(rows[i].value, out, rows[i].max);
    EXPECT_EQ(std::vector<DWORD>(out, out + count), rows[i].numbers) << "row " << i;
    for (int j = count; j < 8; ++j) EXPECT_EQ(out[j], 0xCCCCCCCCu) << "row " << i << ": written past the list";
  }
  LONG quality[4];
  ASSERT_EQ(model_syntax::ParseSignedList(u"4,2,1,-1", quality, 4), 4);
  EXPECT_EQ(quality[3], -1);
}

TEST(ModelSyntaxTest, StringFields) {
  struct Row {
    const char16_t* field;
    int capacity;
    std::u16string text;
  };
  const Row rows[] = {
      {u"\"Arial\"", 64, u"Arial"},
      {u"  \"Times New Roman\"  ", 64, u"Times New Roman"},
      {u"\"\\x1B&l26A\"", 64, u"\x1B&l26A"},
      {u"\"\\X41\\x4a\"", 64, u"AJ"},         // x in either case, hex digits in either case
      {u"\"a\\x4\"", 64, u"a\\x4"},            // an incomplete escape stays as written
      {u"\"a\\q\"", 64, u"a\\q"},
      {u"\"open", 64, u"open"},                // no closing quote: to the field's end
      {u"Courier New ", 64, u"Courier New"},  // no quotes (the profile dropped a pair)
      {u"Arial\"", 64, u"Arial"},             // the rest of a value whose outer quotes went
      {u"\"\"", 64, u""},
      {u"", 64, u""},
      {u"\"Helvetica\"", 5, u"Helv"},          // cut to the capacity with its NUL
      {u"\"AB\"", 1, u""},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    WCHAR out[65];
    std::fill(std::begin(out), std::end(out), WCHAR{0xCCCC});
    const int length = model_syntax::ParseStringField(rows[i].field, out, rows[i].capacity);
    EXPECT_EQ(std::u16string(out, length), rows[i].text) << "row " << i;
    EXPECT_EQ(out[length], 0) << "row " << i;
    if (length + 1 < 65) {
      EXPECT_EQ(out[length + 1], 0xCCCC) << "row " << i << ": written past the NUL";
    }
  }
}

TEST(ModelSyntaxTest, StringFieldsInAListEndAtCommasEvenInsideQuotes) {
  model_syntax::FieldReader reader(u"\"a,b\",\"c;d\",e");
  TextView field;
  WCHAR text[16];
  std::vector<std::u16string> texts;
  while (reader.Next(field)) {
    const int length = model_syntax::ParseStringField(field, text, 16);
    texts.emplace_back(text, length);
  }
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"a", u"b", u"c"}));
}

TEST(ModelSyntaxTest, ByteFields) {
  BYTE bytes[8];
  std::memset(bytes, 0xCC, sizeof bytes);
  EXPECT_EQ(model_syntax::ParseByteField(u"\"\\x1B&l26A\"", bytes, 8), 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 6), "\x1B&l26A");
  EXPECT_EQ(bytes[6], 0xCC);
  EXPECT_EQ(model_syntax::ParseByteField(u"\"\\x1B&l3A\\x1B&l1O\"", bytes, 8), 8);  // cut at the capacity
  EXPECT_EQ(model_syntax::ParseByteField(u"\"\u0141\"", bytes, 8), 1);              // a character's low byte
  EXPECT_EQ(bytes[0], 0x41);
}

TEST(ModelSyntaxTest, YesNoValues) {
  struct Row {
    const char16_t* value;
    YesNo answer;
  };
  const Row rows[] = {
      {u"Yes", YesNo::Yes},
      {u"yES", YesNo::Yes},
      {u"Yes;comment", YesNo::Yes},
      {u"Yes ; a finisher", YesNo::Yes},
      {u"  yes", YesNo::Yes},
      {u"No", YesNo::No},
      {u"nO", YesNo::No},
      {u"None", YesNo::No},        // N followed by o
      {u"Yex", YesNo::Neither},    // the third letter is not s
      {u"Ye", YesNo::Neither},
      {u"Nah", YesNo::Neither},
      {u"True", YesNo::Neither},
      {u"1", YesNo::Neither},
      {u"", YesNo::Neither},
      {u";Yes", YesNo::Neither},   // only a comment
      {u"Only yes", YesNo::Neither},  // the first Y/N letter decides: "n" then "l"
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(model_syntax::ParseYesNo(rows[i].value), rows[i].answer) << "row " << i;
}

TEST(ModelSyntaxTest, CapFlagKeysEachHaveTheirOwnBit) {
  std::set<CAPFLAGS> bits;
  std::set<std::u16string> keys;
  for (const model_syntax::CapFlagKey& key : model_syntax::kCapFlagKeys) {
    EXPECT_EQ(key.bit & (key.bit - 1), 0u) << "one bit per key";
    bits.insert(key.bit);
    keys.insert(key.key);
  }
  EXPECT_EQ(bits.size(), std::size(model_syntax::kCapFlagKeys));
  EXPECT_EQ(keys.size(), std::size(model_syntax::kCapFlagKeys));
  CAPFLAGS all = 0;
  for (CAPFLAGS bit : bits) all |= bit;
  EXPECT_EQ(kDefaultCapFlags & ~all, 0u) << "the default mask only has bits of keys";
}

TEST(ModelSyntaxTest, FinisherTypes) {
  struct Row {
    const char16_t* value;
    FINISHERTYPE mask;
  };
  const Row rows[] = {
      {model_syntax::kDefaultFinisherType, 0x1801},
      {u"PUNCH.22344 + TRAY.12345", 0x1F1F},
      {u"PUNCH.22___ + TRAY.12_45", 0x1B03},
      {u"pUNCH.__3__", 0x4},               // the first letter in either case
      {u"punch.__3__", 0},                 // the others as written
      {u"PUNCH.2x___ + TRAY.1____", 0x103},  // a malformed punch group makes the mask 3
      {u"TRAY.1____ + PUNCH.2x___", 0x3},  // ... whatever came before it
      {u"PUNCH.2____ + TRAY.1x___", 0x1B01},  // a malformed tray group ORs in 0x1A00
      {u"TRAY.21___", 0x1A00},             // the digit must be its place's
      {u"PUNCH.2_", 0x3},                  // the end inside a group is malformed
      {u"TRAY.____5 ; PUNCH.22344", 0x1000},
      {u"", 0},
      {u"nothing here", 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(model_syntax::ParseFinisherType(rows[i].value), rows[i].mask) << "row " << i;
}

TEST(ModelSyntaxTest, IntrayTypes) {
  struct Row {
    const char16_t* value;
    INTRAYTYPE mask;
  };
  const Row rows[] = {
      {model_syntax::kDefaultIntrayType, 0},
      {u"TRAY.12345MED", 0x807F},
      {u"TRAY.1234_ME_", 0x6F},
      {u"TRAY.5_______", 0x10},
      {u"tRAY.1_______", 0x1},
      {u"TRAY.1______m", 0},       // letters only in upper case
      {u"TRAY.1____X__", 0},       // any other character: 0
      {u"TRAY.1___", 0},           // too short
      {u"x TRAY.__3_____ ; c", 0x4},
      {u"", 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(model_syntax::ParseIntrayType(rows[i].value), rows[i].mask) << "row " << i;
}

TEST(ModelSyntaxTest, OptionMasks) {
  struct Row {
    const char16_t* value;
    OPTIONMASK mask;
  };
  const Row rows[] = {
      // The built-in default ends right after its twelfth EJS character: the end reads as
      // "_", so the default is every tray, stacker, finisher and EJS bit, not the error.
      {model_syntax::kDefaultOptionMask, 0x2F5FF1FF},
      {u"TRAY.1_3__AMD_", 0x19D},
      {u"TRAY.1_3__AMD_ + STK.UD + FIN.UD + EJS22344L22344SD", 0xAF5FF19D},
      {u"TRAY.12345AMDF", 0x3FF},
      {u"tRAY.a________", 0x80},
      {u"TRAY.1_______X", 0xFF},               // an error ORs in 0xFF
      {u"TRAY.1__", 0xFF},                     // the end inside a group is an error
      {u"STK.U_", 0x1000},
      {u"STK._d", 0x2000},
      {u"STK.X_", 0x3000},
      {u"FIN.U_ + FIN._D", 0xC000},
      {u"FIN.Q_", 0xC000},
      {u"EJS22344L22344S_", 0x2F5F0000},
      {u"EJS22344L22344Sd", 0xAF5F0000},
      {u"EJS2____L_____s_", 0x20010000},
      {u"EJS22344L22344S", 0x2F5F0000},         // the end as the last character
      {u"EJS22344L22344S,TRAY.1________", 0x2F5F0000},  // "," ends the value
      {u"EJS22344L22344S;", 0x2F5F0000},
      {u"EJS22344L22344S\"", 0x2F5F0000},
      {u"EJS22344L22344SX", 0xAF5F0000},       // another last character: the error mask
      {u"TRAY.1________ + EJS22344L22344SX", 0xAF5F0000},  // replacing earlier groups' bits
      {u"EJS22344L22344SX + STK.U_", 0xAF5F1000},  // later groups still count
      {u"EJS22344x22344S_", 0xAF5F0000},       // place 6 must be L
      {u"EJS22344l22344S_", 0xAF5F0000},
      {u"EJS22344_22344S_", 0xAF5F0000},
      {u"EJS32344L22344S_", 0xAF5F0000},       // a place with another digit
      {u"EJS22344L22344Q_", 0xAF5F0000},
      {u"EJS2234", 0xAF5F0000},                // the end before the last place
      {u"eJS22344L22344S_", 0x2F5F0000},
      {u"ejs22344L22344S_", 0},
      {u"TRAY.1________\"STK.U_", 0x1},        // a double quote ends the value
      {u"", 0},
      {u"no groups", 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(model_syntax::ParseOptionMask(rows[i].value), rows[i].mask)
        << "row " << i << " got 0x" << std::hex << model_syntax::ParseOptionMask(rows[i].value);
}

TEST(ModelSyntaxTest, Locations) {
  struct Row {
    const char16_t* value;
    WORD location;
  };
  const Row rows[] = {{u"COM", kLocationCom}, {u"JPN", kLocationJpn}, {u"ENU", kLocationEnu},
                      {u"ENG", kLocationEng}, {u"AOS", kLocationAos}, {u"jpn", kLocationCom},
                      {u"JPNX", kLocationCom}, {u"JPN ; Japan", kLocationJpn}, {u"", kLocationCom}};
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(model_syntax::ParseLocation(rows[i].value), rows[i].location) << "row " << i;
}

}  // namespace
