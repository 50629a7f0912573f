// The shipped language modules hold everything the library asks for, in both languages:
// every template (with the controls its page names), string, bitmap and icon; paper
// names of custom sizes keep their two size fields; strings are cut to the caller's buffer.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "builtin_tables.h"
#include "language_machine.h"
#include "entry/resource_ids.h"
#include "entry/resource_modules.h"

namespace {

using zktest::kDriverDirectory;

// The ordinals a dialog template puts after a 0xFFFF marker to name a predefined window class; the
// expected table compares a control's class atom against these.
constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kComboBox = 0x85;

struct Language {
  const char* name;
  LCID locale;
  // The amount ModuleDialogId is expected to add to each requested dialog id in this language;
  // English adds 0, so its ids come back unchanged.
  UINT dialogOffset;
};
// Each test loops over both rows, setting the row's locale before loading, so that the same ids
// are checked in each language.
constexpr Language kLanguages[] = {{"English", 0x0409, 0}, {"Japanese", 0x0411, JAPANESE_DIALOG_OFFSET}};

// One control of a dialog template.
struct Control {
  // Read from byte 20 of the control's item header, where an extended template keeps its 32-bit
  // id.
  DWORD id;
  WORD classAtom;           // 0 when the class is named
  std::u16string className;
};

// A sz_Or_Ord at `at`: an ordinal (0xFFFF, value), none (0x0000) or a string; moves past it.
void ReadNameOrOrdinal(const BYTE* bytes, size_t& at, WORD& ordinal, std::u16string& name) {
  WORD first;
  // memcpy reads the word without assuming the byte pointer is aligned for a WORD; the same holds
  // for every read below.
  std::memcpy(&first, bytes + at, sizeof first);
  // Both outputs are reset first. A string name then reports ordinal 0, an ordinal reports an
  // empty name, and the "none" form (a lone 0x0000) reports both empty, since the loop below stops
  // on its first unit and only the terminator is skipped.
  ordinal = 0;
  name.clear();
  if (first == 0xFFFF) {
    std::memcpy(&ordinal, bytes + at + 2, sizeof ordinal);
    // The ordinal form is always 4 bytes: the 0xFFFF marker and the value.
    at += 4;
    return;
  }
  // Copies UTF-16 units up to the terminating zero, leaving `at` on that zero. For example, "Go"
  // starting at byte 10 stops with `at` at 14, and the step below moves it to 16.
  for (;; at += 2) {
    char16_t c;
    std::memcpy(&c, bytes + at, sizeof c);
    if (c == 0) break;
    name.push_back(c);
  }
  at += 2;
}

// The controls of an extended dialog template.
std::vector<Control> ControlsOf(LPCDLGTEMPLATEW dialog) {
  const auto* bytes = reinterpret_cast<const BYTE*>(dialog);
  DWORD style;
  WORD count;
  // In an extended template the style is at byte 12 and the item count at byte 16. They follow the
  // version, signature, help id and extended style, and come before x, y, cx and cy, which is why
  // the menu field starts at 26.
  std::memcpy(&style, bytes + 12, sizeof style);
  std::memcpy(&count, bytes + 16, sizeof count);
  size_t at = 26;
  WORD ordinal;
  std::u16string text;
  // Only the position after menu, class and title matters here; the values read are thrown away.
  for (int field = 0; field < 3; ++field) ReadNameOrOrdinal(bytes, at, ordinal, text);  // menu, class, title
  if (style & DS_SETFONT) {
    // These fixed font fields take 2 + 2 + 1 + 1 bytes. The typeface name follows and is read as a
    // string.
    at += 6;  // point size, weight, italic, character set
    ReadNameOrOrdinal(bytes, at, ordinal, text);
  }
  std::vector<Control> controls;
  for (WORD i = 0; i < count; ++i) {
    // Every item starts on a 4-byte boundary, so `at` is rounded up. For example, 45 becomes 48,
    // while 48 stays 48.
    at = (at + 3) & ~size_t{3};
    Control control;
    std::memcpy(&control.id, bytes + at + 20, sizeof control.id);
    // The extended item header is 24 bytes: help id, extended style, style, x, y, cx, cy and then
    // the id.
    at += 24;
    ReadNameOrOrdinal(bytes, at, control.classAtom, control.className);
    ReadNameOrOrdinal(bytes, at, ordinal, text);
    WORD extra;
    // A word of creation-data length follows the title, and that many bytes follow it. Both are
    // skipped, and the next item realigns.
    std::memcpy(&extra, bytes + at, sizeof extra);
    at += 2 + extra;
    controls.push_back(control);
  }
  return controls;
}

class ModuleContentsTest : public zktest::LanguageMachine {
 protected:
  // SetLocale comes before loading so that both modules belong to the language under test. An
  // ASSERT failure here returns from Load only, not from the test body that called it.
  void Load(const Language& language) {
    SetLocale(language.locale);
    strings_ = LoadResourceModule(kDriverDirectory, kDefaultStringModule);
    dialogs_ = LoadResourceModule(kDriverDirectory, kDefaultDialogModule);
    ASSERT_NE(strings_, nullptr);
    ASSERT_NE(dialogs_, nullptr);
  }
  // The tests call this themselves after each language and then null both handles. Google Test
  // calls it again at the end, and the nulls keep that second call from freeing the modules twice.
  void TearDown() override {
    if (strings_) FreeResourceModule(strings_);
    if (dialogs_) FreeResourceModule(dialogs_);
  }
  std::u16string String(HMODULE module, UINT id) const {
    WCHAR text[256];
    // An empty result means either that the string is missing or that LoadModuleString copied
    // nothing. A string longer than 255 units comes back cut to fit the 256-unit buffer.
    return LoadModuleString(module, id, text, 256) > 0 ? std::u16string(text) : u"";
  }

  HMODULE strings_ = nullptr;
  HMODULE dialogs_ = nullptr;
};

// Every string id the library asks the string module for: its own list and the names of
// the built-in tables.
std::vector<UINT> RequestedStrings() {
  std::vector<UINT> ids(std::begin(kRequestedStrings), std::end(kRequestedStrings));
  // Each paper-name row asks for two strings: its name, and the display name kPaperDisplayIdOffset
  // ids above it.
  for (const PAPERNAMEROW& row : kPaperNames) {
    ids.push_back(static_cast<UINT>(row.nameId));
    ids.push_back(static_cast<UINT>(row.nameId + kPaperDisplayIdOffset));
  }
  for (const SOURCEROW& row : kSources) ids.push_back(row.nameId);
  for (const SOURCEROW& row : kPaperTypes) ids.push_back(row.nameId);
  for (const MEDIATABLEROW& row : kMediaTable) ids.push_back(row.nameId);
  return ids;
}

TEST_F(ModuleContentsTest, EveryRequestedResourceIsThereInEachLanguage) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    Load(language);
    for (size_t i = 0; i < std::size(kRequestedDialogIds); ++i) {
      // The dialog must exist, and ModuleDialogId must report the requested id plus the language's
      // offset. For English that is the id itself.
      EXPECT_NE(FindModuleDialog(dialogs_, kRequestedDialogIds[i]), nullptr) << "row " << i;
      EXPECT_EQ(ModuleDialogId(dialogs_, kRequestedDialogIds[i]), kRequestedDialogIds[i] + language.dialogOffset)
          << "row " << i;
    }
    const std::vector<UINT> strings = RequestedStrings();
    // The check is for non-empty text, so an empty string in the module fails the same way as a
    // missing one.
    for (size_t i = 0; i < strings.size(); ++i)
      EXPECT_NE(String(strings_, strings[i]), u"") << "row " << i << ": string " << strings[i];
    for (size_t i = 0; i < std::size(kRequestedDialogModuleStrings); ++i)
      EXPECT_NE(String(dialogs_, kRequestedDialogModuleStrings[i]), u"") << "row " << i;
    for (size_t i = 0; i < std::size(kRequestedBitmaps); ++i)
      EXPECT_NE(FindResourceW(dialogs_, MAKEINTRESOURCEW(kRequestedBitmaps[i]), RT_BITMAP), nullptr) << "row " << i;
    for (size_t i = 0; i < std::size(kRequestedIcons); ++i)
      EXPECT_NE(FindResourceW(dialogs_, MAKEINTRESOURCEW(kRequestedIcons[i]), RT_GROUP_ICON), nullptr)
          << "row " << i;
    TearDown();
    // This nulls the handles after freeing, so the next language's Load and the final TearDown
    // start clean.
    strings_ = dialogs_ = nullptr;
  }
}

TEST_F(ModuleContentsTest, TemplatesCarryTheControlsTheirPagesName) {
  // A named class is a common control, or a custom control whose class the dialog module
  // names in its strings 2 to 5 (given here by that string's id).
  struct Expected {
    UINT dialog;
    DWORD control;
    WORD atom;
    UINT classString;
    const char16_t* className;
  };
  // A row with a nonzero atom expects a predefined class and an empty name. A row with atom 0
  // expects the class name either literally or as the text of dialog-module string classString.
  const Expected expected[] = {
      {IDD_DEVICE_OPTIONS_PAGE, IDC_TRAY_COUNT, kEdit, 0, nullptr},
      {IDD_DEVICE_OPTIONS_PAGE, IDC_TRAY_COUNT_SPIN, 0, 0, u"msctls_updown32"},
      {IDD_DEVICE_OPTIONS_PAGE, IDC_DUPLEX_UNIT, kButton, 0, nullptr},
      {IDD_DEVICE_OPTIONS_PAGE, IDC_HARD_DISK, kButton, 0, nullptr},
      {IDD_DEVICE_OPTIONS_PAGE, IDC_FINISHER, kButton, 0, nullptr},
      {IDD_DEVICE_OPTIONS_PAGE, IDC_PRINTER_PICTURE, 0, IDS_CLASS_BITMAP, nullptr},
      {IDD_DEVICE_OPTIONS_PAGE, IDC_PUNCH_UNIT, kComboBox, 0, nullptr},
      {IDD_DEVICE_OPTIONS_PAGE, IDC_CARD_AUTHENTICATION, kButton, 0, nullptr},
      {IDD_DEVICE_OPTIONS_PAGE, IDC_REPORTED_OPTIONS, 0, 0, u"SysListView32"},
      {IDD_DEVICE_OPTIONS_PAGE, IDC_QUERY_PRINTER, kButton, 0, nullptr},
      {IDD_DEVICE_OPTIONS_PAGE, IDC_ENVIRONMENT, kButton, 0, nullptr},
      {IDD_DEVICE_OPTIONS_PAGE, IDC_ABOUT, kButton, 0, nullptr},
      {IDD_DEVICE_OPTIONS_PAGE, IDC_VALCODE, kButton, 0, nullptr},
      {IDD_ABOUT, IDC_ABOUT_PICTURE, 0, IDS_CLASS_BITMAP, nullptr},
      {IDD_ABOUT, IDC_ABOUT_MODEL, kStatic, 0, nullptr},
      {IDD_ABOUT, IDC_ABOUT_VERSION, kStatic, 0, nullptr},
      {IDD_ABOUT, IDC_ABOUT_DATA_VERSIONS, kStatic, 0, nullptr},
      {IDD_ABOUT, IDC_ABOUT_NOTICE, kStatic, 0, nullptr},
      {IDD_ABOUT, IDOK, kButton, 0, nullptr},
      {IDD_SECURE_PRINT, IDC_HOLD_JOB_NAME, kEdit, 0, nullptr},
      {IDD_SECURE_PRINT, IDC_HOLD_NO_NAME, kButton, 0, nullptr},
      {IDD_SECURE_PRINT, IDC_HOLD_PIN, kEdit, 0, nullptr},
      {IDD_SECURE_PRINT, IDC_HOLD_DELETE_AFTER, kButton, 0, nullptr},
      {IDD_SECURE_PRINT, IDOK, kButton, 0, nullptr},
      {IDD_SECURE_PRINT, IDCANCEL, kButton, 0, nullptr},
      {IDD_VALCODE_CONFIRM, IDC_VALCODE_CONFIRM_CHECK, kButton, 0, nullptr},
      {IDD_VALCODE_CONFIRM, IDC_VALCODE_CONFIRM_PICTURE, 0, IDS_CLASS_BITMAP, nullptr},
      {IDD_VALCODE_CONFIRM, IDOK, kButton, 0, nullptr},
      {IDD_VALCODE_CONFIRM, IDCANCEL, kButton, 0, nullptr},
      {IDD_VALCODE_PASSWORD, IDC_VALCODE_PASSWORD_CHECK, kButton, 0, nullptr},
      {IDD_VALCODE_PASSWORD, IDC_VALCODE_PASSWORD, kEdit, 0, nullptr},
      {IDD_VALCODE_PASSWORD, IDC_VALCODE_PASSWORD_PICTURE, 0, IDS_CLASS_BITMAP, nullptr},
      {IDD_VALCODE_PASSWORD, IDOK, kButton, 0, nullptr},
      {IDD_VALCODE_PASSWORD, IDCANCEL, kButton, 0, nullptr},
  };
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    Load(language);
    for (size_t i = 0; i < std::size(expected); ++i) {
      const Expected& e = expected[i];
      const LPCDLGTEMPLATEW dialog = FindModuleDialog(dialogs_, e.dialog);
      ASSERT_NE(dialog, nullptr) << "row " << i;
      const std::vector<Control> controls = ControlsOf(dialog);
      const auto found =
          std::find_if(controls.begin(), controls.end(), [&](const Control& c) { return c.id == e.control; });
      ASSERT_NE(found, controls.end()) << "row " << i << ": control " << e.control;
      EXPECT_EQ(found->classAtom, e.atom) << "row " << i;
      // Picks the expected name: the module string when classString is set, otherwise the literal,
      // otherwise empty. For a kEdit row this gives u"", which is what ReadNameOrOrdinal leaves
      // for an ordinal.
      const std::u16string name = e.classString ? String(dialogs_, e.classString) : e.className ? e.className : u"";
      EXPECT_EQ(found->className, name) << "row " << i;
    }
    TearDown();
    strings_ = dialogs_ = nullptr;
  }
}

TEST_F(ModuleContentsTest, CustomSizeNamesKeepTwoSizeFields) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    Load(language);
    for (const PAPERNAMEROW& row : kPaperNames) {
      const std::u16string name = String(strings_, static_cast<UINT>(row.nameId));
      size_t fields = 0;
      // Every '%' must begin "%d", so a name such as "%d x %d" counts 2 fields. A '%' that is the
      // last character gives a one-character substr and fails.
      for (size_t at = name.find(u'%'); at != std::u16string::npos; at = name.find(u'%', at + 1)) {
        EXPECT_EQ(name.substr(at, 2), u"%d") << "string " << row.nameId;
        ++fields;
      }
      // Codes 256, 263 and 264 are the custom sizes.
      const bool custom = row.code == 256 || row.code == 263 || row.code == 264;
      EXPECT_EQ(fields, custom ? 2u : 0u) << "string " << row.nameId;
    }
    TearDown();
    strings_ = dialogs_ = nullptr;
  }
}

TEST_F(ModuleContentsTest, StringsAreCutToTheCallersBuffer) {
  Load(kLanguages[0]);  // IDS_TITLE_SETUP is "Setup": 5 characters
  struct Case {
    int size;
    int copied;
    const char16_t* text;
  };
  // size is the buffer length in WCHARs including the terminator, so at most size - 1 characters
  // are copied. For example, size 3 gives "Se" (2 copied plus a zero), and both 6 and 64 hold all
  // of "Setup".
  const Case cases[] = {{1, 0, u""}, {3, 2, u"Se"}, {6, 5, u"Setup"}, {64, 5, u"Setup"}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    WCHAR buffer[64];
    // The 0xCC fill marks every unit, so the check below can show that nothing is written at or
    // past buffer[size]. That check is skipped for size 64, since buffer[64] lies outside the
    // array.
    std::memset(buffer, 0xCC, sizeof buffer);
    EXPECT_EQ(LoadModuleString(strings_, IDS_TITLE_SETUP, buffer, cases[i].size), cases[i].copied) << "row " << i;
    EXPECT_EQ(std::u16string(buffer), cases[i].text) << "row " << i;
    if (cases[i].size < 64) {
      EXPECT_EQ(buffer[cases[i].size], 0xCCCC) << "row " << i;
    }
  }
  WCHAR untouched = 0xCCCC;
  // A size of 0 returns 0 and leaves even the first unit alone.
  EXPECT_EQ(LoadModuleString(strings_, IDS_TITLE_SETUP, &untouched, 0), 0);
  EXPECT_EQ(untouched, 0xCCCC);
  WCHAR missing[8];
  // An unknown id returns 0 but still writes the terminator into buffer[0].
  EXPECT_EQ(LoadModuleString(strings_, 65000, missing, 8), 0);
  EXPECT_EQ(missing[0], 0);
}

}  // namespace
