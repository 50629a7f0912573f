// Resources read back from a container zkrc built from fixtures/resources/test_resources.rc,
// and containers that must be refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/fixture_files.h"
#include "fixtures/resources/test_resource_ids.h"
#include "kernel/resource_container.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

// Preset into the last error; finding it afterwards proves a call left the error untouched.
constexpr DWORD kSentinel = 0xDEADBEEF;
// Fill value for WCHAR buffers, so any unit still 0xCCCC was never written.
constexpr WCHAR kPoison = 0xCCCC;
// The container's path as the emulated program sees it; kContainerHostPath is the same file
// relative to the scratch root, which SetUp writes and LoadLibraryExW then finds.
constexpr const char16_t* kContainerPath = u"C:\\data\\testres.dll";
constexpr const char* kContainerHostPath = "drive/c/data/testres.dll";

// Reads a source file from the resources fixture directory, so resources can be compared with the
// files they were built from.
std::string Fixture(const std::string& name) {
  return zktest::ReadFixture(std::string(ZK_TEST_FIXTURES_SOURCE) + "/resources/" + name);
}

// Formats the LANGID as four hex digits, 0x0411 becoming "0x0411", which fits the 8-char buffer
// with its NUL; the ASSERT inside returns only from this helper, so a failed setting does not stop
// the calling test.
void SetUiLanguage(LANGID language) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", language);
  ASSERT_TRUE(zk::SetMachineSetting("ui_language", text));
}

class ResourcesTest : public testing::Test {
 protected:
  // Copies the built container onto the scratch C: drive and loads it as a data file, so every
  // TEST_F here starts from its own root and module.
  void SetUp() override {
    root_.WriteHostFile(kContainerHostPath, zktest::ReadFixture(ZK_TEST_RESOURCES));
    module_ = LoadLibraryExW(kContainerPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr) << "error " << GetLastError();
  }
  void TearDown() override {
    // Freed only if SetUp loaded it, and FreeLibrary must succeed.
    if (module_) {
      EXPECT_TRUE(FreeLibrary(module_));
    }
  }

  // The bytes of a resource, or "<missing>" with the last error left by the lookup.
  std::string Bytes(LPCWSTR type, LPCWSTR name, WORD language = 0) const {
    // Language 0 leaves the choice to the lookup, whose rules LanguageChoice pins down; a failed
    // lookup sets the last error.
    const HRSRC resource = FindResourceExW(module_, type, name, language);
    if (!resource) return "<missing>";
    // LockResource gives a pointer into the module's data and SizeofResource gives its length, so
    // the copy holds exactly the resource's bytes.
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module_, resource)));
    return std::string(data, SizeofResource(module_, resource));
  }

  zktest::ScratchRoot root_;
  HMODULE module_ = nullptr;
};

// Each kind of resource reads back in the platform's binary form.
TEST_F(ResourcesTest, ReadsEachKindBackByTypeNameAndLanguage) {
  const std::string icon = Fixture("app.ico");
  const std::string bitmap = Fixture("logo.bmp");
  // The group directory: the .ico's directory with the image's resource id (1) where the
  // file has the image's offset.
  const std::string iconGroup = icon.substr(0, 6 + 12) + std::string("\x01\x00", 2);
  struct Row {
    LPCWSTR type;
    LPCWSTR name;
    WORD language;
    std::string bytes;
  };
  const Row rows[] = {
      {RT_BITMAP, MAKEINTRESOURCEW(IDB_LOGO), 0x0409, bitmap.substr(14)},
      {RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_APP), 0x0409, iconGroup},
      {RT_ICON, MAKEINTRESOURCEW(1), 0x0409, icon.substr(22)},
      {MAKEINTRESOURCEW(RT_GRAY_TABLE), MAKEINTRESOURCEW(IDR_GRAY), 0x0409, Fixture("gray1.bin")},
      // 1, 0x1234, -1 as WORDs, 2L as a DWORD, "ab" as bytes, L"é" as one UTF-16 unit
      {RT_RCDATA, MAKEINTRESOURCEW(IDR_TABLE), 0x0409,
       std::string("\x01\x00\x34\x12\xFF\xFF\x02\x00\x00\x00" "ab\xE9\x00", 14)},
      {RT_RCDATA, u"pick_ui", 0x0411, std::string("\x11\x04", 2)},
  };
  // Bitmaps drop the 14-byte file header, and RT_ICON is the image after the .ico's 22 bytes of
  // header and single entry; each PICK_* resource holds, as data, the language it is stored under,
  // so pick_ui in 0x0411 reads 11 04.
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(Bytes(rows[i].type, rows[i].name, rows[i].language), rows[i].bytes) << "row " << i;
}

// Reads a dialog template field by field, the way the window system reads it.
class TemplateReader {
 public:
  explicit TemplateReader(std::string bytes) : bytes_(std::move(bytes)) {}

  template <typename T>
  T Read() {
    T value{};
    if (at_ + sizeof value > bytes_.size()) throw std::out_of_range("template ends early");
    // memcpy is used because template fields need not be aligned for T.
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  std::u16string String() {
    std::u16string text;
    // Reads UTF-16 units up to and including the NUL, which is consumed but not kept.
    for (char16_t c; (c = Read<char16_t>()) != 0;) text += c;
    return text;
  }
  // An sz_Or_Ord: "#<ordinal>" for an ordinal, else the text.
  std::u16string NameOrOrdinal() {
    // A first WORD of 0xFFFF means an ordinal follows; otherwise the cursor steps back so that
    // WORD is read as the string's first unit. An empty field is a lone 0 and yields "", and
    // ordinal 130 yields "#130".
    if (Read<WORD>() != 0xFFFF) {
      at_ -= sizeof(WORD);
      return String();
    }
    return u"#" + zk::Utf8ToUtf16(std::to_string(Read<WORD>()));
  }
  // Rounds the cursor up to a multiple of 4: 13 becomes 16, and 16 stays 16.
  void Align4() { at_ = (at_ + 3) & ~size_t{3}; }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

TEST_F(ResourcesTest, DialogIsAnExtendedTemplate) {
  TemplateReader dialog(Bytes(RT_DIALOG, MAKEINTRESOURCEW(IDD_SETTINGS)));
  EXPECT_EQ(dialog.Read<WORD>(), 1);            // dlgVer
  EXPECT_EQ(dialog.Read<WORD>(), 0xFFFF);       // signature
  EXPECT_EQ(dialog.Read<DWORD>(), 0u);          // helpID
  EXPECT_EQ(dialog.Read<DWORD>(), 0x00000400u); // exStyle: WS_EX_CONTEXTHELP
  // DS_MODALFRAME | WS_POPUP | WS_SYSMENU as written, WS_CAPTION for CAPTION, DS_SETFONT for FONT
  EXPECT_EQ(dialog.Read<DWORD>(), 0x80C800C0u);
  EXPECT_EQ(dialog.Read<WORD>(), 6);            // cDlgItems
  // The dialog's x, y, width and height, in dialog units.
  EXPECT_EQ(dialog.Read<SHORT>(), 10);
  EXPECT_EQ(dialog.Read<SHORT>(), 20);
  EXPECT_EQ(dialog.Read<SHORT>(), 180);
  EXPECT_EQ(dialog.Read<SHORT>(), 90);
  EXPECT_EQ(dialog.NameOrOrdinal(), u"");       // menu
  EXPECT_EQ(dialog.NameOrOrdinal(), u"");       // window class
  EXPECT_EQ(dialog.String(), u"Settings");
  EXPECT_EQ(dialog.Read<WORD>(), 8);            // point size
  EXPECT_EQ(dialog.Read<WORD>(), 400);          // weight
  EXPECT_EQ(dialog.Read<BYTE>(), 0);            // italic
  EXPECT_EQ(dialog.Read<BYTE>(), 1);            // charset
  EXPECT_EQ(dialog.String(), u"MS Shell Dlg");

  struct Item {
    DWORD exStyle;
    DWORD style;
    SHORT x, y, cx, cy;
    DWORD id;
    const char16_t* windowClass;
    const char16_t* title;
  };
  // Every control has WS_CHILD | WS_VISIBLE (0x50000000) with its documented default.
  const Item items[] = {
      {0, 0x50020000, 7, 9, 40, 8, 0xFFFFFFFF, u"#130", u"&Copies:"},  // LTEXT: SS_LEFT | WS_GROUP
      {0, 0x50012000, 50, 7, 40, 14, IDC_COPIES, u"#129", u""},        // EDITTEXT: ES_NUMBER, NOT WS_BORDER
      {0, 0x50010003, 7, 28, 80, 10, IDC_COLLATE, u"#128", u"C&ollate"}, // BS_AUTOCHECKBOX | WS_TABSTOP
      {0, 0x50000003, 100, 7, 0, 0, 0xFFFFFFFF, u"#130", u"#400"},     // ICON: SS_ICON, the icon's id
      {0x00020000, 0x50010000, 7, 44, 100, 15, 0xFFFFFFFF, u"msctls_trackbar32", u""},
      {0, 0x50010001, 70, 70, 50, 14, 1, u"#128", u"OK"},              // BS_DEFPUSHBUTTON | WS_TABSTOP
  };
  // Class ordinals #128, #129 and #130 are the button, edit and static classes, and 0xFFFFFFFF is
  // the id carried by static controls that have none.
  for (size_t i = 0; i < std::size(items); ++i) {
    const Item& item = items[i];
    // Every item starts on a 4-byte boundary of the template, so padding after the previous item
    // is skipped first.
    dialog.Align4();
    EXPECT_EQ(dialog.Read<DWORD>(), 0u) << "row " << i;  // helpID
    EXPECT_EQ(dialog.Read<DWORD>(), item.exStyle) << "row " << i;
    EXPECT_EQ(dialog.Read<DWORD>(), item.style) << "row " << i;
    EXPECT_EQ(dialog.Read<SHORT>(), item.x) << "row " << i;
    EXPECT_EQ(dialog.Read<SHORT>(), item.y) << "row " << i;
    EXPECT_EQ(dialog.Read<SHORT>(), item.cx) << "row " << i;
    EXPECT_EQ(dialog.Read<SHORT>(), item.cy) << "row " << i;
    EXPECT_EQ(dialog.Read<DWORD>(), item.id) << "row " << i;
    EXPECT_EQ(dialog.NameOrOrdinal(), item.windowClass) << "row " << i;
    EXPECT_EQ(dialog.NameOrOrdinal(), item.title) << "row " << i;
    // Zero extra bytes means no creation data follows the item.
    EXPECT_EQ(dialog.Read<WORD>(), 0) << "row " << i;  // extraCount
  }
  // Nothing may follow the sixth item.
  EXPECT_TRUE(dialog.AtEnd());
}

// LoadStringW picks the block's language, then the string within the block.
TEST_F(ResourcesTest, LoadStringBuffersAndLanguages) {
  struct Row {
    LANGID ui;
    UINT id;
    int bufferMax;
    int result;
    const char16_t* text;  // the buffer afterwards; nullptr: untouched
    DWORD error;           // the last error afterwards
  };
  const Row rows[] = {
      {0x0409, IDS_GREETING, 32, 5, u"Hello", kSentinel},
      {0x0409, IDS_GREETING, 6, 5, u"Hello", kSentinel},  // exact
      {0x0409, IDS_GREETING, 5, 4, u"Hell", kSentinel},   // one too small: truncated
      {0x0409, IDS_GREETING, 1, 0, u"", kSentinel},
      {0x0409, IDS_QUOTED, 32, 13, u"Say \"hi\"\tnow!", kSentinel},
      {0x0409, IDS_LAST_OF_BLOCK, 32, 17, u"Last of its block", kSentinel},
      {0x0409, 0x10000 + IDS_GREETING, 32, 5, u"Hello", kSentinel},  // only the low 16 bits count
      {0x0409, IDS_MISSING_IN_BLOCK, 32, 0, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
      {0x0409, IDS_MISSING_BLOCK, 32, 0, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
      {0x0411, IDS_GREETING, 32, 5, u"こんにちは", kSentinel},
      {0x0411, IDS_ENGLISH_ONLY, 32, 0, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},  // the Japanese block lacks it
      {0x0411, IDS_LAST_OF_BLOCK, 32, 17, u"Last of its block", kSentinel},       // only English has block 2
      {0x0409, IDS_GREETING, -1, 0, nullptr, ERROR_INVALID_PARAMETER},
  };
  // bufferMax counts WCHARs including the NUL: "Hello" fits exactly in 6, 5 truncates to "Hell"
  // and answers 4, and 1 leaves only the NUL and answers 0. A failure writes nothing and sets the
  // last error; a success leaves the last error alone.
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    // The UI language decides which block's language LoadStringW reads.
    SetUiLanguage(row.ui);
    WCHAR buffer[32];
    std::fill(std::begin(buffer), std::end(buffer), kPoison);
    SetLastError(kSentinel);
    EXPECT_EQ(LoadStringW(module_, row.id, buffer, row.bufferMax), row.result) << "row " << i;
    EXPECT_EQ(GetLastError(), row.error) << "row " << i;
    if (row.text) {
      const size_t length = std::char_traits<char16_t>::length(row.text);
      EXPECT_EQ(std::u16string(buffer, length), row.text) << "row " << i;
      EXPECT_EQ(buffer[length], u'\0') << "row " << i;
      // The unit after the terminator stays poisoned, so nothing is written past the string and
      // its NUL.
      EXPECT_EQ(buffer[length + 1], kPoison) << "row " << i;
    } else {
      // On failure, the buffer's first unit is untouched.
      EXPECT_EQ(buffer[0], kPoison) << "row " << i;
    }
  }
}

TEST_F(ResourcesTest, LoadStringWithoutBufferSizeAnswersTheResourceItself) {
  SetUiLanguage(0x0409);
  const WCHAR* text = nullptr;
  // With a buffer size of 0, the buffer receives a pointer into the resource itself rather than a
  // copy, and the result is the string's length, 13.
  EXPECT_EQ(LoadStringW(module_, IDS_QUOTED, reinterpret_cast<LPWSTR>(&text), 0), 13);
  ASSERT_NE(text, nullptr);
  // Not NUL-terminated: the next string's length follows.
  EXPECT_EQ(std::u16string_view(text, 13), u"Say \"hi\"\tnow!");
  // Strings in a block are stored as a length followed by its units, so the unit after
  // IDS_QUOTED's 13 units is the next string's length, 12 for "English only".
  EXPECT_EQ(text[13], std::char_traits<char16_t>::length(u"English only"));

  SetLastError(kSentinel);
  // A null buffer with a nonzero size is refused.
  EXPECT_EQ(LoadStringW(module_, IDS_GREETING, nullptr, 10), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// With no language asked for: neutral, the UI language, its primary language, English
// (United States), the lowest present.
TEST_F(ResourcesTest, LanguageChoice) {
  struct Row {
    const char16_t* name;
    LANGID ui;
    WORD chosen;
  };
  const Row rows[] = {
      {u"PICK_NEUTRAL", 0x0411, 0x0000}, {u"pick_ui", 0x0411, 0x0411},      {u"Pick_Ui", 0x0409, 0x0409},
      {u"PICK_PRIMARY", 0x0409, 0x0809}, {u"PICK_PRIMARY", 0x0407, 0x0407}, {u"PICK_ENGLISH", 0x040C, 0x0409},
      {u"PICK_LOWEST", 0x040C, 0x0407},
  };
  // PICK_PRIMARY under UI 0x0409 has no neutral or 0x0409 copy and takes 0x0809, which shares
  // primary language 0x09; under 0x0407 the exact UI match wins. PICK_ENGLISH under 0x040C falls
  // back to 0x0409, and PICK_LOWEST, with neither a match nor English, takes the lowest present,
  // 0x0407. Names match in any case.
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetUiLanguage(rows[i].ui);
    const std::string bytes = Bytes(RT_RCDATA, rows[i].name);
    // Each PICK_* resource is exactly one WORD, the language it was stored under.
    ASSERT_EQ(bytes.size(), sizeof(WORD)) << "row " << i;
    WORD chosen;
    std::memcpy(&chosen, bytes.data(), sizeof chosen);
    EXPECT_EQ(chosen, rows[i].chosen) << "row " << i;
  }
}

TEST_F(ResourcesTest, LookupErrorsNarrowFromTypeToLanguage) {
  struct Row {
    LPCWSTR type;
    LPCWSTR name;
    WORD language;
    DWORD error;  // 0: found
  };
  const Row rows[] = {
      {RT_RCDATA, u"PICK_UI", 0x0411, 0},
      {RT_RCDATA, u"PICK_UI", 0x0407, ERROR_RESOURCE_LANG_NOT_FOUND},
      {RT_RCDATA, u"NO_SUCH", 0, ERROR_RESOURCE_NAME_NOT_FOUND},
      {RT_RCDATA, u"#500", 0, 0},  // "#<decimal>" is an id
      {u"#263", MAKEINTRESOURCEW(IDR_GRAY), 0, 0},
      {RT_RCDATA, u"#0", 0, ERROR_RESOURCE_NAME_NOT_FOUND},
      {RT_RCDATA, u"#70000", 0, ERROR_RESOURCE_NAME_NOT_FOUND},
      {RT_RCDATA, u"#5x", 0, ERROR_RESOURCE_NAME_NOT_FOUND},
      {RT_RCDATA, u"", 0, ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCEW(999), MAKEINTRESOURCEW(1), 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {u"NOTYPE", MAKEINTRESOURCEW(1), 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {nullptr, MAKEINTRESOURCEW(1), 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  // The error names the first level that misses: type, then name, then language, as with PICK_UI,
  // present in 0x0411 but not 0x0407. "#<decimal>" is read as an id only when it is all digits
  // from 1 to 65535, so "#0", "#70000" and "#5x" are unknown names, as is "", while a null type is
  // an unknown type.
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    const HRSRC found = FindResourceExW(module_, rows[i].type, rows[i].name, rows[i].language);
    EXPECT_EQ(found != nullptr, rows[i].error == 0) << "row " << i;
    // A success leaves the last error at kSentinel.
    EXPECT_EQ(GetLastError(), rows[i].error ? rows[i].error : kSentinel) << "row " << i;
  }
}

TEST_F(ResourcesTest, HandlesThatAreNotTheModulesAreRefused) {
  const HRSRC resource = FindResourceW(module_, MAKEINTRESOURCEW(IDB_LOGO), RT_BITMAP);
  ASSERT_NE(resource, nullptr);
  // A second load of the same file, used to show that a resource handle belongs to the module that
  // found it.
  const HMODULE other = LoadLibraryExW(kContainerPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, module_);  // each data-file load is a module of its own

  struct Row {
    const char* what;
    std::function<bool()> call;  // true when the call failed
    DWORD error;
  };
  const Row rows[] = {
      {"LoadResource with another module's resource", [&] { return !LoadResource(other, resource); },
       ERROR_INVALID_HANDLE},
      {"SizeofResource with another module's resource", [&] { return SizeofResource(other, resource) == 0; },
       ERROR_INVALID_HANDLE},
      {"LoadResource without a resource", [&] { return !LoadResource(module_, nullptr); }, ERROR_INVALID_HANDLE},
      {"FindResourceW in no module", [&] { return !FindResourceW(reinterpret_cast<HMODULE>(&root_), u"X", RT_RCDATA); },
       ERROR_MOD_NOT_FOUND},
      {"FindResourceW in the program, which carries none",
       [&] { return !FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_VERSION); }, ERROR_RESOURCE_DATA_NOT_FOUND},
  };
  // Each call returns true when it failed, so one loop checks both the failure and the last error;
  // the address of root_ is no module handle, and a null module means the running program.
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_TRUE(rows[i].call()) << "row " << i << ": " << rows[i].what;
    EXPECT_EQ(GetLastError(), rows[i].error) << "row " << i << ": " << rows[i].what;
  }
  EXPECT_FALSE(FreeResource(LoadResource(module_, resource)));  // obsolete: always FALSE
  // A null resource locks to null.
  EXPECT_EQ(LockResource(nullptr), nullptr);
  // other is freed here; module_ is freed by TearDown.
  EXPECT_TRUE(FreeLibrary(other));
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
  // The vector arrives through the LONG_PTR parameter; returning TRUE continues the enumeration.
  reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
  return TRUE;
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  auto* names = reinterpret_cast<std::vector<std::u16string>*>(param);
  // Integer names are written as "#<id>", so 500 becomes "#500", the spelling expected below.
  names->push_back(IS_INTRESOURCE(name) ? u"#" + zk::Utf8ToUtf16(std::to_string(LOWORD(name))) : name);
  return TRUE;
}

BOOL CALLBACK StopAtFirst(HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR param) {
  // Counts the call and returns FALSE, which ends the enumeration after the first language.
  ++*reinterpret_cast<int*>(param);
  return FALSE;
}

TEST_F(ResourcesTest, Enumerations) {
  std::vector<WORD> languages;
  // String ids are stored 16 to a block, and the block is named id / 16 + 1, so ids 0 to 15 are in
  // block 1; the greeting's block exists in English and Japanese, listed in ascending order.
  EXPECT_TRUE(EnumResourceLanguagesW(module_, RT_STRING, MAKEINTRESOURCEW(IDS_GREETING / 16 + 1), CollectLanguage,
                                     reinterpret_cast<LONG_PTR>(&languages)));
  EXPECT_EQ(languages, (std::vector<WORD>{0x0409, 0x0411}));

  // String names first, without regard to case, then ids; each name once.
  std::vector<std::u16string> names;
  EXPECT_TRUE(EnumResourceNamesW(module_, RT_RCDATA, CollectName, reinterpret_cast<LONG_PTR>(&names)));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"PICK_ENGLISH", u"PICK_LOWEST", u"PICK_NEUTRAL", u"PICK_PRIMARY",
                                                u"PICK_UI", u"#500"}));

  int calls = 0;
  SetLastError(kSentinel);
  // Stopped by its callback, the enumeration answers FALSE with ERROR_RESOURCE_ENUM_USER_STOP.
  EXPECT_FALSE(EnumResourceLanguagesW(module_, RT_RCDATA, u"PICK_NEUTRAL", StopAtFirst,
                                      reinterpret_cast<LONG_PTR>(&calls)));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_ENUM_USER_STOP));

  SetLastError(kSentinel);
  // An unknown type and an unknown name each fail with the matching lookup error.
  EXPECT_FALSE(EnumResourceNamesW(module_, MAKEINTRESOURCEW(999), CollectName, reinterpret_cast<LONG_PTR>(&names)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  SetLastError(kSentinel);
  EXPECT_FALSE(EnumResourceLanguagesW(module_, RT_RCDATA, u"NONE", CollectLanguage,
                                      reinterpret_cast<LONG_PTR>(&languages)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(ResourcesTest, VersionInformation) {
  // Preset nonzero, so the zero written back shows.
  DWORD handle = 0xCC;
  const DWORD size = GetFileVersionInfoSizeW(kContainerPath, &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<BYTE> block(size, 0xCC);
  ASSERT_TRUE(GetFileVersionInfoW(kContainerPath, 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The sub-block "\\" is the root, which answers the VS_FIXEDFILEINFO.
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &length));
  EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, static_cast<DWORD>(VS_FFI_SIGNATURE));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00030004u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010002u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileFlags, 0x2u);  // VS_FF_PRERELEASE
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DRV));
  EXPECT_EQ(fixed->dwFileSubtype, static_cast<DWORD>(VFT2_DRV_PRINTER));

  struct Row {
    const char16_t* subBlock;
    std::u16string text;  // a text value (with its NUL); empty: binary or missing
    std::string bytes;    // a binary value
    DWORD error;          // 0: found
  };
  const Row rows[] = {
      {u"\\VarFileInfo\\Translation", u"", std::string("\x09\x04\xB0\x04", 4), 0},
      {u"\\StringFileInfo\\040904b0\\productname", std::u16string(u"ZKTM printer driver\0", 20), "", 0},
      {u"\\StringFileInfo\\040904B0\\CompanyName", std::u16string(u"Valmiro\0", 8), "", 0},
      {u"StringFileInfo\\040904B0\\FileVersion", std::u16string(u"1.2.3.4\0", 8), "", 0},
      {u"\\StringFileInfo\\040904B0\\Missing", u"", "", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {u"\\StringFileInfo\\041104B0\\ProductName", u"", "", ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  // Sub-block names match in any case, with or without a leading backslash; Translation holds
  // language 0x0409 and code page 0x04B0 as two little-endian WORDs, and an absent string or table
  // fails with ERROR_RESOURCE_TYPE_NOT_FOUND.
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    void* value = nullptr;
    // Preset, so each found value's length must be written by the call.
    length = 0xCCCC;
    SetLastError(kSentinel);
    const BOOL found = VerQueryValueW(block.data(), row.subBlock, &value, &length);
    EXPECT_EQ(found, row.error == 0) << "row " << i;
    if (!found) {
      EXPECT_EQ(GetLastError(), row.error) << "row " << i;
    } else if (!row.text.empty()) {
      ASSERT_EQ(length, row.text.size()) << "row " << i;  // text: in WCHARs, with the NUL
      EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value), length), row.text) << "row " << i;
    } else {
      // The Translation value is 4 bytes: two WORDs.
      ASSERT_EQ(length, row.bytes.size()) << "row " << i;  // binary: in bytes
      EXPECT_EQ(std::string(static_cast<const char*>(value), length), row.bytes) << "row " << i;
    }
  }
}

TEST_F(ResourcesTest, VersionInformationCopiedShortReadsOnlyWhatWasCopied) {
  // Room for the root and its VS_FIXEDFILEINFO (40 + 52 bytes), not for the tables.
  std::vector<BYTE> block(100);
  // A 100-byte buffer receives the first 100 bytes and the call succeeds; the root is then
  // readable, while tables past the copied part are refused rather than read.
  ASSERT_TRUE(GetFileVersionInfoW(kContainerPath, 0, static_cast<DWORD>(block.size()), block.data()));
  void* value = nullptr;
  UINT length = 0;
  EXPECT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));

  SetLastError(kSentinel);
  // A 4-byte buffer is refused with ERROR_INSUFFICIENT_BUFFER.
  EXPECT_FALSE(GetFileVersionInfoW(kContainerPath, 0, 4, block.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  SetLastError(kSentinel);
  // A missing file gives size 0 with ERROR_FILE_NOT_FOUND, and the handle argument may be null.
  EXPECT_EQ(GetFileVersionInfoSizeW(u"C:\\data\\missing.dll", nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Every offset and length is checked: a damaged container is refused, never read.
TEST(ResourceContainer, MalformedContainersAreRefused) {
  namespace rsrc = zk::rsrc;
  const std::string good = zktest::ReadFixture(ZK_TEST_RESOURCES);
  // Directory entries follow the file header back to back, so entry i starts at the header size
  // plus i entry sizes.
  const auto entryAt = [](size_t i) { return sizeof(rsrc::FileHeader) + i * sizeof(rsrc::DirectoryEntry); };
  // Writes sizeof(value) bytes at offset, so the argument's type picks a 16-bit or 32-bit field.
  const auto edit = [](std::string& bytes, size_t offset, auto value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
  };
  const auto read = [](const std::string& bytes, size_t offset) {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  };
  // The first entry keyed by a string name (the fixture has several).
  const auto namedEntry = [&](const std::string& bytes) {
    size_t i = 0;
    while (!(read(bytes, entryAt(i) + offsetof(rsrc::DirectoryEntry, name)) & rsrc::kNameFlag)) ++i;
    return entryAt(i);
  };

  struct Row {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  const Row rows[] = {
      {"not a container at all", [](std::string& b) { b = "just some text"; }},
      {"empty", [](std::string& b) { b.clear(); }},
      {"shorter than its header", [](std::string& b) { b.resize(10); }},
      {"directory cut short", [&](std::string& b) { b.resize(entryAt(2) + 3); }},
      {"last data cut short", [](std::string& b) { b.pop_back(); }},
      {"format version 2", [&](std::string& b) { edit(b, offsetof(rsrc::FileHeader, version), std::uint16_t{2}); }},
      {"entry size 24", [&](std::string& b) { edit(b, offsetof(rsrc::FileHeader, entrySize), std::uint16_t{24}); }},
      {"more entries than the file holds",
       [&](std::string& b) { edit(b, offsetof(rsrc::FileHeader, entryCount), std::uint32_t{0xFFFFFFFF}); }},
      {"data not aligned",
       [&](std::string& b) {
         const size_t field = entryAt(0) + offsetof(rsrc::DirectoryEntry, dataOffset);
         // Moves the first entry's data offset 4 bytes forward, off the alignment the loader
         // requires.
         edit(b, field, read(b, field) + 4);
       }},
      {"data beyond the end",
       [&](std::string& b) { edit(b, entryAt(0) + offsetof(rsrc::DirectoryEntry, dataSize), std::uint32_t{0x7FFFFFFF}); }},
      {"name beyond the end",
       [&](std::string& b) {
         // Points a string name at the end of the file, where no characters remain.
         edit(b, namedEntry(b) + offsetof(rsrc::DirectoryEntry, name),
              static_cast<std::uint32_t>(rsrc::kNameFlag | b.size()));
       }},
      {"name of no characters",
       [&](std::string& b) {
         // Zeroes the first 16 bits at the name's offset, giving the row's name of no characters.
         const std::uint32_t name = read(b, namedEntry(b) + offsetof(rsrc::DirectoryEntry, name)) & ~rsrc::kNameFlag;
         edit(b, name, std::uint16_t{0});
       }},
      {"id 0", [&](std::string& b) { edit(b, entryAt(0) + offsetof(rsrc::DirectoryEntry, type), std::uint32_t{0}); }},
      {"id above 65535",
       [&](std::string& b) { edit(b, entryAt(0) + offsetof(rsrc::DirectoryEntry, type), std::uint32_t{0x10000}); }},
      {"two entries with one key",
       [&](std::string& b) { b.replace(entryAt(1), sizeof(rsrc::DirectoryEntry), b, entryAt(0), sizeof(rsrc::DirectoryEntry)); }},
  };

  zktest::ScratchRoot root;
  // The intact file must load first, so every refusal below comes from the damage.
  root.WriteHostFile(kContainerHostPath, good);
  const HMODULE intact = LoadLibraryExW(kContainerPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(intact, nullptr) << "the undamaged container must load";
  FreeLibrary(intact);
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Each row damages a fresh copy of the good bytes.
    std::string bytes = good;
    rows[i].damage(bytes);
    root.WriteHostFile(kContainerHostPath, bytes);
    // Both a plain load (flags 0) and a data-file load must refuse with ERROR_BAD_EXE_FORMAT.
    for (const DWORD flags : {DWORD{0}, DWORD{LOAD_LIBRARY_AS_DATAFILE}}) {
      SetLastError(kSentinel);
      const HMODULE module = LoadLibraryExW(kContainerPath, nullptr, flags);
      EXPECT_EQ(module, nullptr) << "row " << i << ": " << rows[i].what;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT)) << "row " << i << ": " << rows[i].what;
      // Frees a module that loaded despite the damage.
      if (module) FreeLibrary(module);
    }
  }
}

}  // namespace
