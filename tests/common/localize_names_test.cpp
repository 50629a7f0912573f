// Localized names of the paper table rows, the source slots and the paper types: what a
// string module gives each row, and the process's one fill that readers see afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "common/support/model_machine.h"
#include "localize_names.h"

namespace {

using zktest::ModelMachine;

constexpr char16_t kDriverDirectory[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// The string module of the fixtures, and one without strings, loaded as data.
class LocalizeNamesTest : public testing::Test {
 protected:
  void SetUp() override {
    machine_.WriteDriverFile("TESTSTRS.DLL", zktest::ModelFixture("TESTSTRS.DLL"));
    strings_ = Load(u"TESTSTRS.DLL");
    noStrings_ = Load(u"TESTGRAY.DLL");
    ASSERT_NE(strings_, nullptr);
    ASSERT_NE(noStrings_, nullptr);
  }
  void TearDown() override {
    if (strings_) FreeLibrary(strings_);
    if (noStrings_) FreeLibrary(noStrings_);
  }
  static HMODULE Load(const std::u16string& name) {
    return LoadLibraryExW((kDriverDirectory + name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }

  ModelMachine machine_;
  HMODULE strings_ = nullptr;
  HMODULE noStrings_ = nullptr;
};

// The row of the paper names table with a name string id.
size_t PaperNamesRow(SHORT nameId) {
  const auto* row = std::find_if(std::begin(kPaperNames), std::end(kPaperNames),
                                 [&](const PAPERNAMEROW& r) { return r.nameId == nameId; });
  return static_cast<size_t>(row - std::begin(kPaperNames));
}

TEST_F(LocalizeNamesTest, NamesFromTheModule) {
  TABLENAMES names;
  std::fill_n(reinterpret_cast<BYTE*>(&names), sizeof names, 0xCC);
  LoadTableNames(strings_, names);
  const struct {
    const WCHAR* name;
    const char16_t* expected;
  } rows[] = {
      {names.papers[PaperNamesRow(300)], u"A4 210 x 297 mm"},
      {names.papers[PaperNamesRow(320)], u"Custom size %d x %d"},
      // 64 characters: the first 63 are kept.
      {names.papers[PaperNamesRow(323)], u"Folio with a name of sixty-four characters: one more than a row"},
      {names.papers[31], u"Folio with a name of sixty-four characters: one more than a row"},  // 30 again
      {names.papers[PaperNamesRow(301)], u""},  // the module lacks it
      {names.sources[0], u"Automatically Select"},
      {names.sources[1], u"Tray 1"},
      {names.sources[2], u"Tray 2 with a name long"},  // 23 characters kept
      {names.sources[3], u""},
      {names.sources[8], u""},  // slots after the eighth have no string id
      {names.sources[31], u""},
      {names.paperTypes[0], u"Plain paper"},
      {names.paperTypes[1], u""},
      {names.paperTypes[13], u"Coated"},
      {names.paperTypes[14], u"Paper type with a long "},
  };
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(std::u16string(rows[i].name), rows[i].expected) << "row " << i;

  // A module without strings leaves every name empty.
  LoadTableNames(noStrings_, names);
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(std::u16string(rows[i].name), u"") << "row " << i;
}

TEST_F(LocalizeNamesTest, FilledOnceForTheProcess) {
  LocalizeTableNames(nullptr);  // no module: nothing to fill from
  LocalizeTableNames(strings_);
  LocalizeTableNames(noStrings_);  // a later module changes nothing
  // The names were copied: they outlive the module.
  FreeLibrary(strings_);
  strings_ = nullptr;

  const auto paperRow = [](SHORT nameId, const char16_t* ownName) {
    PAPERDEF row{};
    row.nameId = nameId;
    lstrcpynW(row.name, ownName, kPaperNameChars);
    return row;
  };
  const struct {
    PAPERDEF row;
    const char16_t* shown;
  } papers[] = {
      {paperRow(300, u"A4"), u"A4 210 x 297 mm"},
      {paperRow(320, u"Custom"), u"Custom size %d x %d"},
      {paperRow(301, u"A3"), u"A3"},  // no string: the row's own name
      {paperRow(0, u"Odd"), u"Odd"},
  };
  for (size_t i = 0; i < std::size(papers); ++i)
    EXPECT_EQ(std::u16string(PaperRowName(papers[i].row)), papers[i].shown) << "row " << i;

  const struct {
    const SOURCEDEF& slot;
    const char16_t* shown;
  } sources[] = {
      {kSourceTable[0], u"Automatically Select"},
      {kSourceTable[2], u"Tray 2 with a name long"},
      {kSourceTable[3], u""},
      {kSourceTable[8], u""},
      {kPaperTypeTable[0], u"Plain paper"},
      {kPaperTypeTable[1], u""},
  };
  for (size_t i = 0; i < std::size(sources); ++i) {
    EXPECT_EQ(std::u16string(SourceDefName(sources[i].slot)), sources[i].shown) << "row " << i;
    EXPECT_EQ(sources[i].slot.name[0], 0) << "row " << i;  // the tables themselves stay as built
  }
}

}  // namespace
