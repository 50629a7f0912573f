// The modules a property sheet gets: names from the model index (the model's section,
// then "General"), the defaults when a name is refused or does not load, the string
// module serving for dialogs, and the help file.
#include <filesystem>
#include <string>
#include <vector>

#include "data_files.h"
#include "entry/resource_ids.h"
#include "entry/resource_modules.h"
#include "language_machine.h"

namespace {

using zktest::kDriverDirectory;

constexpr char16_t kPrinter[] = u"Valmiro ZKTM C3530";
constexpr char16_t kModel[] = u"Valmiro ZKTM C3530";

class ModuleChoiceTest : public zktest::LanguageMachine {
 protected:
  void SetUp() override {
    LanguageMachine::SetUp();
    // The index is read next to the library, as in the installed driver.
    library_ = LoadLibraryW((std::u16string(kDriverDirectory) + u"ZKTM_UI.DLL").c_str());
    ASSERT_NE(library_, nullptr);
    SetDriverModule(library_);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer_, nullptr));
  }
  void TearDown() override {
    SetDriverModule(nullptr);
    if (printer_) ClosePrinter(printer_);
    if (library_) FreeLibrary(library_);
  }
  static void SetIndexValue(const char16_t* section, const char16_t* key, const char16_t* value) {
    const std::u16string index = std::u16string(kDriverDirectory) + u"ZKTM.DAT";
    ASSERT_TRUE(WritePrivateProfileStringW(section, key, value, index.c_str()));
  }

  HMODULE library_ = nullptr;
  HANDLE printer_ = nullptr;
};

TEST_F(ModuleChoiceTest, NamesComeFromTheIndexWithTheDefaultsBehind) {
  struct Case {
    const char* what;
    const char16_t* section;  // where DialogResDLL is written; nullptr: nowhere
    const char16_t* dialogName;
    std::vector<std::u16string> removed;
    bool dialogsAreStrings;
    UINT aboutId;  // where template 1800 is found
  };
  const Case cases[] = {
      {"General names the modules", nullptr, nullptr, {}, false, IDD_ABOUT},
      {"the model's own name", kModel, u"ZKTMR%s.DLL", {}, false, IDD_ABOUT},
      {"a name with a path is refused", kModel, u"C:\\ZKTMRJPN.DLL", {}, false, IDD_ABOUT},
      {"a missing module falls back to the default", kModel, u"NONE%s.DLL", {}, false, IDD_ABOUT},
      {"General's name when the model has none", u"General", u"ZKTMR%s.DLL", {}, false, IDD_ABOUT},
      {"no dialog module: the string module serves", nullptr, nullptr, {u"ZKTMRENU.DLL", u"ZKTMRJPN.DLL"}, true, 0},
  };
  // The Japanese templates (no 1800 for an English user) where a path would lead.
  std::string elsewhere;
  ASSERT_TRUE(zk::MapPath(u"C:\\ZKTMRJPN.DLL", elsewhere));
  std::filesystem::copy_file(DriverFile(u"ZKTMRJPN.DLL"), elsewhere);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.what);
    if (c.section) SetIndexValue(c.section, u"DialogResDLL", c.dialogName);
    for (const auto& name : c.removed) ASSERT_TRUE(std::filesystem::remove(DriverFile(name)));

    RESOURCEMODULES modules;
    ASSERT_TRUE(ChooseResourceModules(printer_, kModel, modules));
    EXPECT_NE(modules.strings, nullptr);
    EXPECT_EQ(modules.dialogs == modules.strings, c.dialogsAreStrings);
    EXPECT_EQ(ModuleDialogId(modules.dialogs, IDD_ABOUT), c.aboutId);
    EXPECT_EQ(std::u16string(modules.helpFile), u"");
    ReleaseResourceModules(modules);
    EXPECT_EQ(modules.strings, nullptr);
    EXPECT_EQ(modules.dialogs, nullptr);
    if (c.section) SetIndexValue(c.section, u"DialogResDLL", nullptr);
  }
}

TEST_F(ModuleChoiceTest, TheHelpFileIsTakenWhenItExists) {
  SetIndexValue(u"General", u"Help File", u"ZKHELP%s.CHM");
  RESOURCEMODULES modules;
  ChooseResourceModules(printer_, kModel, modules);
  EXPECT_EQ(std::u16string(modules.helpFile), u"");  // no such file
  ReleaseResourceModules(modules);

  std::filesystem::copy_file(DriverFile(u"ZKTM.VER"), DriverFile(u"ZKHELPENU.CHM"));
  ChooseResourceModules(printer_, kModel, modules);
  EXPECT_EQ(std::u16string(modules.helpFile), std::u16string(kDriverDirectory) + u"ZKHELPENU.CHM");
  ReleaseResourceModules(modules);

  SetIndexValue(u"General", u"Help File", u"..\\ZKHELPENU.CHM");
  ChooseResourceModules(printer_, kModel, modules);
  EXPECT_EQ(std::u16string(modules.helpFile), u"");
  ReleaseResourceModules(modules);
}

}  // namespace
