// The settings record's layout and its field table: sizes, identification words, every
// row inside the record and findable by name, secrets marked, and the table's rules.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "devmode_fields.h"
#include "zk/platform.h"

namespace {

TEST(DevmodeLayoutTest, SizesOfTheParts) {
  // The record is 4424 bytes, and its private part starts at 220, right after the public part,
  // with dwFinishingMode.
  EXPECT_EQ(sizeof(DRVDEVMODE), 4424u);
  EXPECT_EQ(offsetof(DRVDEVMODE, dwFinishingMode), 220u);
  EXPECT_EQ(kDevmodePublicBytes + kDevmodePrivateBytes, 4424u);
  EXPECT_EQ(kDevmodeSpecVersion, 0x401);
  EXPECT_EQ(kDevmodeDriverVersion, 0x500);
}

// Rows must be sorted by offset and must not overlap. Each must be found both by name and by its
// start offset and must carry a meaning text.
TEST(DevmodeLayoutTest, EveryRowIsInsideTheRecordAndNamedOnce) {
  std::set<std::u16string> names;
  size_t end = 0;
  for (const DEVMODEFIELD& field : DevmodeFields()) {
    const std::string name = zk::Utf16ToUtf8(field.name);
    EXPECT_TRUE(names.insert(field.name).second) << name;
    EXPECT_GE(field.offset, end) << name << " overlaps the row before it";
    // The sum is done in size_t so it cannot wrap in the narrower field types.
    end = size_t{field.offset} + field.bytes;
    EXPECT_LE(end, sizeof(DRVDEVMODE)) << name;
    EXPECT_EQ(FindDevmodeField(field.name), &field) << name;
    EXPECT_EQ(FindDevmodeFieldAt(field.offset), &field) << name;
    EXPECT_NE(field.meaning[0], 0) << name;
  }
  EXPECT_EQ(FindDevmodeField(u"NoSuchField"), nullptr);
  EXPECT_EQ(FindDevmodeFieldAt(260), nullptr);  // bytes between fields
  // FinishFlags is one 32-bit word: its high half holds the punch bits.
  const DEVMODEFIELD* finish = FindDevmodeField(u"FinishFlags");
  ASSERT_NE(finish, nullptr);
  // 1070 is two bytes into FinishFlags, so a lookup inside a field returns that field.
  EXPECT_EQ(finish->offset, 1068);
  EXPECT_EQ(finish->bytes, 4);
  EXPECT_EQ(FindDevmodeFieldAt(1070), finish);
}

// Exactly these five fields carry the secret mark. A new secret field must be added to this set,
// and a field left out of it fails here.
TEST(DevmodeLayoutTest, SecretsAreMarked) {
  const std::set<std::u16string> secrets = {u"HoldJobPin", u"ValCode_SendData", u"ValCode_Pass", u"UA_Password",
                                            u"UserAuthBlock"};
  for (const DEVMODEFIELD& field : DevmodeFields())
    EXPECT_EQ(field.secret, secrets.count(field.name) == 1) << zk::Utf16ToUtf8(field.name);
}

// Each value is written and read back at the field's width. The byte just after the field must
// keep its 0xCC fill.
TEST(DevmodeLayoutTest, NumericFieldsRoundTripAtTheirWidth) {
  struct Row {
    const char16_t* name;
    LONG written;
    LONG read;
  };
  const Row rows[] = {
      {u"Darkness", -7, -7},                       // 16-bit signed
      {u"Darkness", 0x12345, 0x2345},              // cut to 16 bits
      {u"InstalledOptions", 0xFFFF, 0xFFFF},       // 16-bit unsigned
      {u"fPunchUnit", 0x1FF, 0xFF},                // 8-bit
      {u"dwSignature", -1, -1},                    // 32-bit signed
      {u"FinishFlags", static_cast<LONG>(0x80010001), static_cast<LONG>(0x80010001)},
      {u"dmCopies", 999, 999},                     // public part
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    DRVDEVMODE record;
    std::memset(&record, 0xCC, sizeof record);
    const DEVMODEFIELD* field = FindDevmodeField(rows[i].name);
    ASSERT_NE(field, nullptr) << "row " << i;
    WriteDevmodeField(record, *field, rows[i].written);
    EXPECT_EQ(ReadDevmodeField(record, *field), rows[i].read) << "row " << i;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
    EXPECT_EQ(bytes[field->offset + field->bytes], 0xCC) << "row " << i << ": wrote past the field";
  }
}

// The rules run here with no capabilities. EnlargeFlags -1 is read as 0xFFFFFFFF and clamped down
// to 15, not up to 0.
TEST(DevmodeRulesTest, FieldRulesReplaceWhatTheyDoNotAccept) {
  struct Row {
    const char16_t* field;
    LONG value;
    LONG expected;
  };
  const Row rows[] = {
      {u"OverlapWidth", 200, 200},           // range 0..200, else 0
      {u"OverlapWidth", 201, 0},
      {u"OverlapWidth", -1, 0},
      {u"ImageThinOut", 32, 100},            // range with another replacement
      {u"dmCopies", 0, 1},                   // clamp 1..999
      {u"dmCopies", 1200, 999},
      {u"dmScale", 401, 400},
      {u"EnlargeFlags", 16, 15},             // unsigned clamp
      {u"EnlargeFlags", -1, 15},             // 0xFFFFFFFF is above the range
      {u"K_RGB_LimitColor", 0x1000000, 0x151515},
      {u"OutputBin", 17, 17},                // one of 0, 1, 17, 18
      {u"OutputBin", 2, 0},
      {u"dwSignature", -1, -1},
      {u"dwSignature", 5, -1},
      {u"dwSignature", 4, 4},
      {u"SouceOption", 0xFFFF, 0x107},       // mask
      {u"dwRegistColor", static_cast<LONG>(0xFF112233), 0x112233},
      {u"FitFlags", 0x13, 0x13},             // any other bit: 0
      {u"FitFlags", 0x17, 0},
      {u"NupOrder", 0x20001, 0x20001},
      {u"NupOrder", 0x100001, 0x20001},
      {u"reserved448", 3, 1},                // forced
      {u"PaperCut", 7, 1},                   // non-zero becomes 1
      {u"SLP_Start", kSlpStartFromUi, kSlpStartFromUi},
      {u"SLP_Start", 40000, 0},
      {u"SLP_Start", -32768, -32768},
      {u"SLP_Cut", kSlpStartFromUi, kSlpStartFromUi},
      {u"SLP_Cut", -1, 0},
      {u"SLP_Cut", 32767, 32767},
      {u"ScreenSelect", 0x0203, 0x0203},
      {u"ScreenSelect", 0x0204, 0x0201},     // kind above 3 becomes 1, step kept
      {u"ScreenSelect", 0x0703, 0xFD03},     // step above 5: automatic by resolution
      {u"ScreenSelect", 0xFE02, 0xFE02},
      {u"reserved462", 0x0104, 0x0101},      // low byte above 3: 1, bit 8 kept
      {u"reserved462", 0x0203, 0x0003},      // outside 256..511: low byte only
      {u"WatermarkFlags", 1, 1},
      {u"WatermarkFlags", 6, 6},             // bit 1 set: any value
      {u"WatermarkFlags", 4, 0},
      {u"DetailFlags", 0x12, 0x10},          // bit 1 always cleared
      {u"DetailFlags", 0x4, 0x9018},
      {u"True_K_Save", 6, 2},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const DEVMODEFIELD* field = FindDevmodeField(rows[i].field);
    ASSERT_NE(field, nullptr) << "row " << i;
    EXPECT_EQ(ApplyFieldRule(*field, field->rule, rows[i].value, 0), rows[i].expected) << "row " << i;
  }
}

// These rules depend on capabilities. UsePrinterFont 3 becomes 1 only with font substitution;
// without it the value is 0.
TEST(DevmodeRulesTest, RulesThatFallBackToTheModel) {
  struct Row {
    const char16_t* field;
    LONG value;
    CAPFLAGS caps;
    LONG expected;
  };
  const Row rows[] = {
      {u"UsePrinterFont", 1, 0, 1},
      {u"UsePrinterFont", 3, CAP_FONTSUBSTITUTION, 1},
      {u"UsePrinterFont", 3, 0, 0},
      {u"PortDirect", 9, CAP_REVERSEPORTRAIT, 1},
      {u"PortDirect", 9, 0, 0},
      {u"GraphicsFlags", 0x1121, CAP_MKK, 0x1121},
      {u"GraphicsFlags", 0x8, CAP_MKK, 1},
      {u"GraphicsFlags", 0x8, 0, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const DEVMODEFIELD* field = FindDevmodeField(rows[i].field);
    ASSERT_NE(field, nullptr) << "row " << i;
    EXPECT_EQ(ApplyFieldRule(*field, field->rule, rows[i].value, rows[i].caps), rows[i].expected) << "row " << i;
  }
}

TEST(DevmodeRulesTest, TextFieldsEndInsideThemselvesAndThePasswordIsNeverKept) {
  DRVDEVMODE record;
  // With the 0x41 fill, no text field ends inside itself before the rules run.
  std::memset(&record, 0x41, sizeof record);
  ApplyTextRule(record, *FindDevmodeField(u"UA_UserName"));
  ApplyTextRule(record, *FindDevmodeField(u"ValCode_Pass"));
  // Only the last character of the user name is forced to 0. The character before it keeps the
  // fill, so the rule terminates the text without clearing it.
  EXPECT_EQ(record.UA_UserName[254], 0x4141);
  EXPECT_EQ(record.UA_UserName[255], 0);
  // The password field is cleared in full, not just terminated.
  for (WCHAR c : record.ValCode_Pass) EXPECT_EQ(c, 0);
  EXPECT_EQ(record.WatermarkTextParts, 0x4141);  // the field after it is untouched
}

// A pass runs every row; default building has its own variant for a few fields.
TEST(DevmodeRulesTest, BuildAndMergePassesDifferWhereTheTableSays) {
  struct Row {
    const char16_t* field;
    LONG value;
    LONG afterBuild;
    LONG afterMerge;
  };
  // For example, copies of 1200 become 1 when building but are clamped to 999 when merging, and a
  // scale of 0 becomes 100 when building but 1 when merging.
  const Row rows[] = {
      {u"dmScale", 0, 100, 1},
      {u"dmCopies", 1200, 1, 999},
      {u"reserved446", 7, 1, 0},
      {u"reserved426", 5, 5, 1},
      {u"Darkness", 51, 0, 0},  // the same rule in both
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const DEVMODEFIELD* field = FindDevmodeField(rows[i].field);
    ASSERT_NE(field, nullptr) << "row " << i;
    for (RulePass pass : {RulePass::Build, RulePass::Merge}) {
      DRVDEVMODE record;
      // The whole record is zeroed and a single field is set. The full pass then runs over every
      // row, but only that one field is checked.
      std::memset(&record, 0, sizeof record);
      WriteDevmodeField(record, *field, rows[i].value);
      ApplyFieldRules(record, 0, pass);
      EXPECT_EQ(ReadDevmodeField(record, *field), pass == RulePass::Build ? rows[i].afterBuild : rows[i].afterMerge)
          << "row " << i << (pass == RulePass::Build ? " (build)" : " (merge)");
    }
  }
}

}  // namespace
