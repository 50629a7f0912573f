// The colour appearance blocks: the block format, the keyword resolution of the model
// files, the blocks from the shipped data files and information file, and every way a
// source can be missing, short, oversized, malformed or named with a path.
#include "colour_matching.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "common/support/model_machine.h"
#include "data_files.h"
#include "fixtures/fixture_files.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;

// The colour model is the one whose CustomFile ZKC3530C.DAT and capability section [C3530] the
// tests edit. The mono model is registered beside it and is the case in which no information file
// is found and no settings are listed.
constexpr char16_t kColourModel[] = u"Valmiro ZKTM C3530";
constexpr char16_t kMonoModel[] = u"Valmiro ZKTM M4540";
// Expected prefix of every path the lookups return: a found file is this directory plus its bare
// name, and a rejected name still leaves the output holding just this directory.
constexpr char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
// Areas are filled with this byte before each call, so a comparison with ExpectedArea proves that
// every byte after the check byte was written as zero rather than left alone.
constexpr BYTE kPoison = 0xCC;

using Area = std::array<BYTE, kColorBlockAreaBytes>;
using Bytes = std::vector<BYTE>;

Area PoisonedArea() {
  Area area;
  area.fill(kPoison);
  return area;
}

// Copies each char into a BYTE, so shipped binary files read as std::string can be compared with
// the built blocks.
Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// What a block built from `data` holds: the data, the check byte, zeros.
Area ExpectedArea(const Bytes& data) {
  // Starts all zero, so empty or too-long data expect an untouched-looking zero area, matching the
  // rows whose length is 0.
  Area area{};
  if (data.empty() || data.size() > kColorBlockMaxData) return area;
  // The check byte starts at 85 and has each data byte subtracted modulo 256. For example {1, 2,
  // 3} gives 85 - 6 = 0x4F, and {0xFF, 0xFF} gives 85 - 510 + 512 = 0x57.
  BYTE check = 85;
  for (size_t i = 0; i < data.size(); ++i) {
    area[i] = data[i];
    check = static_cast<BYTE>(check - data[i]);
  }
  // The check byte goes just after the data. For data of kColorBlockMaxData bytes this relies on
  // the area having at least one byte past the largest data.
  area[data.size()] = check;
  return area;
}

// Reads a file from the shipped data directory named by ZK_SHIPPED_DATA, as raw bytes in a string.
std::string ShippedFile(const std::string& name) {
  return zktest::ReadFixture(std::string(ZK_SHIPPED_DATA) + "/" + name);
}

// Colour fixtures live in a "colour" directory beside the model fixtures directory.
std::string ColourFixture(const std::string& name) {
  return zktest::ReadFixture(std::string(ZK_MODEL_FIXTURES_SOURCE) + "/../colour/" + name);
}

// Converts each pair of hex digits into one byte, so "0A1B" gives {0x0A, 0x1B}. A trailing odd
// digit is dropped because the loop needs two characters.
Bytes HexBytes(const std::string& hex) {
  Bytes bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// A machine whose driver directory holds the shipped data; the test drivers' dependent
// files name the capability file "zktest.cap", which gets the shipped capability file.
class ColourMatchingTest : public testing::Test {
 protected:
  // Copies every regular file of the shipped data into the machine's driver directory. It then
  // gives ZKTEST.CAP the shipped capability contents and registers both models. The test is
  // skipped when ZKTM.DAT is absent, since every test here reads it.
  void SetUp() override {
    if (!fs::exists(fs::path(ZK_SHIPPED_DATA) / "ZKTM.DAT")) GTEST_SKIP() << "no shipped data in " << ZK_SHIPPED_DATA;
    for (const auto& entry : fs::directory_iterator(ZK_SHIPPED_DATA))
      if (entry.is_regular_file())
        machine_.WriteDriverFile(entry.path().filename().string(), ShippedFile(entry.path().filename().string()));
    machine_.WriteDriverFile("ZKTEST.CAP", ShippedFile("ZKTM.CAP"));
    machine_.RegisterDriver(kColourModel);
    machine_.RegisterDriver(kMonoModel);
  }

  // Adds lines to a section of the colour model's CustomFile, which wins over DefaultFile.
  void AddCustomLines(const std::string& section, const std::string& lines) const {
    // Appends a new section header and lines after the file's current text. Callers rewrite the
    // original first so that each row sees only its own added section.
    machine_.WriteDriverFile("ZKC3530C.DAT", machine_.ReadDriverFile("ZKC3530C.DAT") + "\n[" + section + "]\n" + lines);
  }

  // gtest builds a new fixture for each test, so files edited by one test do not reach another.
  zktest::ModelMachine machine_;
};

TEST(ColourBlockTest, BuildAppendsTheCheckByteAndClearsTheRest) {
  // Exactly kColorBlockMaxData bytes, the largest data accepted; one byte more is rejected with
  // length 0 and an all-zero area.
  const Bytes full(kColorBlockMaxData, 0xFF);
  const Bytes tooLong(kColorBlockMaxData + 1, 0x01);
  struct Row {
    Bytes data;
    WORD length;
  };
  // The length returned counts the data bytes only, not the check byte, and is 0 whenever no block
  // is built.
  const Row rows[] = {
      {{}, 0},
      {{0x01, 0x02, 0x03}, 3},  // check byte 85 - 6 = 0x4F
      {{0x55}, 1},              // check byte 0
      {{0xFF, 0xFF}, 2},        // the sum wraps
      {full, kColorBlockMaxData},
      {tooLong, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Fresh poison for each row, so a row cannot pass on bytes left by the previous one.
    Area area = PoisonedArea();
    EXPECT_EQ(BuildColorBlock(rows[i].data, area), rows[i].length) << "row " << i;
    EXPECT_EQ(area, ExpectedArea(rows[i].data)) << "row " << i;
  }
  // Checks the byte at index 3 directly, apart from ExpectedArea, so a mistake shared by the
  // helper and the code under test would still show. ColorBlockCheckByte must agree with the byte
  // the build writes.
  Area area = PoisonedArea();
  BuildColorBlock(Bytes{0x01, 0x02, 0x03}, area);
  EXPECT_EQ(area[3], 0x4F);
  EXPECT_EQ(ColorBlockCheckByte(Bytes{0x01, 0x02, 0x03}), 0x4F);
}

// The rows expect that case is ignored, that leading spaces and digits are passed over, and that
// the first keyword decides. Only a whole keyword counts, and the scan stops at ";". The second
// name stays Vivid in every row, so Auto_NT sets only the first.
TEST_F(ColourMatchingTest, KeywordsResolveThroughTheFileSection) {
  struct Row {
    std::string autoFirst;  // the CustomFile's "Auto_NT"
    std::u16string firstName;
  };
  const std::u16string untouched = u"untouched";
  const Row rows[] = {
      {"vivid", u"ZKCMVIVD.BIN"},
      {"NATURAL", u"ZKCMNATR.BIN"},
      {"  sRGB ; Vivid", u"ZKCMSRGB.BIN"},
      {"123 Light", u"ZKCMLGHT.BIN"},
      {"DigitalCamera", u"ZKCMDCAM.BIN"},
      {"Default", untouched},  // "D" must begin DigitalCamera
      {"Viv", untouched},
      {"x;Vivid", untouched},  // the scan ends at ";"
      {"", u"ZKCMNATR.BIN"},   // no CustomFile value: DefaultFile's Natural
  };
  // The original text is written back before each row, so appended sections do not pile up across
  // rows.
  const std::string original = machine_.ReadDriverFile("ZKC3530C.DAT");
  for (size_t i = 0; i < std::size(rows); ++i) {
    machine_.WriteDriverFile("ZKC3530C.DAT", original);
    if (!rows[i].autoFirst.empty()) AddCustomLines("COLORMATCHING", "Auto_NT=" + rows[i].autoFirst + "\n");
    // Prefilled with "untouched" so that a row where the lookup writes nothing can be told apart
    // from one that writes a name.
    WCHAR first[kDataValueChars] = u"untouched";
    WCHAR second[kDataValueChars] = u"untouched";
    GetColorMatchingFiles(kColourModel, 0, first, second);
    EXPECT_EQ(std::u16string(first), rows[i].firstName) << "row " << i;
    EXPECT_EQ(std::u16string(second), u"ZKCMVIVD.BIN") << "row " << i;
  }
}

TEST_F(ColourMatchingTest, UnknownTypesAndPathNamesLeaveTheNamesUntouched) {
  // -1 and the count itself lie just outside the range 0 to count - 1, and neither may write a
  // name.
  for (const int type : {-1, kColorMatchingTypeCount}) {
    WCHAR first[kDataValueChars] = u"untouched";
    WCHAR second[kDataValueChars] = u"untouched";
    GetColorMatchingFiles(kColourModel, type, first, second);
    EXPECT_EQ(std::u16string(first), u"untouched") << "type " << type;
    EXPECT_EQ(std::u16string(second), u"untouched") << "type " << type;
  }
  // Each name carries a parent step, a drive, a forward slash, a bare "..", or a network prefix.
  // Every one must be refused both as a name and as a block source.
  const std::string names[] = {"..\\ZKCMNATR.BIN", "C:ZKCMNATR.BIN", "sub/ZKCMNATR.BIN", "..",
                               "\\\\host\\ZKCMNATR.BIN"};
  const std::string original = machine_.ReadDriverFile("ZKC3530C.DAT");
  for (size_t i = 0; i < std::size(names); ++i) {
    machine_.WriteDriverFile("ZKC3530C.DAT", original);
    AddCustomLines("COLORMATCHING_FILE", "Natural=" + names[i] + "\n");
    WCHAR first[kDataValueChars] = u"untouched";
    WCHAR second[kDataValueChars] = u"untouched";
    GetColorMatchingFiles(kColourModel, 0, first, second);
    EXPECT_EQ(std::u16string(first), u"untouched") << "row " << i;
    Area firstArea = PoisonedArea();
    Area secondArea = PoisonedArea();
    // A refused first name gives length 0 and a zeroed area, while the second block of the same
    // type is still built in full. A bad name therefore does not stop the other block.
    const COLORBLOCKLENGTHS lengths = ReadTypeColorBlocks(kColourModel, 0, firstArea, secondArea);
    EXPECT_EQ(lengths.first, 0) << "row " << i;
    EXPECT_EQ(firstArea, Area{}) << "row " << i;
    EXPECT_EQ(lengths.second, 228) << "row " << i;
  }
}

TEST_F(ColourMatchingTest, ShippedTypesGiveTheBlocksOfTheirDataFiles) {
  struct Row {
    int type;
    const char* first;
    const char* second;
  };
  const Row rows[] = {
      {0, "ZKCMNATR.BIN", "ZKCMVIVD.BIN"}, {1, "ZKCMSRGB.BIN", "ZKCMNATR.BIN"}, {2, "ZKCMVIVD.BIN", "ZKCMVIVD.BIN"},
      {3, "ZKCMLGHT.BIN", "ZKCMLGHT.BIN"}, {4, "ZKCMNATR.BIN", "ZKCMDCAM.BIN"}, {5, "ZKCMSRGB.BIN", "ZKCMSRGB.BIN"},
  };
  // Each type's two blocks must equal the shipped files' bytes plus check byte. This also requires
  // every shipped file to be non-empty and no larger than kColorBlockMaxData.
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Bytes first = ToBytes(ShippedFile(rows[i].first));
    const Bytes second = ToBytes(ShippedFile(rows[i].second));
    Area firstArea = PoisonedArea();
    Area secondArea = PoisonedArea();
    const COLORBLOCKLENGTHS lengths = ReadTypeColorBlocks(kColourModel, rows[i].type, firstArea, secondArea);
    EXPECT_EQ(lengths.first, first.size()) << "row " << i;
    EXPECT_EQ(lengths.second, second.size()) << "row " << i;
    EXPECT_EQ(firstArea, ExpectedArea(first)) << "row " << i;
    EXPECT_EQ(secondArea, ExpectedArea(second)) << "row " << i;
  }
}

TEST_F(ColourMatchingTest, DataFilesMissingShortOrOversizedGiveEmptyBlocks) {
  struct Row {
    bool present;
    std::string contents;  // of ZKCMNATR.BIN, the first file of type 0
    WORD length;
  };
  // A missing file and an empty file both give 0. The 70000-byte file is past the WORD range,
  // where 70000 would wrap to 4464, yet it must still be rejected like the file that is one byte
  // too long.
  const Row rows[] = {
      {false, "", 0},
      {true, "", 0},
      {true, "\x01", 1},
      {true, std::string(kColorBlockMaxData, '\x7F'), kColorBlockMaxData},
      {true, std::string(kColorBlockMaxData + 1, '\x7F'), 0},
      {true, std::string(70000, '\x7F'), 0},
  };
  const Bytes second = ToBytes(ShippedFile("ZKCMVIVD.BIN"));
  for (size_t i = 0; i < std::size(rows); ++i) {
    if (rows[i].present)
      machine_.WriteDriverFile("ZKCMNATR.BIN", rows[i].contents);
    else
      machine_.RemoveDriverFile("ZKCMNATR.BIN");
    Area firstArea = PoisonedArea();
    Area secondArea = PoisonedArea();
    const COLORBLOCKLENGTHS lengths = ReadTypeColorBlocks(kColourModel, 0, firstArea, secondArea);
    EXPECT_EQ(lengths.first, rows[i].length) << "row " << i;
    // Rows with length 0 expect a zero area whatever the contents were.
    EXPECT_EQ(firstArea, ExpectedArea(rows[i].length ? ToBytes(rows[i].contents) : Bytes{})) << "row " << i;
    // Changes to the first file must never disturb the second block of the type.
    EXPECT_EQ(lengths.second, second.size()) << "row " << i;
    EXPECT_EQ(secondArea, ExpectedArea(second)) << "row " << i;
  }
}

TEST_F(ColourMatchingTest, InformationFilePathComesFromTheCapabilityFile) {
  struct Row {
    std::string value;  // "CCMInfoFile" of the colour model; empty: the shipped value
    bool found;
    std::u16string path;
  };
  const std::u16string dir = kDriverDir;
  // A bare value is joined to the driver directory. A value with a path is refused, and the output
  // is left holding only the directory.
  const Row rows[] = {
      {"", true, dir + u"ZKTM.CCM"}, {"OTHER.CCM", true, dir + u"OTHER.CCM"},
      {"..\\ZKTM.CCM", false, dir},  {"C:\\Data\\ZKTM.CCM", false, dir},
      {"sub/ZKTM.CCM", false, dir},
  };
  const std::string shipped = ShippedFile("ZKTM.CAP");
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::string capability = shipped;
    if (!rows[i].value.empty()) {
      const std::string from = "[C3530]\nCompression=0x0601\nCCMInfoFile=ZKTM.CCM";
      // Stops the test if the shipped capability text lacks this exact run, so rows never run
      // against an unedited file and pass by chance.
      ASSERT_NE(capability.find(from), std::string::npos);
      capability.replace(capability.find(from), from.size(),
                         "[C3530]\nCompression=0x0601\nCCMInfoFile=" + rows[i].value);
    }
    machine_.WriteDriverFile("ZKTEST.CAP", capability);
    WCHAR path[kDataValueChars];
    // Poisoned so the comparison proves a terminator was written after the directory or name.
    std::fill(std::begin(path), std::end(path), 0xCCCC);
    EXPECT_EQ(GetCcmInfoPath(kColourModel, path), rows[i].found) << "row " << i;
    EXPECT_EQ(std::u16string(path), rows[i].path) << "row " << i;
  }
  WCHAR path[kDataValueChars];
  // The mono model has no information file: the lookup fails but still leaves the directory, and
  // the listing is empty.
  EXPECT_FALSE(GetCcmInfoPath(kMonoModel, path));
  EXPECT_EQ(std::u16string(path), dir);
  EXPECT_TRUE(ListCcmSettings(kMonoModel).empty());
}

TEST_F(ColourMatchingTest, ShippedSettingsListColourBeforeGamma) {
  struct Row {
    CcmSection section;
    int id;
    std::u16string name;
  };
  const Row rows[] = {
      {CcmSection::Color, 1, u"Office Documents"}, {CcmSection::Color, 2, u"Photographs"},
      {CcmSection::Color, 3, u"Presentation"},     {CcmSection::Gamma, 21, u"Gamma 1.8"},
      {CcmSection::Gamma, 22, u"Gamma 2.2"},       {CcmSection::Gamma, 23, u"Gamma 2.4"},
  };
  // Colour settings must come before gamma settings, each in file order, with their identifiers
  // and names.
  const std::vector<CCMSETTING> settings = ListCcmSettings(kColourModel);
  ASSERT_EQ(settings.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(settings[i].section, rows[i].section) << "row " << i;
    EXPECT_EQ(settings[i].id, rows[i].id) << "row " << i;
    EXPECT_EQ(std::u16string(settings[i].name), rows[i].name) << "row " << i;
  }
}

TEST_F(ColourMatchingTest, ListingStopsAtAGapAndAtTheLimit) {
  // The fixture's listing must stop at a gap, keeping only colour setting 1 and gamma setting 21.
  machine_.WriteDriverFile("ZKTM.CCM", ColourFixture("EDGES.CCM"));
  std::vector<CCMSETTING> settings = ListCcmSettings(kColourModel);
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(settings[0].id, 1);
  EXPECT_EQ(std::u16string(settings[0].name), u"Digits of either case");
  EXPECT_EQ(settings[1].section, CcmSection::Gamma);
  EXPECT_EQ(settings[1].id, 21);

  // Declares 150 settings with identifiers index + 1. The listing is capped at kCcmMaxSettings, so
  // the last kept identifier equals the cap, and its name is empty because no name key is given.
  std::string many = "[Color]\nSettingNum=150\n";
  for (int index = 0; index < 150; ++index)
    many += "SettingID" + std::to_string(index) + "=" + std::to_string(index + 1) + "\n";
  machine_.WriteDriverFile("ZKTM.CCM", many);
  settings = ListCcmSettings(kColourModel);
  ASSERT_EQ(settings.size(), static_cast<size_t>(kCcmMaxSettings));
  EXPECT_EQ(settings.back().id, kCcmMaxSettings);
  EXPECT_EQ(std::u16string(settings.back().name), u"");

  // Without the information file the listing is empty, not an error.
  machine_.RemoveDriverFile("ZKTM.CCM");
  EXPECT_TRUE(ListCcmSettings(kColourModel).empty());
}

TEST_F(ColourMatchingTest, InformationFileBlocksFromHexText) {
  std::string edges = ColourFixture("EDGES.CCM");
  // Boundary texts in [Color]: a full block, and one byte too many.
  edges.insert(edges.find("[Gamma]"), "CCMNT7=" + std::string(2 * kColorBlockMaxData, 'A') +
                                          "\nCCMNV7=" + std::string(2 * kColorBlockMaxData + 2, 'A') + "\n\n");
  machine_.WriteDriverFile("ZKTM.CCM", edges);
  struct Row {
    CcmSection section;
    int id;
    Bytes first;
    Bytes second;
  };
  // Each row expects the same rules: the identifier is looked up only in the given section, hex
  // text is decoded pairwise, and a bad first text also leaves the second block empty.
  const Row rows[] = {
      {CcmSection::Color, 1, {0x0A, 0x1B}, {0xFF}},
      {CcmSection::Color, 2, {}, {}},  // odd number of digits: the second is not read
      {CcmSection::Color, 3, {}, {}},  // not a digit
      {CcmSection::Color, 5, {0x01}, {}},
      {CcmSection::Color, 6, {}, {}},  // no texts
      {CcmSection::Color, 7, Bytes(kColorBlockMaxData, 0xAA), {}},
      {CcmSection::Gamma, 21, {0x10}, {0x20, 0x30}},
      {CcmSection::Gamma, 1, {}, {}},  // the identifier of the other section
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Area first = PoisonedArea();
    Area second = PoisonedArea();
    const COLORBLOCKLENGTHS lengths = ReadCcmColorBlocks(kColourModel, rows[i].section, rows[i].id, first, second);
    EXPECT_EQ(lengths.first, rows[i].first.size()) << "row " << i;
    EXPECT_EQ(lengths.second, rows[i].second.size()) << "row " << i;
    EXPECT_EQ(first, ExpectedArea(rows[i].first)) << "row " << i;
    EXPECT_EQ(second, ExpectedArea(rows[i].second)) << "row " << i;
  }
}

TEST_F(ColourMatchingTest, RebuildChoosesTheSourceFromTheRecord) {
  const std::string shipped = ShippedFile("ZKTM.CCM");
  // Finds "\nKEY=" in the shipped information file and skips the newline, the key and "="
  // (key.size() + 2). It decodes the hex up to the next newline.
  const auto shippedHex = [&](const std::string& key) {
    const size_t at = shipped.find("\n" + key + "=") + key.size() + 2;
    return HexBytes(shipped.substr(at, shipped.find('\n', at) - at));
  };
  const Bytes vivid = ToBytes(ShippedFile("ZKCMVIVD.BIN"));
  struct Row {
    COLORBLOCKCHOICE choice;  // colorPrint, colorMode, colorAdjust, colorAdjustOpt, ccmSection, ccmSettingId
    Bytes first;
    Bytes second;
  };
  // colorAdjust 1 picks a type by colorAdjustOpt, and 3 picks an information-file setting by
  // section and identifier. A zero colorPrint or colorMode, or an adjust of 0 or 2, gives empty
  // blocks.
  const Row rows[] = {
      {{1, 1, 1, 2, 0, 0}, vivid, vivid},
      {{1, 1, 3, 0, 1, 21}, shippedHex("CCMNT21"), shippedHex("CCMNV21")},
      {{1, 1, 3, 0, 0, 2}, shippedHex("CCMNT2"), shippedHex("CCMNV2")},
      {{1, 1, 3, 0, 0, 21}, {}, {}},  // a gamma identifier in [Color]
      {{1, 1, 1, 9, 0, 0}, {}, {}},   // no such type
      {{0, 1, 1, 2, 0, 0}, {}, {}},
      {{1, 0, 3, 0, 1, 21}, {}, {}},
      {{1, 1, 0, 2, 1, 21}, {}, {}},
      {{1, 1, 2, 2, 1, 21}, {}, {}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Area first = PoisonedArea();
    Area second = PoisonedArea();
    const COLORBLOCKLENGTHS lengths = RebuildColorBlocks(kColourModel, rows[i].choice, first, second);
    EXPECT_EQ(lengths.first, rows[i].first.size()) << "row " << i;
    EXPECT_EQ(lengths.second, rows[i].second.size()) << "row " << i;
    EXPECT_EQ(first, ExpectedArea(rows[i].first)) << "row " << i;
    EXPECT_EQ(second, ExpectedArea(rows[i].second)) << "row " << i;
  }
  // Proves the lambda really found the gamma text, so the rows that expect hex blocks are not
  // comparing empty with empty.
  EXPECT_FALSE(shippedHex("CCMNT21").empty());
}

}  // namespace
