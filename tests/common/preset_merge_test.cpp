// The presets of InitDataFile3 merged into ZKTM.INI when the model data are rebuilt.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/support/model_machine.h"
#include "model_data.h"
#include "preset_merge.h"
#include "windows.h"

namespace {

using zktest::kA3Model;
using zktest::ModelMachine;

const std::string kSettings = std::string(zktest::kZktmFolder) + "/ZKTM.INI";
// This is the same file seen two ways: a host path for reading raw bytes, and the path the profile
// calls use inside the machine.
constexpr char16_t kSettingsPath[] = u"C:\\ProgramData\\Valmiro\\Drv\\ZKTM\\ZKTM.INI";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Dropping a trailing carriage return lets CRLF and LF files compare as the same lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A missing key reads as "<absent>", so a test can tell an absent key from an empty value. Values
// longer than 255 characters come back cut short.
std::u16string Setting(const char16_t* section, const char16_t* key) {
  WCHAR value[256];
  GetPrivateProfileStringW(section, key, u"<absent>", value, 256, kSettingsPath);
  return value;
}

// The keys of a section of ZKTM.INI, in file order.
std::vector<std::u16string> Keys(const char16_t* section) {
  WCHAR names[1024];
  // With a null key the call fills names with every key of the section, each ending in a null, and
  // returns the characters written before the final null. The loop steps past each name and its
  // terminator.
  const DWORD length = GetPrivateProfileStringW(section, nullptr, u"", names, 1024, kSettingsPath);
  std::vector<std::u16string> keys;
  for (DWORD at = 0; at < length;) {
    keys.emplace_back(names + at);
    at += static_cast<DWORD>(keys.back().size()) + 1;
  }
  return keys;
}

TEST(PresetMergeTest, SettingsFileAfterTheFirstLoad) {
  ModelMachine machine;
  LoadModelData(kA3Model, nullptr, FALSE);
  // Sections and keys follow preset order, W0000002 before W0000001 included, and no UpdateNo is
  // written.
  const std::vector<std::string> expected = {
      "[UserDefPaper]",
      "Paper357=Postcard wide,1480,2000,0,0",
      "Paper358=Index card,1270,2032,1,1",
      "PaperEntry=357,358,",
      "numDefine=2",
      "",
      "[UserDefLong]",
      "Paper617=Banner 900,2100,9000,0,0,1,0,1,50000,50000,0,0,0,0,8268,35433,0,0",
      "PaperEntry=617,",
      "numDefine=1",
      "",
      "[Watermark]",
      "W0000002=96,0,255,0,0,400,1,0,Times New Roman,,DRAFT,,,1,0,0",
      "W0000001=72,45,12632256,0,0,700,0,0,Arial,,CONFIDENTIAL,,,0,0,0",
      "",
      "[VALCODE]",
      "PATH=C:\\ProgramData\\Valmiro\\regions.csv",
  };
  EXPECT_EQ(Lines(machine.Read(kSettings)), expected);
  // A rebuild merges the same presets again and changes nothing.
  const std::string before = machine.Read(kSettings);
  // The rebuild passes TRUE and must leave the bytes identical, so merging the same presets twice
  // changes nothing.
  LoadModelData(kA3Model, nullptr, TRUE);
  EXPECT_EQ(machine.Read(kSettings), before);
}

// The presets go first; the user's own entries stay after them, and the counter that
// makes other processes reload is left alone.
TEST(PresetMergeTest, PresetsMergeWithTheUsersEntries) {
  ModelMachine machine;
  machine.root().WriteHostFile(kSettings,
                               "[UserDefPaper]\r\n"
                               "numDefine=2\r\n"
                               "PaperEntry=357,400,\r\n"
                               "Paper357=Old preset,1000,1000,0,0\r\n"
                               "Paper400=Mine,1500,1500,0,0\r\n"
                               "UpdateNo=5\r\n"
                               "[Watermark]\r\n"
                               "W0004321=10,0,0,0,0,400,0,0,Arial,,MINE,,,0,0,0\r\n"
                               "W0000001=old preset\r\n"
                               "wlast=\"quoted, kept\"\r\n");
  LoadModelData(kA3Model, nullptr, FALSE);
  // 357 stays once and preset 358 goes in before the user's 400, with numDefine counting all
  // three. The preset value replaces the old Paper357.
  EXPECT_EQ(Setting(u"UserDefPaper", u"PaperEntry"), u"357,358,400,");
  EXPECT_EQ(Setting(u"UserDefPaper", u"numDefine"), u"3");
  EXPECT_EQ(Setting(u"UserDefPaper", u"Paper357"), u"Postcard wide,1480,2000,0,0");
  EXPECT_EQ(Setting(u"UserDefPaper", u"Paper400"), u"Mine,1500,1500,0,0");
  EXPECT_EQ(Setting(u"UserDefPaper", u"UpdateNo"), u"5");
  // Preset watermark keys come first in preset order, then the user's remaining keys in file
  // order. W0000001 takes the preset value.
  EXPECT_EQ(Keys(u"Watermark"), (std::vector<std::u16string>{u"W0000002", u"W0000001", u"W0004321", u"wlast"}));
  EXPECT_EQ(Setting(u"Watermark", u"W0000001"), u"72,45,12632256,0,0,700,0,0,Arial,,CONFIDENTIAL,,,0,0,0");
  const std::string text = machine.Read(kSettings);
  EXPECT_NE(text.find("wlast=\"quoted, kept\""), std::string::npos) << "other entries are kept byte for byte";
}

TEST(PresetMergeTest, NothingToMergeLeavesTheFileAlone) {
  ModelMachine machine;
  // The three preset counts are set to zero, and the ValCode path key is renamed so no path is
  // found.
  machine.EditDriverFile("TESTPRST.INI", "[UserDefPaper]\nnumDefine=2", "[UserDefPaper]\nnumDefine=0");
  machine.EditDriverFile("TESTPRST.INI", "[UserDefLong]\nnumDefine=1", "[UserDefLong]\nnumDefine=0");
  machine.EditDriverFile("TESTPRST.INI", "[WatermarkList]\nnumDefine=2", "[WatermarkList]\nnumDefine=0");
  machine.EditDriverFile("TESTPRST.INI", "[ValCode]\nPath=", "[ValCode]\nOther=");
  LoadModelData(zktest::kA4Model, nullptr, FALSE);
  EXPECT_FALSE(machine.Exists(kSettings)) << "no presets, and no ValCode on this model";
  LoadModelData(kA3Model, nullptr, FALSE);
  // The A3 load still writes a [VALCODE] section but no paper or watermark sections, since no
  // preset is left to merge.
  EXPECT_EQ(Lines(machine.Read(kSettings)), (std::vector<std::string>{"[VALCODE]", "PATH=y:\\fvuh\\osnexoh.jon"}));
}

// Ids are decimal numbers, each followed by a comma, and the last may end the string instead.
// Reading stops after limit ids, or at anything that cannot start a number. A number that is read
// is kept even when the list ends after it, as 12 is.
TEST(PresetMergeTest, IdentifierLists) {
  struct Row {
    const char16_t* list;
    int limit;
    std::vector<DWORD> ids;
  };
  const Row rows[] = {
      {u"357,358,", 10, {357, 358}},
      {u"357,358", 10, {357, 358}},   // the last one needs no comma
      {u"357,358,359,", 2, {357, 358}},
      {u"357,358,", 0, {}},
      {u"357, 358,", 10, {357}},      // a number starts at once
      {u"357,,358,", 10, {357}},
      {u"12a,13,", 10, {12}},         // a number followed by anything but a comma ends the list
      {u",357", 10, {}},
      {u"", 10, {}},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(WalkIdentifiers(rows[i].list, rows[i].limit), rows[i].ids) << "row " << i;
}

}  // namespace
