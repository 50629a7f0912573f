// The default settings record: a golden record per shipped model (compared field by field
// through the field table), byte-identical records from two fresh roots, and the rules
// of default building as tables. Set ZKTM_UPDATE_GOLDEN=1 to rewrite the goldens after a
// deliberate change.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "devmode_defaults.h"
#include "devmode_fields.h"
#include "devmode_quality.h"
#include "devmode_rules.h"
#include "driver_family.h"
#include "fixtures/fixture_files.h"
#include "model_data.h"
#include "support/scratch_root.h"
#include "common/support/shipped_machine.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

namespace fs = std::filesystem;

// The name is longer than the device-name field can hold, so the golden test expects only its
// first 31 characters, "Office colour printer on the se", in dmDeviceName.
constexpr char16_t kPrinterName[] = u"Office colour printer on the second floor";

// The LONG is cast to unsigned so a negative value prints as its 32-bit pattern: -1 becomes
// 0xFFFFFFFF. Ten characters plus the terminator fit in the 16-byte buffer.
std::string Hex(LONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

// The fields in which two records differ, named by the field table; bytes between
// fields are named by their offset.
std::vector<std::string> DevmodeDifferences(const DRVDEVMODE& expected, const DRVDEVMODE& actual) {
  // Differences are listed in offset order, so the expected list in the decoder test follows the
  // record's layout and not the order in which the test set the fields.
  std::vector<std::string> differences;
  const BYTE* a = reinterpret_cast<const BYTE*>(&expected);
  const BYTE* b = reinterpret_cast<const BYTE*>(&actual);
  // Each step covers one named field, found by its offset, or a single unnamed byte. Gaps are
  // walked one byte at a time, so the walk reaches each field exactly at its start offset and
  // compares the field whole.
  for (size_t at = 0; at < sizeof(DRVDEVMODE);) {
    const DEVMODEFIELD* field = FindDevmodeFieldAt(at);
    // When no field is found, the step is one byte. A change between fields is then reported with
    // its exact offset, such as "byte 260".
    const size_t bytes = field ? field->bytes : 1;
    if (std::memcmp(a + at, b + at, bytes) != 0) {
      if (!field) {
        differences.push_back("byte " + std::to_string(at) + ": expected " + std::to_string(a[at]) + ", got " +
                              std::to_string(b[at]));
      } else if (field->type == FieldType::Text) {
        // Both sides of a text field are read as NUL-terminated UTF-16 from the field's offset and
        // quoted. An empty name therefore shows as "".
        const auto text = [&](const BYTE* record) {
          return "\"" + zk::Utf16ToUtf8(reinterpret_cast<const WCHAR*>(record + at)) + "\"";
        };
        differences.push_back(zk::Utf16ToUtf8(field->name) + ": expected " + text(a) + ", got " + text(b));
      } else if (field->type == FieldType::Bytes || field->type == FieldType::Stamps) {
        differences.push_back(zk::Utf16ToUtf8(field->name) + ": contents differ");
      } else {
        // Numeric fields are read at their own width through the field table and shown in hex,
        // such as "FinishFlags: expected 0x0, got 0x10001".
        differences.push_back(zk::Utf16ToUtf8(field->name) + ": expected " +
                              Hex(ReadDevmodeField(expected, *field)) + ", got " +
                              Hex(ReadDevmodeField(actual, *field)));
      }
    }
    // The walk advances by the width just compared, so every byte of the record is compared
    // exactly once.
    at += bytes;
  }
  return differences;
}

// Each difference goes on its own indented line so a failure message can list many of them.
std::string Describe(const std::vector<std::string>& differences) {
  std::string text;
  for (const std::string& line : differences) text += "  " + line + "\n";
  return text;
}

// memset sets every byte, padding included, so the bytewise comparisons and the golden files never
// pick up leftover stack contents.
DRVDEVMODE Zeroed() {
  DRVDEVMODE record;
  std::memset(&record, 0, sizeof record);
  return record;
}

// The default record of a driver on a machine with the shipped data, loading its model first.
DRVDEVMODE DefaultRecord(const std::u16string& driver) {
  // The record starts zeroed, so any byte BuildDefaultDevmode leaves alone reads as zero and stays
  // the same from run to run.
  DRVDEVMODE record = Zeroed();
  DATAVERSION stamps{};
  // LoadModelData fills the stamps that the builder later copies into the record's DataVersion.
  LoadModelData(driver.c_str(), &stamps, FALSE);
  MODELVIEW view;
  // EXPECT rather than ASSERT because the helper returns a value. A failure is still recorded, and
  // the caller gets whatever record was built.
  EXPECT_TRUE(GetModelView(driver.c_str(), &view)) << zk::Utf16ToUtf8(driver);
  EXPECT_TRUE(BuildDefaultDevmode(record, view, stamps, kPrinterName, driver.c_str())) << zk::Utf16ToUtf8(driver);
  return record;
}

// Every non-alphanumeric character becomes '_', so "Valmiro ZKTM C3530" maps to
// "Valmiro_ZKTM_C3530.bin" in the devmode directory beside the model goldens.
std::string GoldenPath(const std::u16string& driver) {
  std::string name = zk::Utf16ToUtf8(driver);
  // The cast to unsigned char keeps std::isalnum defined for UTF-8 bytes above 0x7F. Those bytes
  // are replaced as well.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return std::string(ZK_MODEL_GOLDEN) + "/../devmode/" + name + ".bin";
}

// The decoder names what differs before it is trusted with the goldens.
TEST(DevmodeGoldenTest, DifferencesAreNamedByField) {
  // Two zeroed records that differ in four places: a public field, an unnamed byte, a text field
  // and a 32-bit private field.
  DRVDEVMODE expected = Zeroed();
  DRVDEVMODE actual = Zeroed();
  actual.dm.dmCopies = 3;
  actual.FinishFlags = 0x10001;
  lstrcpynW(actual.ModelName, u"Other", kDevmodeNameChars);
  // Offset 260 lies between fields, so the decoder must report it as a raw byte and not attach it
  // to a neighbouring field.
  reinterpret_cast<BYTE*>(&actual)[260] = 7;
  EXPECT_EQ(DevmodeDifferences(expected, actual),
            (std::vector<std::string>{"dmCopies: expected 0x0, got 0x3", "byte 260: expected 0, got 7",
                                      "ModelName: expected \"\", got \"Other\"",
                                      "FinishFlags: expected 0x0, got 0x10001"}));
}

TEST(DevmodeGoldenTest, EveryShippedModelHasItsGoldenDefaultRecord) {
  // Without the shipped data the test is skipped rather than failed.
  if (!zktest::HaveShippedData()) GTEST_SKIP() << "no shipped data in " << ZK_SHIPPED_DATA;
  zktest::ShippedMachine machine;
  // At least six shipped drivers are expected, so an empty or partial data set cannot pass by
  // checking nothing.
  ASSERT_GE(machine.drivers().size(), 6u);
  for (const zktest::ShippedDriver& shipped : machine.drivers()) {
    const std::u16string& driver = shipped.name;
    const std::string name = zk::Utf16ToUtf8(driver);
    const DRVDEVMODE record = DefaultRecord(driver);
    // 220 public bytes plus 4204 private bytes make the 4424-byte record that the layout test pins
    // down.
    EXPECT_EQ(record.dm.dmSize, 220) << name;
    EXPECT_EQ(record.dm.dmDriverExtra, 4204) << name;
    EXPECT_EQ(record.dm.dmSpecVersion, 0x401) << name;
    EXPECT_EQ(record.dm.dmDriverVersion, 0x500) << name;
    EXPECT_EQ(zk::Utf16ToUtf8(record.dm.dmDeviceName), "Office colour printer on the se") << name;
    // The model name is cut to the first 31 characters of the driver name.
    EXPECT_EQ(std::u16string(record.ModelName), driver.substr(0, 31)) << name;
    const MODELINFO* info = FindModelInfo(driver.c_str());
    ASSERT_NE(info, nullptr) << name;
    // RasterOutput is 0 when the model has resident fonts and 1 otherwise. The table test checks
    // the same rule on a changed copy.
    EXPECT_EQ(record.RasterOutput, (info->capFlags & CAP_RESIDENTFONT) ? 0 : 1) << name;

    const std::string path = GoldenPath(driver);
    const std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
    // When the variable is set at all, with any value, the golden is rewritten from the current
    // record before the comparison, so the comparison then passes by construction.
    if (std::getenv("ZKTM_UPDATE_GOLDEN")) {
      fs::create_directories(fs::path(path).parent_path());
      std::ofstream(path, std::ios::binary) << bytes;
    }
    const std::string golden = zktest::ReadFixture(path);
    // The size check comes before the memcpy so a short or missing golden fails the test instead
    // of being read past its end.
    ASSERT_EQ(golden.size(), sizeof(DRVDEVMODE)) << path;
    DRVDEVMODE expected;
    std::memcpy(&expected, golden.data(), sizeof expected);
    const std::vector<std::string> differences = DevmodeDifferences(expected, record);
    EXPECT_TRUE(differences.empty()) << name << " differs from its golden record:\n" << Describe(differences);
  }
}

// The first machine is destroyed at the end of its block before the second one is built. Any state
// that carries over between roots, or any byte left unset, makes the records differ.
TEST(DevmodeGoldenTest, TwoFreshRootsGiveTheSameRecords) {
  if (!zktest::HaveShippedData()) GTEST_SKIP() << "no shipped data in " << ZK_SHIPPED_DATA;
  std::vector<DRVDEVMODE> first;
  {
    zktest::ShippedMachine machine;
    for (const auto& shipped : machine.drivers()) first.push_back(DefaultRecord(shipped.name));
  }
  zktest::ShippedMachine machine;
  ASSERT_EQ(machine.drivers().size(), first.size());
  // Records are matched by index, so both machines must list the drivers in the same order.
  for (size_t i = 0; i < first.size(); ++i) {
    const DRVDEVMODE again = DefaultRecord(machine.drivers()[i].name);
    EXPECT_EQ(std::memcmp(&first[i], &again, sizeof again), 0)
        << zk::Utf16ToUtf8(machine.drivers()[i].name) << "\n" << Describe(DevmodeDifferences(first[i], again));
  }
}

// Default building on a private copy of a shipped model, changed one key or capability
// at a time. The shared entry is never written.
class DevmodeBuildTest : public testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp skips the test body as well, so the tests below do not run without the
    // shipped data.
    if (!zktest::HaveShippedData()) GTEST_SKIP() << "no shipped data in " << ZK_SHIPPED_DATA;
    machine_ = std::make_unique<zktest::ShippedMachine>();
    // The tests use only the first shipped driver. Its stamps and shared view are loaded once per
    // test.
    driver_ = machine_->drivers().front().name;
    LoadModelData(driver_.c_str(), &stamps_, FALSE);
    ASSERT_TRUE(GetModelView(driver_.c_str(), &shared_));
  }

  // The default record of the model with `change` applied to a copy of it.
  template <typename Change>
  DRVDEVMODE Build(Change change) {
    // The change is applied to a copy, so no row can alter the shared model entry that later rows
    // and tests read.
    auto info = std::make_unique<MODELINFO>(*shared_.info);
    change(*info);
    MODELVIEW view = shared_;
    view.info = info.get();
    // The defaults pointer must follow the copy. Otherwise the builder would still read the shared
    // entry's unchanged settings.
    view.defaults = &info->ud;
    DRVDEVMODE record;
    // The 0xCC fill means a field the builder never writes keeps a visible garbage value and fails
    // the row that reads it.
    std::memset(&record, 0xCC, sizeof record);
    EXPECT_TRUE(BuildDefaultDevmode(record, view, stamps_, kPrinterName, driver_.c_str()));
    return record;
  }

  std::unique_ptr<zktest::ShippedMachine> machine_;
  std::u16string driver_;
  DATAVERSION stamps_{};
  MODELVIEW shared_{};
};

TEST_F(DevmodeBuildTest, LeavesTheSharedModelAlone) {
  // The model info is snapshotted before the build so a bytewise comparison afterwards shows any
  // write into the shared entry.
  const MODELINFO before = *shared_.info;
  DRVDEVMODE record = Zeroed();
  ASSERT_TRUE(BuildDefaultDevmode(record, shared_, stamps_, kPrinterName, driver_.c_str()));
  EXPECT_EQ(std::memcmp(&before, shared_.info, sizeof before), 0);
  // The stamps from LoadModelData are copied unchanged into the record's DataVersion.
  EXPECT_EQ(std::memcmp(&record.DataVersion, &stamps_, sizeof stamps_), 0);
}

TEST_F(DevmodeBuildTest, NoModelNoRecord) {
  // With no model info, the builder returns FALSE.
  MODELVIEW empty{};
  DRVDEVMODE record = Zeroed();
  EXPECT_FALSE(BuildDefaultDevmode(record, empty, stamps_, kPrinterName, driver_.c_str()));
}

// Each row changes one key or capability on a copy and reads one derived field by its table name.
// For example, 0 copies falls back to 1, while 999 is kept as it is.
TEST_F(DevmodeBuildTest, KeysAndCapabilitiesDecideTheDerivedFields) {
  struct Row {
    const char* what;
    void (*change)(MODELINFO&);
    const char16_t* field;
    LONG expected;
  };
  const Row rows[] = {
      {"copies outside 1..999", [](MODELINFO& m) { m.ud.Copies = 0; }, u"dmCopies", 1},
      {"copies kept", [](MODELINFO& m) { m.ud.Copies = 999; }, u"dmCopies", 999},
      {"scale 0", [](MODELINFO& m) { m.ud.dmScale = 0; }, u"dmScale", 100},
      {"orientation 3", [](MODELINFO& m) { m.ud.Orientation = 3; }, u"dmOrientation", 1},
      {"booklet without duplex capability",
       [](MODELINFO& m) { m.capFlags &= ~CAP_DUPLEX; m.ud.dwFinishingMode = 1; m.ud.Duplex = 1; },
       u"dwFinishingMode", 0},
      {"booklet without duplex unit",
       [](MODELINFO& m) { m.capFlags |= CAP_DUPLEX; m.ud.dwFinishingMode = 1; m.ud.Duplex = 0; },
       u"dwFinishingMode", 0},
      {"booklet", [](MODELINFO& m) { m.capFlags |= CAP_DUPLEX; m.ud.dwFinishingMode = 1; m.ud.Duplex = 1; },
       u"dwFinishingMode", 1},
      {"booklet band", [](MODELINFO& m) {
         // When booklet mode stays in effect, BandWidth is taken from the booklet band width, 40
         // here.
         m.capFlags |= CAP_DUPLEX; m.ud.dwFinishingMode = 1; m.ud.Duplex = 1; m.ud.BandWidth_BookLet = 40;
       }, u"BandWidth", 40},
      {"duplex without capability", [](MODELINFO& m) { m.capFlags &= ~CAP_DUPLEX; m.ud.dmDuplex = 2; },
       u"dmDuplex", 0},
      {"resident fonts", [](MODELINFO& m) { m.capFlags |= CAP_RESIDENTFONT; }, u"RasterOutput", 0},
      {"no resident fonts", [](MODELINFO& m) { m.capFlags &= ~CAP_RESIDENTFONT; }, u"RasterOutput", 1},
      {"memory, resident fonts, 600 dpi",
       [](MODELINFO& m) { m.capFlags |= CAP_RESIDENTFONT; m.ud.PrintQuality = 600; m.ud.UiQuality = -3;
                          m.qualityType[1] = 1; },
       u"AvailableMemory", 3316 - 320},
      {"memory, no resident fonts, 1200 dpi step",
       [](MODELINFO& m) { m.capFlags &= ~CAP_RESIDENTFONT; m.ud.PrintQuality = -4; m.qualityType[0] = 5; },
       u"AvailableMemory", 3496 - 480},
      {"quality step follows a negative print quality",
       [](MODELINFO& m) { m.ud.PrintQuality = -2; m.ud.UiQuality = -4; }, u"UiQuality", -2},
      {"quality step out of range", [](MODELINFO& m) { m.ud.PrintQuality = 600; m.ud.UiQuality = 3; },
       u"UiQuality", -3},
      {"N-up from the index", [](MODELINFO& m) { m.ud.multipage = 5; }, u"NupPages", 9},
      {"N-up order", [](MODELINFO& m) { m.ud.multiPort = 2; m.ud.multiLand = 1; }, u"NupOrder", 0x20004},
      {"poster tiles", [](MODELINFO& m) { m.ud.Enlarge = 2; }, u"EnlargeTiles", 9},
      {"poster tiles otherwise", [](MODELINFO& m) { m.ud.Enlarge = 3; }, u"EnlargeTiles", 2},
      {"job type options", [](MODELINFO& m) { m.ud.dwJobTypeOption = 5; }, u"JobTypeOptions", 0x1B},
      {"secure printing only", [](MODELINFO& m) {
         // Five keys together make the expected InstalledOptions word of 0xD.
         m.ud.CriptJobOnly = 2; m.ud.Finisher = 1; m.ud.Hdd = 0; m.ud.Duplex = 1; m.ud.CardAuth = 0;
       }, u"InstalledOptions", 0xD},
      {"TrueType as outlines", [](MODELINFO& m) { m.ud.OUTorBIT = 0; }, u"dmTTOption", DMTT_DOWNLOAD_OUTLINE},
      {"TrueType downloaded", [](MODELINFO& m) { m.ud.OUTorBIT = 1; }, u"dmTTOption", DMTT_DOWNLOAD},
      {"printer fonts without substitution",
       [](MODELINFO& m) { m.capFlags &= ~CAP_FONTSUBSTITUTION; m.ud.UsePrinterFont = 1; }, u"UsePrinterFont", 0},
      {"automatic black mode", [](MODELINFO& m) { m.ud.AutoColorBkMode = 7; }, u"AutoColorBkMode", 1},
      {"CMY density", [](MODELINFO& m) { m.ud.CMYDensity = 5; }, u"CMYDensity", 0},
      {"long edge needs an A3 printer", [](MODELINFO& m) {
         // Without the A3 capability, long edge does not take effect and SizeCheck keeps sizechk's
         // 1. With the capability, the next row gets 2.
         m.capFlags &= ~CAP_A3PRINTER; m.ud.LongEdge = 1; m.ud.sizechk = 1;
       }, u"SizeCheck", 1},
      {"long edge", [](MODELINFO& m) { m.capFlags |= CAP_A3PRINTER; m.ud.LongEdge = 1; m.ud.sizechk = 0; },
       u"SizeCheck", 2},
      {"stapling", [](MODELINFO& m) { m.ud.fStaplePos = 3; }, u"FinishFlags", 1},
      {"graphics flags need MKK", [](MODELINFO& m) { m.capFlags &= ~CAP_MKK; m.ud.AlMatte = 1; },
       u"GraphicsFlags", 0},
      {"graphics flags", [](MODELINFO& m) {
         // With CAP_MKK, these keys together give 0x1024. Without CAP_MKK, the row above shows
         // GraphicsFlags staying 0.
         m.capFlags |= CAP_MKK; m.ud.BlackFinish = 2; m.ud.AlMatte = 1; m.ud.PopBlkGen = 1; m.ud.Rop_MultiColor = 0;
       }, u"GraphicsFlags", 0x1024},
      {"registration colour", [](MODELINFO& m) { m.ud.dwRegistColor = 0x7F123456; }, u"dwRegistColor", 0x123456},
  };
  // ASSERT on the lookup stops the test if a row names a field the table lacks, since the lookup
  // result is dereferenced next.
  for (size_t i = 0; i < std::size(rows); ++i) {
    const DRVDEVMODE record = Build(rows[i].change);
    const DEVMODEFIELD* field = FindDevmodeField(rows[i].field);
    ASSERT_NE(field, nullptr) << "row " << i;
    EXPECT_EQ(ReadDevmodeField(record, *field), rows[i].expected) << "row " << i << ": " << rows[i].what;
  }
}

// Each row gives bits that must be set and bits that must be clear in dmFields. Bits outside both
// masks are not checked.
TEST_F(DevmodeBuildTest, FieldsFlags) {
  struct Row {
    const char* what;
    void (*change)(MODELINFO&);
    DWORD set;
    DWORD clear;
  };
  const Row rows[] = {
      {"base", [](MODELINFO& m) { m.ud.Duplex = 0; m.ud.ScaleField = 0; m.ud.APQuality = 0; }, 0x40F03,
       DM_DUPLEX | DM_SCALE},
      {"duplex unit", [](MODELINFO& m) { m.ud.Duplex = 1; }, DM_DUPLEX, 0},
      {"scale", [](MODELINFO& m) { m.ud.ScaleField = 1; }, DM_SCALE, 0},
      {"application quality", [](MODELINFO& m) { m.ud.APQuality = 1; }, 0, DM_PRINTQUALITY},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const DRVDEVMODE record = Build(rows[i].change);
    EXPECT_EQ(record.dm.dmFields & rows[i].set, rows[i].set) << "row " << i << ": " << rows[i].what;
    EXPECT_EQ(record.dm.dmFields & rows[i].clear, 0u) << "row " << i << ": " << rows[i].what;
  }
}

// Steps -4 to -1 are kept, and any lower step becomes -3. Of the positive values only 300, 600 and
// 1200 are kept; anything else, 0 included, becomes 600.
TEST(DevmodeQualityTest, PrintQualityNormalised) {
  const struct {
    LONG in;
    SHORT out;
  } rows[] = {{-4, -4}, {-1, -1}, {-5, -3}, {-300, -3}, {300, 300}, {600, 600}, {1200, 1200},
              {0, 600},  {301, 600}, {2400, 600}, {1, 600}};
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(NormalisePrintQuality(rows[i].in), rows[i].out) << "row " << i;
}

TEST(DevmodeQualityTest, StepsMoveTowardsDraft) {
  MODELINFO info{};
  // The array is indexed by step, -4 through -1, and -1 marks a missing step.
  const SHORT types[] = {-1, 1, -1, 0};  // high missing, -3 is row 1, -2 missing, draft row 0
  std::copy(std::begin(types), std::end(types), info.qualityType);
  // Step -4 is missing, so the lookup moves towards draft to step -3 and finds row 1.
  EXPECT_EQ(QualityRowOfStep(info, -4), 1);
  EXPECT_EQ(QualityRowOfStep(info, -2), 0);
  EXPECT_EQ(DpiOfStep(info, -2), 300);
  EXPECT_FALSE(IsStepAvailable(info, -4));
  EXPECT_TRUE(IsStepAvailable(info, -3));
  info.qualityType[3] = -1;
  // Once draft is missing too, step -2 has no row, and DpiOfStep falls back to 600 instead of the
  // 300 of draft row 0.
  EXPECT_EQ(QualityRowOfStep(info, -2), -1);
  EXPECT_EQ(DpiOfStep(info, -2), 600);
  EXPECT_EQ(QualityRowOfStep(info, 600), -1);
}

// Positions past the menu give mode 0 and tab 0: position 5 on the full menu and position 4 on the
// short one. A monochrome model always gets mode 2, and only position 1 keeps tab 1.
TEST(DevmodeColourTest, ColourModeFromTheTabPosition) {
  const struct {
    CAPFLAGS caps;
    SHORT position;
    SHORT mode, tab;
  } rows[] = {
      {0, 0, 0, 0}, {0, 1, 1, 1}, {0, 2, 1, 2}, {0, 3, 1, 0}, {0, 4, 2, 0}, {0, 5, 0, 0},
      {CAP_SHORTMENU, 0, 0, 0}, {CAP_SHORTMENU, 1, 1, 1}, {CAP_SHORTMENU, 2, 1, 0},
      {CAP_SHORTMENU, 3, 2, 0}, {CAP_SHORTMENU, 4, 0, 0},
      {CAP_MONOCHROME, 0, 2, 0}, {CAP_MONOCHROME, 1, 2, 1}, {CAP_MONOCHROME | CAP_SHORTMENU, 2, 2, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    MODELINFO info{};
    info.capFlags = rows[i].caps;
    const COLOURDEFAULT colour = DefaultColourMode(info, rows[i].position);
    EXPECT_EQ(colour.mode, rows[i].mode) << "row " << i;
    EXPECT_EQ(colour.tab, rows[i].tab) << "row " << i;
  }
}

TEST_F(DevmodeBuildTest, ColourFieldsFollowTheMode) {
  const struct {
    SHORT fColor;
    SHORT position;
    CAPFLAGS caps;
    SHORT dmColor, colorPrint, colorMode, fColorField;
  } rows[] = {
      {1, 0, 0, DMCOLOR_COLOR, 1, 0, 1},
      {1, 1, 0, DMCOLOR_COLOR, 1, 1, 1},
      {1, 4, 0, DMCOLOR_MONOCHROME, 0, 1, 1},
      {1, 0, CAP_MONOCHROME, DMCOLOR_MONOCHROME, 0, 1, 1},
      {0, 0, 0, DMCOLOR_MONOCHROME, 1, 0, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    const DRVDEVMODE record = Build([&](MODELINFO& m) {
      // Both capability bits are cleared first so that each row's caps alone decide the colour
      // mode.
      m.capFlags &= ~(CAP_MONOCHROME | CAP_SHORTMENU);
      m.capFlags |= row.caps;
      m.ud.fColor = row.fColor;
      m.ud.ColorTabPosition = row.position;
    });
    // Mode 2, whether from position 4 or from a monochrome model, gives DMCOLOR_MONOCHROME with
    // ColorPrint 0. fColor 0 also gives monochrome, but keeps ColorPrint 1.
    EXPECT_EQ(record.dm.dmColor, row.dmColor) << "row " << i;
    EXPECT_EQ(record.ColorPrint, row.colorPrint) << "row " << i;
    EXPECT_EQ(record.ColorMode, row.colorMode) << "row " << i;
    EXPECT_EQ(record.fColor, row.fColorField) << "row " << i;
  }
}

// Collate is dropped only when CollateStyle is 1, fCollate is 0 and DetailFlags has 0x10. The
// record starts with dmFields at 0, so the rows that keep collate show the rule setting DM_COLLATE
// itself.
TEST(DevmodeColourTest, CollateRule) {
  const struct {
    SHORT collateStyle, fCollate;
    WORD detail;
    bool dropped;
  } rows[] = {{1, 0, 0x10, true}, {0, 0, 0x10, false}, {1, 1, 0x10, false}, {1, 0, 0x0, false}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    UDSETTINGS ud{};
    ud.CollateStyle = rows[i].collateStyle;
    DRVDEVMODE record = Zeroed();
    record.fCollate = rows[i].fCollate;
    record.DetailFlags = rows[i].detail;
    record.dm.dmCollate = 1;
    ApplyCollateRule(record, ud);
    EXPECT_EQ((record.dm.dmFields & DM_COLLATE) == 0, rows[i].dropped) << "row " << i;
    EXPECT_EQ(record.dm.dmCollate, rows[i].dropped ? 0 : 1) << "row " << i;
  }
}

// ICM is kept only with a non-zero method, ColorPrint 1, ColorTab 0 and coloradjust 2. Otherwise
// both dmFields bits are cleared and both values become 0. The preset method 9 shows that the
// value is replaced from the settings.
TEST(DevmodeColourTest, IcmRule) {
  const struct {
    DWORD method;
    SHORT colorPrint, colorTab, coloradjust;
    bool icm;
  } rows[] = {{2, 1, 0, 2, true}, {0, 1, 0, 2, false}, {2, 0, 0, 2, false}, {2, 1, 1, 2, false},
              {2, 1, 0, 1, false}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    UDSETTINGS ud{};
    ud.ICMMethod = rows[i].method;
    ud.ICMIntent = 3;
    DRVDEVMODE record = Zeroed();
    record.dm.dmFields = DM_ICMMETHOD | DM_ICMINTENT;
    record.dm.dmICMMethod = 9;
    record.ColorPrint = rows[i].colorPrint;
    record.ColorTab = rows[i].colorTab;
    record.coloradjust = rows[i].coloradjust;
    ApplyIcmRule(record, ud);
    const DWORD bits = DM_ICMMETHOD | DM_ICMINTENT;
    EXPECT_EQ(record.dm.dmFields & bits, rows[i].icm ? bits : 0u) << "row " << i;
    EXPECT_EQ(record.dm.dmICMMethod, rows[i].icm ? 2u : 0u) << "row " << i;
    EXPECT_EQ(record.dm.dmICMIntent, rows[i].icm ? 3u : 0u) << "row " << i;
  }
}

// Indexes 0 to 6 give a page count and a grid whose two sides multiply to it, such as 3 × 3 = 9
// for index 5. Any index from 7 up gives a single page.
TEST(DevmodeLayoutRulesTest, NupFromTheIndex) {
  const struct {
    DWORD multipage, pages, shortSide, longSide;
  } rows[] = {{0, 1, 1, 1}, {1, 2, 1, 2}, {2, 4, 2, 2}, {3, 6, 2, 3}, {4, 8, 2, 4},
              {5, 9, 3, 3}, {6, 16, 4, 4}, {7, 1, 1, 1}, {0xFFFFFFFF, 1, 1, 1}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    DRVDEVMODE record = Zeroed();
    record.multipage = rows[i].multipage;
    DeriveNupLayout(record);
    EXPECT_EQ(record.NupPages, rows[i].pages) << "row " << i;
    EXPECT_EQ(record.NupShort, rows[i].shortSide) << "row " << i;
    EXPECT_EQ(record.NupLong, rows[i].longSide) << "row " << i;
  }
}

TEST(DevmodeColourTest, BlackFinishRule) {
  // One MODELINFO serves every row. Only its BlackFinish and AutoColorBkMode settings are
  // rewritten per row.
  MODELINFO info{};
  const struct {
    SHORT colorPrint, colorMode, colorTab, halftone, graphics, modelBlackFinish, autoColorBk;
    SHORT on, mode, screen, autoBlack;
  } rows[] = {
      {1, 1, 1, 0, 0x1001, 0, 0, 1, 1, 0, 1},  // black on, automatic black on tab 1
      {1, 1, 0, 0, 0x4, 0, 0, 0, 3, 0, 0},     // black off
      {1, 1, 0, 0, 0x2, 0, 0, 1, 0, 0, 0},     // black only
      {1, 1, 2, 0, 0x4, 0, 0, 1, 3, 0, 0},     // tab 2 forces it on
      {1, 1, 0, 2, 0x1, 0, 0, 1, 0, 1, 0},     // halftone 2: screen, low nibble 1 becomes 2
      {0, 0, 0, 0, 0, 2, 0, 0, 3, 0, 0},       // by the model's key
      {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0},
      {1, 0, 0, 0, 0x1000, 0, 1, 1, 1, 0, 1},  // automatic colour black mode
      {1, 0, 0, 0, 0x10, 2, 0, 2, 3, 0, 0},    // 0x10 forces 2
      {1, 0, 0, 0, 0x20, 1, 0, 0, 0, 0, 0},    // 0x20 forces 0
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    info.ud.BlackFinish = row.modelBlackFinish;
    info.ud.AutoColorBkMode = row.autoColorBk;
    DRVDEVMODE record = Zeroed();
    record.ColorPrint = row.colorPrint;
    record.ColorMode = row.colorMode;
    record.ColorTab = row.colorTab;
    record.halftone = row.halftone;
    record.GraphicsFlags = row.graphics;
    // BlackFinishOn is preset to 9 so every row proves that the rule writes it.
    record.BlackFinishOn = 9;
    ApplyBlackFinishRule(record, &info);
    EXPECT_EQ(record.BlackFinishOn, row.on) << "row " << i;
    EXPECT_EQ(record.BlackFinishMode, row.mode) << "row " << i;
    EXPECT_EQ(record.ScreenFlag, row.screen) << "row " << i;
    EXPECT_EQ(record.AutoBlack, row.autoBlack) << "row " << i;
  }
  DRVDEVMODE record = Zeroed();
  // With no model, the rule still sets black finish on with mode 1.
  ApplyBlackFinishRule(record, nullptr);
  EXPECT_EQ(record.BlackFinishOn, 1);
  EXPECT_EQ(record.BlackFinishMode, 1);
}

}  // namespace
