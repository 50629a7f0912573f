// Which language module LoadResourceModule picks (registry, the user's locale and the
// files present), the id its templates are found under, the "LOC" module, names that
// are refused, and modules shared between property sheets.
#include <filesystem>
#include <string>
#include <vector>

#include "language_machine.h"
#include "entry/resource_ids.h"
#include "entry/resource_modules.h"

namespace {

using zktest::CaptionOf;
using zktest::kDriverDirectory;

// A row holding 0 leaves its registry value unwritten, because the loop writes a value only when
// it differs from kNone, so 0 itself can never be tried as a language id.
constexpr DWORD kNone = 0;  // registry value not written
constexpr UINT kEnglishSetup = IDD_SETUP_PAGE;
// Where the Japanese dialog module keeps the setup template: the plain id plus
// JAPANESE_DIALOG_OFFSET. ModuleDialogId reports this id whenever the Japanese module was picked.
constexpr UINT kJapaneseSetup = IDD_SETUP_PAGE + JAPANESE_DIALOG_OFFSET;
constexpr char16_t kEnglishTitle[] = u"Setup";
constexpr char16_t kJapaneseTitle[] = u"基本設定";

class LanguageSearchTest : public zktest::LanguageMachine {};

// Loads the string and dialog modules by their default names; both released at the end.
struct LoadedPair {
  // Members initialise in declaration order, so the string module is loaded before the dialog
  // module. Either may come back null, which is why the destructor checks each one before
  // releasing it.
  HMODULE strings = LoadResourceModule(kDriverDirectory, u"ZKTMS%s.DLL");
  HMODULE dialogs = LoadResourceModule(kDriverDirectory, u"ZKTMR%s.DLL");
  ~LoadedPair() {
    if (strings) FreeResourceModule(strings);
    if (dialogs) FreeResourceModule(dialogs);
  }
  std::u16string Title() const {
    WCHAR text[64];
    // A load that returns 0 or less gives an empty string, so a failed lookup fails the comparison
    // with either title instead of reading an unfilled buffer.
    return LoadModuleString(strings, IDS_TITLE_SETUP, text, 64) > 0 ? std::u16string(text) : u"";
  }
};

TEST_F(LanguageSearchTest, ChoosesTheModuleByRegistryLocaleAndFilesPresent) {
  struct Case {
    const char* what;
    DWORD languageId, defaultLanguageId;
    LCID locale;
    std::vector<std::u16string> removed;
    std::u16string overrideName;  // registry value named "ZKTMR%s.DLL"; empty: none
    UINT setupId;                 // where template 100 is found
    const char16_t* title;        // string IDS_TITLE_SETUP of the string module
  };
  // In the 0x0811 row, the primary language 0x11 is kept and the sublanguage becomes 1, giving
  // 0x0411, the Japanese module. In the "registry names the module" row, the dialogs come from the
  // English file, but the title stays Japanese because the override is stored only under the
  // dialog pattern's name.
  const Case cases[] = {
      {"English locale", kNone, kNone, 0x0409, {}, u"", kEnglishSetup, kEnglishTitle},
      {"Japanese locale", kNone, kNone, 0x0411, {}, u"", kJapaneseSetup, kJapaneseTitle},
      {"LanguageID before the locale", 1041, kNone, 0x0409, {}, u"", kJapaneseSetup, kJapaneseTitle},
      {"LanguageID English on a Japanese locale", 1033, kNone, 0x0411, {}, u"", kEnglishSetup, kEnglishTitle},
      {"LanguageID with its sublanguage forced to 1", 0x0811, kNone, 0x0409, {}, u"", kJapaneseSetup,
       kJapaneseTitle},
      {"LanguageID without a module", 0x0412, kNone, 0x0409, {}, u"", kEnglishSetup, kEnglishTitle},
      {"DefaultLanguageID after an unprovided locale", kNone, 1041, 0x0407, {}, u"", kJapaneseSetup,
       kJapaneseTitle},
      {"unprovided locale falls to English", kNone, kNone, 0x0407, {}, u"", kEnglishSetup, kEnglishTitle},
      {"Japanese locale without Japanese files", kNone, kNone, 0x0411, {u"ZKTMSJPN.DLL", u"ZKTMRJPN.DLL"}, u"",
       kEnglishSetup, kEnglishTitle},
      {"registry names the module", kNone, kNone, 0x0411, {}, u"ZKTMRENU.DLL", kEnglishSetup, kJapaneseTitle},
      {"registry name with a path is refused", kNone, kNone, 0x0409, {}, u"..\\ZKTMRJPN.DLL", kEnglishSetup,
       kEnglishTitle},
      {"registry name with a drive is refused", kNone, kNone, 0x0409, {}, u"C:ZKTMRJPN.DLL", kEnglishSetup,
       kEnglishTitle},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.what);
    // Each row installs into its own fresh ScratchRoot before applying its settings, so removed
    // files and registry values from earlier rows are not carried forward. The fixture's root_ is
    // not used here.
    zktest::ScratchRoot root;
    const auto installed = zktest::RunProgram(ZKTM_BINARY, {"--root", root.path(), "install"});
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    SetLocale(c.locale);
    if (c.languageId != kNone) SetLanguageNumber(u"LanguageID", c.languageId);
    if (c.defaultLanguageId != kNone) SetLanguageNumber(u"DefaultLanguageID", c.defaultLanguageId);
    // The value's name is the module pattern itself, so only loads made with "ZKTMR%s.DLL" see the
    // override. The "ZKTMS%s.DLL" string module still follows the locale.
    if (!c.overrideName.empty()) SetLanguageText(u"ZKTMR%s.DLL", c.overrideName);
    for (const auto& name : c.removed) ASSERT_TRUE(std::filesystem::remove(DriverFile(name)));

    // Declared inside the loop body, so both modules are released at the end of each row, before
    // the next row's root is made.
    const LoadedPair modules;
    ASSERT_NE(modules.strings, nullptr);
    ASSERT_NE(modules.dialogs, nullptr);
    // The template must be found, and at the id this row expects: the plain id for English
    // content, or the offset id for Japanese.
    EXPECT_EQ(ModuleDialogId(modules.dialogs, IDD_SETUP_PAGE), c.setupId);
    EXPECT_NE(FindModuleDialog(modules.dialogs, IDD_SETUP_PAGE), nullptr);
    EXPECT_EQ(modules.Title(), c.title);
  }
}

// SetUp left the locale at 0x0409. With no ENU or JPN file, the "LOC" file is the only candidate,
// and its templates sit at their plain ids with no offset.
TEST_F(LanguageSearchTest, NameWithoutAMatchingLanguageLoadsTheLocalModule) {
  // Only a "LOC" module is left: English content under the local name.
  std::filesystem::rename(DriverFile(u"ZKTMRENU.DLL"), DriverFile(u"ZKTMRLOC.DLL"));
  ASSERT_TRUE(std::filesystem::remove(DriverFile(u"ZKTMRJPN.DLL")));
  const HMODULE local = LoadResourceModule(kDriverDirectory, u"ZKTMR%s.DLL");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(ModuleDialogId(local, IDD_DEVICE_OPTIONS_PAGE), static_cast<UINT>(IDD_DEVICE_OPTIONS_PAGE));
  EXPECT_TRUE(FreeResourceModule(local));

  ASSERT_TRUE(std::filesystem::remove(DriverFile(u"ZKTMRLOC.DLL")));
  // With no candidate file left, the load fails and returns null.
  EXPECT_EQ(LoadResourceModule(kDriverDirectory, u"ZKTMR%s.DLL"), nullptr);
}

TEST_F(LanguageSearchTest, RefusesNamesThatAreNotBareFileNames) {
  const char16_t* refused[] = {u"", u"..", u"..\\ZKTMRENU.DLL", u"sub\\ZKTMRENU.DLL", u"sub/ZKTMRENU.DLL",
                               u"C:ZKTMRENU.DLL", u"C:\\Windows\\ZKTMRENU.DLL", u"\\\\host\\share\\ZKTMRENU.DLL"};
  for (size_t i = 0; i < std::size(refused); ++i) {
    // Seeding a marker value ensures that ERROR_INVALID_NAME below was set by this call and not
    // left over from an earlier one.
    SetLastError(0xDEADBEEF);
    EXPECT_EQ(LoadResourceModule(kDriverDirectory, refused[i]), nullptr) << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME)) << "row " << i;
  }
  // A null directory is also refused. Only the null result is checked here, not the error code.
  EXPECT_EQ(LoadResourceModule(nullptr, u"ZKTMR%s.DLL"), nullptr);
}

// The copied file's name holds "%d%n" literally. The load succeeds only if the language text
// replaces "%s" and the other conversions are left untouched; a formatter would interpret them.
TEST_F(LanguageSearchTest, TheLanguageIsPutInAsTextNotThroughAFormatter) {
  // Conversions other than the one "%s" stay as they are: a file by that very name loads.
  std::filesystem::copy_file(DriverFile(u"ZKTMRENU.DLL"), DriverFile(u"ZKTMR%d%nENU.DLL"));
  const HMODULE module = LoadResourceModule(kDriverDirectory, u"ZKTMR%d%n%s.DLL");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(ModuleDialogId(module, IDD_ABOUT), static_cast<UINT>(IDD_ABOUT));
  FreeResourceModule(module);
}

TEST_F(LanguageSearchTest, AnOffsetIdIsTakenOnlyInItsOwnLanguage) {
  // A Japanese user without the Japanese module gets the English one with the Japanese
  // offset first in its list: 101 + 1000 is the English secure-print prompt, not a
  // Japanese 101.
  SetLocale(0x0411);
  ASSERT_TRUE(std::filesystem::remove(DriverFile(u"ZKTMRJPN.DLL")));
  const HMODULE dialogs = LoadResourceModule(kDriverDirectory, u"ZKTMR%s.DLL");
  ASSERT_NE(dialogs, nullptr);
  // Not found is reported as id 0 and a null template. With the Japanese offset tried first, this
  // request maps onto the English secure-print id, and that match must be rejected.
  EXPECT_EQ(ModuleDialogId(dialogs, IDD_SECURE_PRINT - JAPANESE_DIALOG_OFFSET), 0u);
  EXPECT_EQ(FindModuleDialog(dialogs, IDD_SECURE_PRINT - JAPANESE_DIALOG_OFFSET), nullptr);
  EXPECT_EQ(ModuleDialogId(dialogs, IDD_SECURE_PRINT), static_cast<UINT>(IDD_SECURE_PRINT));
  FreeResourceModule(dialogs);
}

TEST_F(LanguageSearchTest, RegistryOffsetsReplaceTheBuiltInOnes) {
  // The Japanese module read with offset 0 for Japanese finds nothing at 100.
  SetLocale(0x0411);
  HKEY key = nullptr;
  // The subkey is the language key plus the module's file name. Each value under it is named by a
  // decimal LCID, here 1041, and holds that language's offset.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Valmiro\\TRESKA\\0.0\\ZKTMRJPN.DLL", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD offset = 0;
  ASSERT_EQ(RegSetValueExW(key, u"1041", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&offset), sizeof offset),
            ERROR_SUCCESS);
  RegCloseKey(key);
  const HMODULE dialogs = LoadResourceModule(kDriverDirectory, u"ZKTMR%s.DLL");
  ASSERT_NE(dialogs, nullptr);
  // With the offset 0, the Japanese module is searched at plain 100, where it has no template, so
  // the result is 0.
  EXPECT_EQ(ModuleDialogId(dialogs, IDD_SETUP_PAGE), 0u);
  FreeResourceModule(dialogs);
}

TEST_F(LanguageSearchTest, AModuleOfSeveralLanguagesIsSearchedByLanguage) {
  const std::filesystem::path fixture = ZK_TWO_LANGUAGE_MODULE;
  // One file holds both languages' resources, and its name has no "%s". The locale then selects
  // which language's resources are read from this same file.
  std::filesystem::copy_file(fixture, DriverFile(u"TWOLANG.DLL"));
  struct Case {
    LCID locale;
    const char16_t* caption;
    const char16_t* title;
  };
  const Case cases[] = {{0x0409, u"English", u"Setup"}, {0x0411, u"日本語", u"基本設定"}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetLocale(cases[i].locale);
    const HMODULE module = LoadResourceModule(kDriverDirectory, u"TWOLANG.DLL");
    ASSERT_NE(module, nullptr) << "row " << i;
    const LPCDLGTEMPLATEW setup = FindModuleDialog(module, IDD_SETUP_PAGE);
    ASSERT_NE(setup, nullptr) << "row " << i;
    EXPECT_EQ(CaptionOf(setup), cases[i].caption) << "row " << i;
    // Both languages share the plain id here: no offset is added inside a several-language module.
    EXPECT_EQ(ModuleDialogId(module, IDD_SETUP_PAGE), static_cast<UINT>(IDD_SETUP_PAGE)) << "row " << i;
    WCHAR title[32];
    EXPECT_GT(LoadModuleString(module, IDS_TITLE_SETUP, title, 32), 0) << "row " << i;
    EXPECT_EQ(std::u16string(title), cases[i].title) << "row " << i;
    FreeResourceModule(module);
  }
}

TEST_F(LanguageSearchTest, SheetsShareAModuleAndEachReleaseCountsOnce) {
  const HMODULE first = LoadResourceModule(kDriverDirectory, u"ZKTMR%s.DLL");
  const HMODULE second = LoadResourceModule(kDriverDirectory, u"ZKTMR%s.DLL");
  ASSERT_NE(first, nullptr);
  // A second load of the same pattern returns the same handle instead of a new one.
  EXPECT_EQ(first, second);
  // Each release drops one use. The module stays readable until the second release, and a third
  // release is refused with ERROR_INVALID_HANDLE.
  EXPECT_TRUE(FreeResourceModule(first));
  // The other sheet still reads its templates.
  EXPECT_NE(FindModuleDialog(second, IDD_ABOUT), nullptr);
  EXPECT_TRUE(FreeResourceModule(second));
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(FreeResourceModule(second));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FreeResourceModule(nullptr));
}

TEST_F(LanguageSearchTest, TheTableHoldsEightModules) {
  std::vector<HMODULE> loaded;
  for (int i = 0; i <= kModuleSlots; ++i) {
    // Each copy has a distinct name, so each takes its own table slot; repeated loads of one name
    // would share a single slot.
    const std::u16string name = u"COPY" + zk::Utf8ToUtf16(std::to_string(i)) + u".DLL";
    std::filesystem::copy_file(DriverFile(u"ZKTMRENU.DLL"), DriverFile(name));
    SetLastError(0xDEADBEEF);
    const HMODULE module = LoadResourceModule(kDriverDirectory, name.c_str());
    // The loop runs kModuleSlots + 1 times. Every load fills a slot until the last one, which
    // fails with ERROR_NOT_ENOUGH_MEMORY.
    if (i < kModuleSlots) {
      ASSERT_NE(module, nullptr) << "row " << i;
      loaded.push_back(module);
    } else {
      EXPECT_EQ(module, nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    }
  }
  // A released slot takes the next module.
  EXPECT_TRUE(FreeResourceModule(loaded.back()));
  // COPY8.DLL was copied in by the loop, provided kModuleSlots is at least 8. The slot freed just
  // above lets it load now.
  loaded.back() = LoadResourceModule(kDriverDirectory, u"COPY8.DLL");
  EXPECT_NE(loaded.back(), nullptr);
  for (HMODULE module : loaded) EXPECT_TRUE(FreeResourceModule(module));
}

}  // namespace
