// What the user-interface library's load makes of the test model files: the paper table,
// the grey-level tables, the model descriptions and their default settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/support/model_machine.h"
#include "fixtures/fixture_files.h"
#include "model_data.h"
#include "model_syntax.h"
#include "model_validate.h"
#include "windows.h"

namespace {

using zktest::kA3Model;
using zktest::kA4Model;
using zktest::ModelMachine;

// The value ParseOptionMask gives for model_syntax::kDefaultOptionMask, as checked in the syntax
// tests. Rows that no file gives a mask for expect it.
constexpr OPTIONMASK kBuiltinMask = 0x2F5FF1FF;

// Copies only the used part of a fixed-size list, so that unused tail slots do not enter the
// comparison.
template <size_t N>
std::vector<WORD> Items(const WORD (&items)[N], WORD count) {
  return std::vector<WORD>(items, items + count);
}

class ModelLoadTest : public testing::Test {
 protected:
  const MODELINFO& Load(const char16_t* driverName) {
    // With no stamps passed, the load is expected to report false.
    EXPECT_FALSE(LoadModelData(driverName, nullptr, FALSE));
    const MODELINFO* info = FindModelInfo(driverName);
    // The throw ends the test instead of dereferencing a null lookup result.
    if (!info) throw std::runtime_error("model not loaded");
    return *info;
  }
  // Loads first, because the family data is only present after a model of the family has been
  // loaded.
  const COMMONDATA& Common(const char16_t* driverName) {
    Load(driverName);
    return *FindModelCommonData(driverName);
  }

  ModelMachine machine_;
};

TEST_F(ModelLoadTest, PaperTableRows) {
  const COMMONDATA& common = Common(kA3Model);
  // ASSERT, so that a table of the wrong length stops here before the row-by-row comparison below.
  ASSERT_EQ(common.paperRows, 8);
  struct Row {
    SHORT code, nameId, displayId;
    std::u16string name;
    WORD kind;
    DWORD extra;
    SHORT width, length;
    PAPERORIENT portrait;
    SHORT landscapeCount;
    SHORT mmWidth, mmLength;
  };
  // Rows are in file order, not code order: A4 with code 9 comes first and Letter with code 1
  // second.
  const Row rows[] = {
      {9, 300, 9000, u"A4", 0, 0, 2480, 3508, {2380, 3408, 50, 50, 6, {0x1B, '&', 'l', '2', '6', 'A'}}, 6, 2100, 2970},
      {1, 305, 9005, u"Letter", 0, 0, 2550, 3300, {2450, 3200, 50, 50, 5, {0x1B, '&', 'l', '2', 'A'}}, 5, 0, 0},
      // Hexadecimal fields, a comment, a negative margin, no landscape block.
      {11, 301, 9001, u"A5", 0, 0x10, 1748, 2480, {1648, 2380, -50, 50, 6, {0x1B, '&', 'l', '2', '5', 'A'}}, 0, 0, 0},
      {8, 325, 9025, u"A3", 2, 0, 3508, 4961, {3408, 4861, 50, 50, 6, {0x1B, '&', 'l', '2', '7', 'A'}}, 6, 2970, 4200},
      {256, 320, 9020, u"Custom %d x %d", 1, 0, 3874, 5400, {}, 0, 0, 0},
      {278, 352, 9052, u"Banner", 0, 0, 3508, 14173, {}, 0, 0, 0},
      // A code the paper names table does not list takes the first row's ids.
      {71, 300, 9000, u"Envelope Choukei 4", 0, 0, 1063, 2420, {}, 0, 0, 0},
      // Byte counts are cut to the bytes given and to eight.
      {5, 306, 9006, u"Legal", 0, 0, 2550, 4200, {2450, 4100, 50, 50, 5, {0x1B, '&', 'l', '3', 'A'}}, 8, 0, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const PAPERDEF& paper = common.papers[i];
    const Row& want = rows[i];
    EXPECT_EQ(paper.code, want.code) << "row " << i;
    EXPECT_EQ(paper.nameId, want.nameId) << "row " << i;
    EXPECT_EQ(paper.displayId, want.displayId) << "row " << i;
    EXPECT_EQ(std::u16string(paper.name), want.name) << "row " << i;
    EXPECT_EQ(paper.kind, want.kind) << "row " << i;
    EXPECT_EQ(paper.extra, want.extra) << "row " << i;
    EXPECT_EQ(paper.width, want.width) << "row " << i;
    EXPECT_EQ(paper.length, want.length) << "row " << i;
    EXPECT_EQ(std::memcmp(&paper.portrait, &want.portrait, sizeof want.portrait), 0) << "row " << i;
    EXPECT_EQ(paper.landscape.commandCount, want.landscapeCount) << "row " << i;
    EXPECT_EQ(paper.mmWidth, want.mmWidth) << "row " << i;
    EXPECT_EQ(paper.mmLength, want.mmLength) << "row " << i;
  }
  // Every row past the eighth is unused and has code 0.
  for (int row = 8; row < kPaperTableRows; ++row) EXPECT_EQ(common.papers[row].code, 0) << "row " << row;
}

// Returns the raw bytes of grey table resource id, or "<missing>" when the module lacks it. The
// loaded table is then expected to equal those bytes.
std::string GrayResource(HMODULE module, int id) {
  const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(kGrayTableResourceType));
  if (!resource) return "<missing>";
  return std::string(static_cast<const char*>(LockResource(LoadResource(module, resource))),
                     SizeofResource(module, resource));
}

std::string Bytes(const GRAYTABLE& table) { return std::string(reinterpret_cast<const char*>(&table), sizeof table); }

TEST_F(ModelLoadTest, GrayTablesComeFromTheDataModule) {
  const COMMONDATA& common = Common(kA3Model);
  // Opened as a data file, so the module's code is not run just to read its resources.
  const HMODULE module =
      LoadLibraryExW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TESTGRAY.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  // Resource ids start at 1 and the array at 0, so id 1 is compared with grayTables[0].
  for (int id = 1; id <= kGrayTableCount; ++id) EXPECT_EQ(Bytes(common.grayTables[id - 1]), GrayResource(module, id)) << id;
  FreeLibrary(module);
  EXPECT_EQ(common.grayTables[0].width, 4);
  EXPECT_EQ(common.grayTables[2].height, 16);
}

// A module whose DllMain refuses to attach still gives its tables: it is opened as data,
// never run.
TEST_F(ModelLoadTest, TheDataModuleIsNeverLoadedAsALibrary) {
  // The fixture's DllMain refuses to attach. The assertion below confirms this, so that the test
  // shows something.
  machine_.WriteDriverFile("TESTGRAY.DLL", zktest::ReadFixture(ZK_REFUSING_GRAY_MODULE));
  ASSERT_EQ(LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TESTGRAY.DLL"), nullptr)
      << "the fixture must refuse a library load";
  const COMMONDATA& common = Common(kA3Model);
  EXPECT_EQ(common.grayTables[1].width, 8);
  EXPECT_EQ(common.grayTables[1].height, 8);
}

TEST_F(ModelLoadTest, MissingDataModuleLeavesTheTablesEmpty) {
  machine_.RemoveDriverFile("TESTGRAY.DLL");
  const COMMONDATA& common = Common(kA3Model);
  const GRAYTABLE empty = {};
  // Each table is all zero when the module is missing.
  for (const GRAYTABLE& table : common.grayTables) EXPECT_EQ(Bytes(table), Bytes(empty));
  EXPECT_EQ(common.paperRows, 8) << "the paper table does not depend on it";
}

TEST_F(ModelLoadTest, ModelWithBothFiles) {
  const MODELINFO& info = Load(kA3Model);
  // The entry keeps the driver name as it was passed.
  EXPECT_EQ(std::u16string(info.driverName), kA3Model);
  EXPECT_EQ(info.infoType, 2);
  EXPECT_EQ(info.logoBmpId, 7);
  // Japan, Collate (CustomFile) off; Finisher, ValCode, ShortMenu (CustomFile) on; GL2 "Nah"
  // and MKK "Yex" keep their built-in bits; HeiseFont needs a Japanese system.
  EXPECT_EQ(info.capFlags, 0x0DA4282Au);
  // The paper list holds row numbers of the 8-row paper table in the file's own order, not sorted.
  EXPECT_EQ(Items(info.paper.rows, info.paper.count), (std::vector<WORD>{3, 0, 1, 2, 4, 5, 7}));
  EXPECT_EQ(info.paper.defaultIndex, 1);
  EXPECT_EQ(Items(info.paperInch.rows, info.paperInch.count), (std::vector<WORD>{1, 7, 3, 4}));
  EXPECT_EQ(info.paperInch.defaultIndex, 0);
  // Row 99 is dropped; the default still names row 3.
  EXPECT_EQ(Items(info.paperMm.rows, info.paperMm.count), (std::vector<WORD>{0, 3, 2, 4}));
  EXPECT_EQ(info.paperMm.defaultIndex, 1);
  EXPECT_EQ(Items(info.sources.items, info.sources.count), (std::vector<WORD>{0, 1, 2, 3, 4, 5, 7}));
  EXPECT_EQ(info.sources.defaultIndex, 1);
  EXPECT_EQ(Items(info.paperTypes.items, info.paperTypes.count), (std::vector<WORD>{0, 1, 2, 14}));
  EXPECT_EQ(info.paperTypes.defaultIndex, 3);
  EXPECT_EQ(Items(info.mediaTypes.items, info.mediaTypes.count), (std::vector<WORD>{0, 1, 2, 3, 26}));
  EXPECT_EQ(info.mediaTypes.defaultIndex, 4);
  // Repeated selectors are kept as listed, without removing duplicates.
  EXPECT_EQ(Items(info.ditherMesh.selectors, info.ditherMesh.count), (std::vector<WORD>{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(Items(info.ditherLine.selectors, info.ditherLine.count), (std::vector<WORD>{3, 3, 3, 9}));
  EXPECT_EQ(info.defAvlMemory, 0x1000u);
  EXPECT_EQ(info.ppm, 40) << "CustomFile";
  EXPECT_EQ(info.modelId, 12);
  EXPECT_EQ(info.finisherType, 0x1B03);
  EXPECT_EQ(std::vector<SHORT>(std::begin(info.qualityType), std::end(info.qualityType)),
            (std::vector<SHORT>{4, 2, 1, -1}));
  EXPECT_EQ(info.measure, 1);
  EXPECT_EQ(info.intrayType, 0x6F);
  EXPECT_EQ(info.location, kLocationEnu);
  // The loaded entry passes the same validation as a cached one, for a paper table of 8 rows.
  EXPECT_TRUE(IsValidModelInfo(info, 8));
}

TEST_F(ModelLoadTest, DefaultSettingsOfTheModel) {
  // The default settings are part of the model entry. FindModelDefaults returns this same object,
  // as the name test checks.
  const UDSETTINGS& ud = Load(kA3Model).ud;
  EXPECT_EQ(std::u16string(ud.driverName), kA3Model);
  EXPECT_EQ(ud.Copies, 3) << "CustomFile over DefaultFile";
  EXPECT_EQ(ud.wJobType, 0u) << "low 16 bits non-zero";
  EXPECT_EQ(ud.SouceOption, 261);
  EXPECT_EQ(ud.sizechk_MPT, 1);
  EXPECT_EQ(ud.dwRegistColor, 0x00FF00u) << "a number string";
  EXPECT_EQ(ud.OverlapWidth, 150);
  EXPECT_EQ(ud.K_RGB_LimitColor, 0x202020u);
  EXPECT_EQ(ud.K_RGB_LimitMono, 0x0F0F0Fu) << "CustomFile";
  EXPECT_EQ(ud.K_RGB_ThresholdColor, 0x0A0A0Au) << "built in";
  EXPECT_EQ(ud.BandWidth_Nup, 32);
  EXPECT_EQ(ud.fPosition, 44) << "300 cut to a byte";
  EXPECT_EQ(ud.SpoolEMF, 0) << "a CustomFile 1 is stored inverted";
  EXPECT_EQ(std::u16string(ud.szFont), u"Courier New");
  EXPECT_EQ(ud.dwColor, 0xFFu);
  EXPECT_EQ(ud.SLP_Start, -1200);
  EXPECT_EQ(ud.SLP_Cut, 50000);
  EXPECT_EQ(std::u16string(ud.ValCode_Pass), u"seAcret");
  EXPECT_EQ(ud.fitpage, 1);
  EXPECT_EQ(ud.DispType, 1);
  EXPECT_EQ(ud.FinisherMinSizeX, 1000);
  EXPECT_EQ(ud.Compression, 3) << "from the capability file";
  EXPECT_EQ(ud.CompressionLevel, 6);
}

TEST_F(ModelLoadTest, ListSectionsOfTheModel) {
  const MODELINFO& info = Load(kA3Model);
  struct Slot {
    std::u16string face, device;
    SHORT value;
  };
  // Only three slots are filled; every later slot must hold empty strings and a zero value.
  const Slot slots[] = {{u"Arial", u"Helvetica", 4}, {u"Times New Roman", u"Times", -2}, {u"Courier New", u"Courier", 16}};
  for (size_t i = 0; i < kSubstSlots; ++i) {
    const Slot want = i < std::size(slots) ? slots[i] : Slot{};
    EXPECT_EQ(std::u16string(info.subst[i].trueTypeFace), want.face) << "slot " << i;
    EXPECT_EQ(std::u16string(info.subst[i].deviceFont), want.device) << "slot " << i;
    EXPECT_EQ(info.subst[i].value, want.value) << "slot " << i;
  }
  // The count is the number of slots, not the three that hold a substitution.
  EXPECT_EQ(info.substCount, kSubstSlots);

  const USERSIZERANGE freeSize = {3000, 4500, 3543, 5315, 800, 1300, 945, 1535};
  const USERSIZERANGE finisherLandscape = {12000, 2970, 14173, 3508, 1480, 1000, 1748, 1181};
  EXPECT_EQ(std::memcmp(&info.userSizes[kRangeFreeSizePortrait], &freeSize, sizeof freeSize), 0);
  // sizeof freeSize serves for both ranges, since they share the USERSIZERANGE type.
  EXPECT_EQ(std::memcmp(&info.userSizes[kRangeFinisherSizeLandscape], &finisherLandscape, sizeof freeSize), 0);

  // One mask per paper row: DefaultFile, CustomFile (an EJS group cut short is the error
  // mask), the built-in default, nothing beyond the table.
  const OPTIONMASK paperMasks[] = {0xAF5FF1FF, 0xAF5F0000, 0x200F708F, kBuiltinMask,
                                   kBuiltinMask, kBuiltinMask, kBuiltinMask, kBuiltinMask};
  for (int row = 0; row < kPaperTableRows; ++row) {
    // Rows beyond the 8-row paper table get no mask at all, not the built-in one.
    const OPTIONMASK want = row < 8 ? paperMasks[row] : 0;
    EXPECT_EQ(info.paperSourceMasks[row], want) << "row " << row;
  }
  const OPTIONMASK mediaMasks[] = {0x31FF, 0x200C, 0x1};
  for (int row = 0; row < kMediaRows; ++row) {
    // Media rows past the three given in the file fall back to the built-in mask.
    const OPTIONMASK want = row < 3 ? mediaMasks[row] : kBuiltinMask;
    EXPECT_EQ(info.media[row].mask, want) << "row " << row;
  }
  EXPECT_EQ(info.media[26].mediaIndex, 32);
  EXPECT_EQ(info.media[26].nameId, 1330);
  EXPECT_EQ(info.mediaRowCount, kMediaRows);
}

TEST_F(ModelLoadTest, ModelWithoutCustomFile) {
  DATAVERSION stamps = {};
  // Fresh zero stamps differ from the files', so the load reports a change. The fourth stamp comes
  // back 0 because this model has no CustomFile.
  EXPECT_TRUE(LoadModelData(kA4Model, &stamps, FALSE));
  EXPECT_EQ(std::vector<WORD>(stamps.stamps, stamps.stamps + 4), (std::vector<WORD>{3, 2, 4, 0}));
  const MODELINFO& info = *FindModelInfo(kA4Model);
  EXPECT_EQ(info.capFlags, 0x0184AC22u);
  EXPECT_EQ(info.ud.SpoolEMF, 1) << "inverted only when CustomFile gives it";
  EXPECT_EQ(Items(info.paper.rows, info.paper.count), (std::vector<WORD>{0, 1, 2}));
  // No inch list is given, so its count is 0.
  EXPECT_EQ(info.paperInch.count, 0);
  EXPECT_EQ(Items(info.sources.items, info.sources.count), (std::vector<WORD>{0, 1, 2, 3, 4, 5, 7}));
  EXPECT_EQ(Items(info.mediaTypes.items, info.mediaTypes.count),
            (std::vector<WORD>{13, 4, 3, 0, 1, 2, 9, 11, 12, 5, 6, 7, 8}));
  EXPECT_EQ(info.finisherType, 0x1801) << "built in";
  EXPECT_EQ(std::vector<SHORT>(std::begin(info.qualityType), std::end(info.qualityType)),
            (std::vector<SHORT>{3, 2, 1, 0}));
  EXPECT_EQ(info.ppm, 30);
  EXPECT_EQ(info.defAvlMemory, 3696u);
  EXPECT_EQ(info.ditherMesh.count, 15);
  EXPECT_EQ(info.location, kLocationCom);
}

// Without any model data the model still loads, from the built-in values; lists that
// name rows of an empty paper table are empty.
TEST_F(ModelLoadTest, MissingIndexGivesTheBuiltInModel) {
  machine_.RemoveDriverFile("ZKTM.DAT");
  DATAVERSION stamps;
  std::memset(&stamps, 0xCC, sizeof stamps);
  EXPECT_TRUE(LoadModelData(kA3Model, &stamps, FALSE));
  EXPECT_EQ(std::vector<WORD>(stamps.stamps, stamps.stamps + 6), std::vector<WORD>(6, 0));
  const MODELINFO* info = FindModelInfo(kA3Model);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->capFlags, kDefaultCapFlags);
  // The paper list is empty because the paper table has no rows. The source list on the next line
  // keeps its 7 built-in items, as it does not name paper rows.
  EXPECT_EQ(info->paper.count, 0);
  EXPECT_EQ(info->sources.count, 7);
  EXPECT_EQ(FindModelCommonData(kA3Model)->paperRows, 0);
  EXPECT_FALSE(machine_.Exists(std::string(zktest::kZktmFolder) + "/ZKA3TEST.cah")) << "no name, no cache";
}

TEST_F(ModelLoadTest, HeiseFontCountsOnAJapaneseSystemOnly) {
  EXPECT_EQ(Load(kA3Model).capFlags & CAP_HEISEFONT, 0u);
  // This test places the USER.EXE fixture to make the machine count as a Japanese system.
  machine_.root().WriteHostFile("drive/c/Windows/System32/USER.EXE", zktest::ModelFixture("USER.EXE"));
  machine_.Restart();
  // Forced, because the current cache would otherwise be taken with the flags from the first load.
  LoadModelData(kA3Model, nullptr, TRUE);
  EXPECT_EQ(FindModelInfo(kA3Model)->capFlags & CAP_HEISEFONT, CAP_HEISEFONT);
}

TEST_F(ModelLoadTest, NamesCompareIgnoringTheCaseOfAsciiLettersOnly) {
  Load(kA3Model);
  EXPECT_EQ(FindModelInfo(u"VALMIRO zk-a3 TEST"), FindModelInfo(kA3Model));
  EXPECT_EQ(FindModelDefaults(u"valmiro zk-a3 test"), &FindModelInfo(kA3Model)->ud);
  // A trailing space or a missing suffix makes a different name: only the case of letters is
  // ignored.
  EXPECT_EQ(FindModelInfo(u"Valmiro ZK-A3 Test "), nullptr);
  EXPECT_EQ(FindModelInfo(u"Valmiro ZK-A3"), nullptr);
  EXPECT_EQ(FindModelInfo(nullptr), nullptr);
  Load(u"Mod\u00C9le");
  EXPECT_NE(FindModelInfo(u"MOD\u00C9LE"), nullptr);
  // É and é differ outside a–z, so they are not folded into one name.
  EXPECT_EQ(FindModelInfo(u"mod\u00E9le"), nullptr) << "no case folding beyond a-z";
  // The A4 model was never loaded, and lookups never load anything.
  EXPECT_EQ(FindModelInfo(kA4Model), nullptr) << "lookups load nothing";
}

TEST_F(ModelLoadTest, UnusableDriverNamesLoadNothing) {
  EXPECT_FALSE(LoadModelData(u"", nullptr, FALSE));
  EXPECT_FALSE(LoadModelData(nullptr, nullptr, FALSE));
  // A name of kDriverNameChars characters leaves no room for the NUL. It is refused, while one
  // character fewer is accepted.
  const std::u16string tooLong(kDriverNameChars, u'M');
  EXPECT_FALSE(LoadModelData(tooLong.c_str(), nullptr, FALSE));
  EXPECT_EQ(FindModelInfo(tooLong.c_str()), nullptr);
  const std::u16string longest(kDriverNameChars - 1, u'M');
  LoadModelData(longest.c_str(), nullptr, FALSE);
  EXPECT_NE(FindModelInfo(longest.c_str()), nullptr);
}

}  // namespace
