// The UD keys: one table gives each key's section, field and built-in default, and the
// reading rules of DefaultFile and CustomFile.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "support/scratch_root.h"
#include "ud_keys.h"
#include "zk/platform.h"

namespace {

std::string Utf8(LPCWSTR text) { return zk::Utf16ToUtf8(text); }

// Every UD key the model files may hold, each filling a field of its own.
TEST(UdKeysTest, OneRowPerKeyEachWithItsOwnField) {
  // keys catches a name seen twice, and used marks every byte of UDSETTINGS that a key fills, so
  // two keys sharing a byte fail.
  std::set<std::string> keys;
  std::vector<bool> used(sizeof(UDSETTINGS), false);
  for (const FIELDKEY& key : UdKeys()) {
    const std::string name = Utf8(key.key);
    // rfind from position 0 matches only a prefix at the very start.
    EXPECT_EQ(name.rfind("UD", 0), 0u) << name;
    EXPECT_TRUE(keys.insert(name).second) << name << " twice";
    // ASSERT ends the test before the overlap loop could index past the end of used.
    ASSERT_LE(key.offset + key.size, sizeof(UDSETTINGS)) << name;
    for (size_t i = key.offset; i < key.offset + key.size; ++i) {
      EXPECT_FALSE(used[i]) << name << " overlaps another field";
      used[i] = true;
    }
  }
  EXPECT_EQ(keys.size(), 195u);
  // Spot-checks a spread of key names that must be present.
  for (const char* key : {"UDfitpage", "UDMPFisManual", "UDSouceOption", "UD2UP", "UDK_RGB_DensityMono",
                          "UDGProTxeGraBlack", "UDszFont", "UDSLP_Disable", "UDUA_SaveUserInfo", "UDValCode_Pass"})
    EXPECT_TRUE(keys.count(key)) << key;
}

// The built-in settings: the defaults the settings record documents, 0 for the others.
TEST(UdKeysTest, BuiltInDefaults) {
  // Keys with a non-zero built-in value; a key not listed here must read 0.
  const std::map<std::string, LONG> defaults = {
      {"UDsizechk_MPT", -1},          {"UDdwRegistColor", 0xC0C0C0},   {"UDOverlapWidth", 100},
      {"UDCstmX", 2},                 {"UDCstmY", 2},                  {"UDK_RGB_LimitColor", 0x151515},
      {"UDK_RGB_LimitMono", 0x151515}, {"UDK_RGB_ThresholdColor", 0x0A0A0A}, {"UDK_RGB_ThresholdMono", 0x0A0A0A},
      {"UDK_RGB_DensityColor", 0x0A0A0A}, {"UDK_RGB_DensityMono", 0x0A0A0A}, {"UDTonerSaveValueColor", 30},
      {"UDTonerSaveValueMono", 30},   {"UDfPosition", 4},              {"UDSLP_Start", 50000},
      {"UDSLP_Cut", 50000},           {"UDsTonerSaveItem", -1},        {"UDCustomSizeMaxNum", 32},
  };
  UDSETTINGS settings;
  // The 0xCC fill makes any field that GetBuiltinUdSettings leaves unwritten read as non-zero, so
  // it fails.
  std::memset(&settings, 0xCC, sizeof settings);
  GetBuiltinUdSettings(settings);
  const BYTE* record = reinterpret_cast<const BYTE*>(&settings);
  for (const FIELDKEY& key : UdKeys()) {
    const std::string name = Utf8(key.key);
    if (key.read == KeyRead::Text) {
      // A text field only has to start with a NUL.
      EXPECT_EQ(reinterpret_cast<const WCHAR*>(record + key.offset)[0], 0) << name;
      continue;
    }
    const auto found = defaults.find(name);
    EXPECT_EQ(GetFieldValue(key, record), found == defaults.end() ? 0 : found->second) << name;
  }
  // These two members are checked directly by name as well.
  EXPECT_EQ(settings.driverName[0], 0);
  EXPECT_EQ(settings.Compression, 0);
}

// DefaultFile, then CustomFile: each row gives the two files' [section] lines and the
// field it reads.
TEST(UdKeysTest, ReadingRules) {
  using Field = std::function<LONG(const UDSETTINGS&)>;
  // One reading case, with the field it checks and the value expected after both files are read.
  struct Row {
    const char* defaultFile;
    // null means no custom file is written and an empty path is passed for it.
    const char* customFile;  // null: the model has none
    Field field;
    LONG value;
  };
  const Row rows[] = {
      {"[COPIES]\nUDCopies=2", "[COPIES]\nUDCopies=3", [](auto& s) { return s.Copies; }, 3},
      {"[COPIES]\nUDCopies=2", "[COPIES]\n", [](auto& s) { return s.Copies; }, 2},
      {"[COPIES]\n", "[COPIES]\nUDCopies=7", [](auto& s) { return s.Copies; }, 7},
      {"[COPIES]\nUDCopies=70000", nullptr, [](auto& s) { return s.Copies; }, 70000 - 65536},  // cut to 16 bits
      {"[TONERSAVE]\nUDsTonerSaveItem=-3", nullptr, [](auto& s) { return s.sTonerSaveItem; }, -3},
      {"[FINISHING]\nUDfPosition=0x10", nullptr, [](auto& s) { return s.fPosition; }, 0},  // integers are decimal
      {"[copies]\nudcopies=5", nullptr, [](auto& s) { return s.Copies; }, 5},
      {"[ORIENTAION]\nUDOrientation=2", nullptr, [](auto& s) { return s.Orientation; }, 2},
      // "UDSpoolEMF" from CustomFile: 1 stores 0, anything else 1; absent keeps DefaultFile's.
      {"[DETAILSETTING]\nUDSpoolEMF=0", "[DETAILSETTING]\nUDSpoolEMF=1", [](auto& s) { return s.SpoolEMF; }, 0},
      {"[DETAILSETTING]\nUDSpoolEMF=1", "[DETAILSETTING]\nUDSpoolEMF=0", [](auto& s) { return s.SpoolEMF; }, 1},
      {"[DETAILSETTING]\nUDSpoolEMF=0", "[DETAILSETTING]\nUDSpoolEMF=5", [](auto& s) { return s.SpoolEMF; }, 1},
      {"[DETAILSETTING]\nUDSpoolEMF=1", "[DETAILSETTING]\n", [](auto& s) { return s.SpoolEMF; }, 1},
      {"[DETAILSETTING]\nUDSpoolEMF=1", nullptr, [](auto& s) { return s.SpoolEMF; }, 1},
      // "UDwJobType": 0 whenever its low 16 bits are not.
      {"[COPIES]\nUDwJobType=2", nullptr, [](auto& s) { return static_cast<LONG>(s.wJobType); }, 0},
      {"[COPIES]\nUDwJobType=65536", nullptr, [](auto& s) { return static_cast<LONG>(s.wJobType); }, 65536},
      {"[COPIES]\nUDwJobType=65536", "[COPIES]\nUDwJobType=65537", [](auto& s) { return static_cast<LONG>(s.wJobType); }, 0},
      // Keys read as number strings: hexadecimal works; a file without the key keeps
      // what was there.
      {"[ETC]\nUDK_RGB_LimitColor=0x101010", nullptr, [](auto& s) { return static_cast<LONG>(s.K_RGB_LimitColor); }, 0x101010},
      {"[ETC]\nUDK_RGB_LimitColor=0x101010", "[ETC]\nUDK_RGB_LimitColor=0x202020",
       [](auto& s) { return static_cast<LONG>(s.K_RGB_LimitColor); }, 0x202020},
      {"[ETC]\nUDK_RGB_LimitColor=0x101010", "[ETC]\n", [](auto& s) { return static_cast<LONG>(s.K_RGB_LimitColor); }, 0x101010},
      {"[ETC]\n", "[ETC]\n", [](auto& s) { return static_cast<LONG>(s.K_RGB_LimitColor); }, 0x151515},
      {"[ETC]\nUDBandWidth_Nup=1x2", nullptr, [](auto& s) { return s.BandWidth_Nup; }, 12},
      {"[WATERMARK]\nUDdwColor=0xFF ; red", nullptr, [](auto& s) { return static_cast<LONG>(s.dwColor); }, 0xFF},
      {"[LAYOUTTYPE]\nUDdwRegistColor=", nullptr, [](auto& s) { return static_cast<LONG>(s.dwRegistColor); }, 0xC0C0C0},
  };
  // A fresh ScratchRoot for each row keeps one row's files from reaching the next.
  for (size_t i = 0; i < std::size(rows); ++i) {
    zktest::ScratchRoot root;
    root.WriteHostFile("drive/c/models/default.ini", rows[i].defaultFile);
    if (rows[i].customFile) root.WriteHostFile("drive/c/models/custom.ini", rows[i].customFile);
    UDSETTINGS settings;
    // The fill shows whether a field was left unset instead of taking a default.
    std::memset(&settings, 0xCC, sizeof settings);
    ReadUdSettings(u"C:\\models\\default.ini", rows[i].customFile ? u"C:\\models\\custom.ini" : u"", settings);
    EXPECT_EQ(rows[i].field(settings), rows[i].value) << "row " << i;
  }
}

// Quoted values lose their quotes and have escape sequences read. A comma ends the password, and
// overlong values are cut to their slot: 31 characters for the font and 15 for the password.
TEST(UdKeysTest, QuotedStrings) {
  struct Row {
    const char* defaultFile;
    const char* customFile;
    std::u16string font, password;
  };
  const Row rows[] = {
      {"[WATERMARK]\nUDszFont=\"Arial Black\"", nullptr, u"Arial Black", u""},
      {"[WATERMARK]\nUDszFont=Arial", "[WATERMARK]\nUDszFont=\"Courier \\x4Eew\"", u"Courier New", u""},
      {"[WATERMARK]\nUDszFont=Arial", "[WATERMARK]\n", u"Arial", u""},
      {"[WATERMARK]\nUDszFont=\"An extremely long face name that does not fit\"", nullptr,
       u"An extremely long face name tha", u""},
      {"[VALCODE]\nUDValCode_Pass=\"pass,word\"", nullptr, u"", u"pass"},
      {"[VALCODE]\nUDValCode_Pass=\"abcdefghijklmnopq\"", nullptr, u"", u"abcdefghijklmno"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    zktest::ScratchRoot root;
    root.WriteHostFile("drive/c/models/default.ini", rows[i].defaultFile);
    if (rows[i].customFile) root.WriteHostFile("drive/c/models/custom.ini", rows[i].customFile);
    UDSETTINGS settings;
    // Unlike ReadingRules, settings is not pre-filled here, because each row checks both text
    // fields in full.
    ReadUdSettings(u"C:\\models\\default.ini", rows[i].customFile ? u"C:\\models\\custom.ini" : u"", settings);
    EXPECT_EQ(std::u16string(settings.szFont), rows[i].font) << "row " << i;
    EXPECT_EQ(std::u16string(settings.ValCode_Pass), rows[i].password) << "row " << i;
  }
}

}  // namespace
