// The user-defined paper lists of ZKTM.INI: how an entry value reads, how a list reads
// from the file, the size ranges, the queries, and the reloads that follow "UpdateNo".
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "common/support/model_machine.h"
#include "data_files.h"
#include "model_data.h"
#include "user_papers.h"

namespace {

using zktest::ModelMachine;

// This is the host-side path of the settings file in the ModelMachine. Write replaces it whole.
const std::string kSettingsFile = std::string(zktest::kZktmFolder) + "/ZKTM.INI";

TEST(UserPaperListTest, NormalEntryValues) {
  // A missing field reads as 0, and an empty first field gives an empty name. A number too large
  // for a WORD is clamped to 0xFFFF rather than wrapped, as 99999999999 and 70000 show. A name
  // keeps at most 39 characters: the 40-character name loses its final "!".
  const struct {
    const char16_t* value;
    const char16_t* name;
    WORD width, length, kind, unit;
  } rows[] = {
      {u"Photo 10 x 15 cm,1000,1500,0,0", u"Photo 10 x 15 cm", 1000, 1500, 0, 0},
      {u"Half Letter,1397,2159,0,1", u"Half Letter", 1397, 2159, 0, 1},
      {u"Env,921,1651,1,1", u"Env", 921, 1651, 1, 1},
      {u"Unit two,100,200,0,2", u"Unit two", 100, 200, 0, 0},  // only "1" means inches
      {u"Unit 12,100,200,0,12", u"Unit 12", 100, 200, 0, 1},   // its first character decides
      {u"Short,100", u"Short", 100, 0, 0, 0},
      {u"No numbers", u"No numbers", 0, 0, 0, 0},
      {u",5,6", u"", 5, 6, 0, 0},
      {u"Junk,12x,34", u"Junk", 12, 0, 0, 0},                // a number ends at its first non-digit
      {u"Big,99999999999,70000,1", u"Big", 0xFFFF, 0xFFFF, 1, 0},
      {u"A name of exactly forty characters long!,1,2", u"A name of exactly forty characters long", 1, 2, 0, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // The id argument is stored as given, whatever the value holds.
    const USERPAPER entry = ParseUserPaper(400, rows[i].value);
    EXPECT_EQ(entry.id, 400) << "row " << i;
    EXPECT_EQ(std::u16string(entry.name), rows[i].name) << "row " << i;
    EXPECT_EQ(entry.width, rows[i].width) << "row " << i;
    EXPECT_EQ(entry.length, rows[i].length) << "row " << i;
    EXPECT_EQ(entry.kind, rows[i].kind) << "row " << i;
    EXPECT_EQ(entry.unit, rows[i].unit) << "row " << i;
  }
}

TEST(UserPaperListTest, LongEntryValues) {
  // The value has eighteen comma-separated fields: the name, then the seventeen numbers in the
  // order the checks below read them. -50000 and -7 must come back signed.
  const LONGPAPER entry =
      ParseLongPaper(617, u"Banner 210 x 900 mm,2100,9000,3,1,2,1,1,-50000,45000,20,-7,8,9,8268,35433,5,7");
  EXPECT_EQ(std::u16string(entry.name), u"Banner 210 x 900 mm");
  EXPECT_EQ(entry.width, 2100);
  EXPECT_EQ(entry.length, 9000);
  EXPECT_EQ(entry.longEditorValue1, 3);
  EXPECT_EQ(entry.unit, 1);
  EXPECT_EQ(entry.SLP_PrtMode, 2);
  EXPECT_EQ(entry.SLP_AdjMode, 1);
  EXPECT_EQ(entry.PaperCut, 1);
  EXPECT_EQ(entry.SLP_Start, -50000);
  EXPECT_EQ(entry.SLP_Cut, 45000);
  EXPECT_EQ(entry.SLP_Margin, 20);
  EXPECT_EQ(entry.SLP_Start_UI, -7);
  EXPECT_EQ(entry.SLP_Cut_UI, 8);
  EXPECT_EQ(entry.longEditorValue2, 9);
  EXPECT_EQ(entry.widthInch, 8268);
  EXPECT_EQ(entry.lengthInch, 35433);
  // The raw 5 and 7 in the value come back clamped to the top of each field's range.
  EXPECT_EQ(entry.SLP_CutFly, 1);   // 0 or 1
  EXPECT_EQ(entry.SLP_CutMode, 2);  // 0 to 2
}

TEST(UserPaperListTest, RangeChecks) {
  // A normal paper must be 762 to 3280 wide and 1270 to 12000 long, both ends included. A long
  // paper has the same width bounds and the same maximum length but accepts lengths down to 127.
  // So 1000 x 1000 is inside only as a long paper, and 126 fails both tests.
  USERSIZERANGE range{3280, 12000, 3874, 14173, 762, 1270, 900, 1500};
  const struct {
    WORD width, length;
    bool normalInside, longInside;
  } rows[] = {
      {1000, 1500, true, true},   {1000, 1000, false, true},  {762, 1270, true, true},  {761, 1500, false, false},
      {3280, 12000, true, true},  {3281, 1500, false, false}, {1000, 12001, false, false},
      {1000, 126, false, false},  {1000, 127, false, true},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    USERPAPER normal{};
    normal.width = rows[i].width;
    normal.length = rows[i].length;
    LONGPAPER longPaper{};
    longPaper.width = rows[i].width;
    longPaper.length = rows[i].length;
    EXPECT_EQ(IsInsideRange(normal, range), rows[i].normalInside) << "row " << i;
    EXPECT_EQ(IsInsideRange(longPaper, range), rows[i].longInside) << "row " << i;
  }
  // UserSizeRange returns the finisher range only when CAP_A3PRINTER is set and the finisher is
  // installed; the three other combinations return the free-size range. The markers 1 and 2 in
  // maxWidthMm show which range came back.
  MODELINFO info{};
  info.userSizes[kRangeFreeSizePortrait].maxWidthMm = 1;
  info.userSizes[kRangeFinisherSizePortrait].maxWidthMm = 2;
  const struct {
    CAPFLAGS capFlags;
    FINISHERTYPE finisher;
    SHORT maxWidth;
  } picks[] = {{0, 0, 1}, {CAP_A3PRINTER, 0, 1}, {0, kFinisherInstalled, 1}, {CAP_A3PRINTER, kFinisherInstalled, 2}};
  for (size_t i = 0; i < std::size(picks); ++i) {
    info.capFlags = picks[i].capFlags;
    EXPECT_EQ(UserSizeRange(info, picks[i].finisher).maxWidthMm, picks[i].maxWidth) << "row " << i;
  }
}

// Both selections apply the range test above and keep list order. Outside is the exact complement
// of Inside, and All keeps every entry whatever its size.
TEST(UserPaperListTest, SelectionByRange) {
  const USERSIZERANGE range{3280, 12000, 3874, 14173, 762, 1270, 900, 1500};
  UserPaperList normal;
  normal.entries = {ParseUserPaper(357, u"A,1000,1500"), ParseUserPaper(358, u"Square,1000,1000"),
                    ParseUserPaper(359, u"C,921,1651")};
  LongPaperList longPapers;
  longPapers.entries = {ParseLongPaper(617, u"A,2100,126"), ParseLongPaper(618, u"B,2100,127")};
  const struct {
    RangeFilter filter;
    std::vector<WORD> normalIds, longIds;
  } rows[] = {
      {RangeFilter::Inside, {357, 359}, {618}},
      {RangeFilter::Outside, {358}, {617}},
      {RangeFilter::All, {357, 358, 359}, {617, 618}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::vector<WORD> ids;
    for (const USERPAPER* entry : SelectUserPapers(normal, range, rows[i].filter)) ids.push_back(entry->id);
    EXPECT_EQ(ids, rows[i].normalIds) << "row " << i;
    ids.clear();
    for (const LONGPAPER* entry : SelectLongPapers(longPapers, range, rows[i].filter)) ids.push_back(entry->id);
    EXPECT_EQ(ids, rows[i].longIds) << "row " << i;
  }
}

class UserPaperFileTest : public testing::Test {
 protected:
  // The process's lists start and end empty.
  void SetUp() override {
    ReleaseUserPapers();
    // settingsFile_ is the path the profile calls use for ZKTM.INI. ReadUserPapers and the direct
    // profile writes below all take it.
    ASSERT_TRUE(GetSettingsFilePath(settingsFile_));
  }
  void TearDown() override { ReleaseUserPapers(); }
  void Write(const std::string& contents) {
    machine_.root().WriteHostFile(kSettingsFile, contents);
    // With all three strings null, the call flushes the profile cache, so the next read sees the
    // file just replaced on disk instead of earlier contents.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, settingsFile_);
  }

  ModelMachine machine_;
  WCHAR settingsFile_[MAX_PATH];
};

TEST_F(UserPaperFileTest, ListsReadFromTheFile) {
  const struct {
    const char* section;
    size_t entries;
    WORD highestId;
    WORD firstId;
  } rows[] = {
      {"numDefine=2\nPaperEntry=357,358,\nPaper357=A,1000,1500,0,0\nPaper358=B,1100,1600,1,1\n", 2, 358, 357},
      // No final comma: one entry, although Paper358 is read.
      {"numDefine=2\nPaperEntry=357,358\nPaper357=A,1000,1500,0,0\nPaper358=B,1100,1600,1,1\n", 1, 358, 357},
      {"numDefine=1\nPaperEntry=357,358,\nPaper357=A,1000,1500,0,0\nPaper358=B,1100,1600,1,1\n", 1, 357, 357},
      {"numDefine=3\nPaperEntry=400,357,\nPaper357=A,1000,1500,0,0\n", 2, 357, 0},  // 400 is empty
      {"numDefine=0\nPaperEntry=357,\nPaper357=A,1000,1500,0,0\n", 0, 356, 0},
      {"numDefine=2\nPaperEntry=\nPaper357=A,1000,1500,0,0\n", 0, 356, 0},
      {"numDefine=2\nPaperEntry=x357,\nPaper357=A,1000,1500,0,0\n", 0, 356, 0},
      {"", 0, 356, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Write(std::string("[UserDefPaper]\nUpdateNo=7\n") + rows[i].section);
    const UserPaperList list = ReadUserPapers(settingsFile_);
    EXPECT_TRUE(list.loaded) << "row " << i;
    EXPECT_EQ(list.updateNo, 7) << "row " << i;
    EXPECT_EQ(list.entries.size(), rows[i].entries) << "row " << i;
    EXPECT_EQ(list.highestId, rows[i].highestId) << "row " << i;
    if (!list.entries.empty()) {
      EXPECT_EQ(list.entries[0].id, rows[i].firstId) << "row " << i;
    }
  }
}

// Normal and long papers are separate lists: 617 is not a normal paper and 357 is not a long one.
TEST_F(UserPaperFileTest, QueriesByIdAndName) {
  Write("[UserDefPaper]\nnumDefine=3\nPaperEntry=357,358,360,\nPaper357=Photo,1000,1500,0,0\n"
        "Paper358=Square,1000,1000,0,0\nPaper360=Env,921,1651,1,1\n"
        "[UserDefLong]\nnumDefine=1\nPaperEntry=617,\n"
        "Paper617=Banner,2100,9000,0,0,0,0,1,50000,50000,0,0,0,0,8268,35433,0,0\n");
  const UserPaperList normal = ReadUserPapers(settingsFile_);
  const LongPaperList longPapers = ReadLongPapers(settingsFile_);
  ASSERT_EQ(normal.entries.size(), 3u);
  EXPECT_EQ(normal.highestId, 360);
  EXPECT_EQ(longPapers.highestId, 617);
  const struct {
    WORD id;
    const char16_t* name;  // none: not found
  } rows[] = {{357, u"Photo"}, {358, u"Square"}, {360, u"Env"}, {359, nullptr}, {0, nullptr}, {617, nullptr}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    const USERPAPER* entry = FindUserPaper(normal, rows[i].id);
    if (!rows[i].name) {
      EXPECT_EQ(entry, nullptr) << "row " << i;
      continue;
    }
    ASSERT_NE(entry, nullptr) << "row " << i;
    EXPECT_EQ(std::u16string(entry->name), rows[i].name) << "row " << i;
    // A lookup by the found entry's name must return the very same pointer, tying both lookups to
    // one stored entry.
    EXPECT_EQ(FindUserPaperByName(normal, rows[i].name), entry) << "row " << i;
  }
  // Name lookups ignore case, as "SQUARE" finding 358 and "banner" finding 617 show.
  EXPECT_EQ(FindUserPaperByName(normal, u"SQUARE")->id, 358);
  EXPECT_EQ(FindUserPaperByName(normal, u"Banner"), nullptr);
  // An empty name matches nothing, not even an entry whose name is empty.
  EXPECT_EQ(FindUserPaperByName(normal, u""), nullptr);
  ASSERT_NE(FindLongPaper(longPapers, 617), nullptr);
  EXPECT_EQ(FindLongPaper(longPapers, 617)->lengthInch, 35433);
  EXPECT_EQ(FindLongPaperByName(longPapers, u"banner")->id, 617);
  EXPECT_EQ(FindLongPaper(longPapers, 357), nullptr);
}

// A reload takes the file's contents after UpdateNo has been raised. It keeps the loaded list when
// the counter is unchanged, even if entries differ. Each list has its own counter.
TEST_F(UserPaperFileTest, ReloadFollowsUpdateNo) {
  Write("[UserDefPaper]\nUpdateNo=1\nnumDefine=1\nPaperEntry=357,\nPaper357=First,1000,1500,0,0\n"
        "[UserDefLong]\nUpdateNo=4\nnumDefine=1\nPaperEntry=617,\nPaper617=Banner,2100,9000\n");
  EXPECT_FALSE(CurrentUserPapers().loaded);  // nothing before the first load
  ReloadUserPapers();
  ReloadLongPapers();
  ASSERT_EQ(CurrentUserPapers().entries.size(), 1u);
  EXPECT_EQ(std::u16string(CurrentUserPapers().entries[0].name), u"First");
  EXPECT_EQ(CurrentLongPapers().updateNo, 4);

  // Another writer changes an entry without counting: the loaded list stays.
  WritePrivateProfileStringW(u"UserDefPaper", u"Paper357", u"Second,1000,1500,0,0", settingsFile_);
  ReloadUserPapers();
  EXPECT_EQ(std::u16string(CurrentUserPapers().entries[0].name), u"First");

  // With the counter raised, the reload takes the change; the long list is left alone.
  WritePrivateProfileStringW(u"UserDefPaper", u"UpdateNo", u"2", settingsFile_);
  // numDefine is raised along with PaperEntry; with numDefine left at 1, Paper358 would not be
  // read.
  WritePrivateProfileStringW(u"UserDefPaper", u"PaperEntry", u"357,358,", settingsFile_);
  WritePrivateProfileStringW(u"UserDefPaper", u"numDefine", u"2", settingsFile_);
  WritePrivateProfileStringW(u"UserDefPaper", u"Paper358", u"Third,1100,1600,0,0", settingsFile_);
  ReloadUserPapers();
  const UserPaperList list = CurrentUserPapers();
  EXPECT_EQ(list.updateNo, 2);
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(std::u16string(list.entries[0].name), u"Second");
  EXPECT_EQ(std::u16string(FindUserPaper(list, 358)->name), u"Third");
  EXPECT_EQ(CurrentLongPapers().entries.size(), 1u);

  // A file written whole by another process is seen too.
  Write("[UserDefPaper]\nUpdateNo=3\nnumDefine=0\n");
  ReloadUserPapers();
  EXPECT_TRUE(CurrentUserPapers().entries.empty());

  // One release clears both the normal list and the long list.
  ReleaseUserPapers();
  EXPECT_FALSE(CurrentUserPapers().loaded);
  EXPECT_FALSE(CurrentLongPapers().loaded);
}

// The A3 load writes the merged file. The reloads then read presets 357 and 358 ahead of the
// user's 400, with UpdateNo 5 kept. The long preset's sixth field, 1, is SLP_PrtMode.
TEST_F(UserPaperFileTest, PresetsMergedIntoTheFileReadBack) {
  // The lists as the model load leaves them: InitDataFile3's presets merged into ZKTM.INI.
  Write("[UserDefPaper]\nUpdateNo=5\nnumDefine=1\nPaperEntry=400,\nPaper400=Mine,1200,1800,0,0\n");
  LoadModelData(zktest::kA3Model, nullptr, FALSE);
  ReloadUserPapers();
  ReloadLongPapers();
  const UserPaperList normal = CurrentUserPapers();
  // The presets "357,358" first, then the user's own.
  const struct {
    WORD id;
    const char16_t* name;
  } rows[] = {{357, u"Postcard wide"}, {358, u"Index card"}, {400, u"Mine"}};
  ASSERT_EQ(normal.entries.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(normal.entries[i].id, rows[i].id) << "row " << i;
    EXPECT_EQ(std::u16string(normal.entries[i].name), rows[i].name) << "row " << i;
  }
  EXPECT_EQ(normal.updateNo, 5);
  EXPECT_EQ(normal.highestId, 400);
  const LongPaperList longPapers = CurrentLongPapers();
  ASSERT_EQ(longPapers.entries.size(), 1u);
  EXPECT_EQ(longPapers.entries[0].SLP_PrtMode, 1);
}

}  // namespace
