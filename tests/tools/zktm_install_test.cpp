/*
 * Runs zktm install against a scratch root and checks what it leaves: files under the root's drive
 * folders, the driver's values in the registry, and a printer that can be opened. The tests expect
 * the registry reads and OpenPrinterW in this process to see what the separate zktm process wrote
 * under the same root. Each test starts from an empty root, so installs never carry over between
 * tests.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/scratch_root.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;

zktest::ProgramResult Zktm(const zktest::ScratchRoot& root, std::vector<std::string> args) {
  args.insert(args.begin(), {"--root", root.path()});
  return zktest::RunProgram(ZKTM_BINARY, args);
}

uintmax_t SizeOf(const zktest::ScratchRoot& root, const std::string& relative) {
  std::error_code ec;
  const auto size = fs::file_size(fs::path(root.path()) / relative, ec);
  // A missing file reads as size 0, so a size check fails with a number instead of throwing.
  return ec ? 0 : size;
}

// The registry value a driver leaves behind, as the model loader reads it.
std::u16string DriverValue(const std::u16string& driver, const char16_t* value) {
  const std::u16string key =
      u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\" + driver;
  // The buffer holds 2048 WCHARs, and size is given in bytes, as RegQueryValueExW takes and
  // reports it.
  WCHAR data[2048] = {};
  DWORD size = sizeof data;
  HKEY handle = nullptr;
  // The two marker strings let a failed EXPECT_EQ show whether the key or only the value was
  // missing.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return u"(no key)";
  const LSTATUS status = RegQueryValueExW(handle, value, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) return u"(missing)";
  // Dividing by sizeof(WCHAR) turns the byte count into characters. The trailing NULs of the
  // stored string are then dropped, while NULs inside a multi-string value stay, and find still
  // searches across them.
  std::u16string text(data, size / sizeof(WCHAR));
  while (!text.empty() && text.back() == 0) text.pop_back();
  return text;
}

TEST(ZktmInstall, DefaultPrinterGetsTheA3ColourModelAndItsCaches) {
  zktest::ScratchRoot root;
  const auto result = Zktm(root, {"install"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("model    Valmiro ZKTM C3530 (ZKTM_UM.DLL)\n"), std::string::npos) << result.out;
  const std::string folder = "drive/c/ProgramData/Valmiro/Drv/ZKTM/";
  EXPECT_EQ(SizeOf(root, folder + "ZKTMGRAY.cah"), 13332u);
  EXPECT_EQ(SizeOf(root, folder + "ZKC3530.cah"), 18556u);
  EXPECT_GT(SizeOf(root, folder + "ZKTM.INI"), 2u);  // the presets merged into it
  EXPECT_EQ(SizeOf(root, "drive/c/Windows/System32/spool/drivers/x64/3/ZKTM_UI.DLL") > 0, true);

  EXPECT_EQ(DriverValue(u"Valmiro ZKTM C3530", u"Driver"), u"ZKTM_UM.DLL");
  EXPECT_EQ(DriverValue(u"Valmiro ZKTM C3530", u"Configuration File"), u"ZKTM_UI.DLL");
  const std::u16string dependent = DriverValue(u"Valmiro ZKTM C3530", u"Dependent Files");
  EXPECT_NE(dependent.find(u"ZKTM.CAP"), std::u16string::npos);
  // The configuration DLL is a driver value of its own and must not also be listed among the
  // dependent files.
  EXPECT_EQ(dependent.find(u"ZKTM_UI.DLL"), std::u16string::npos);

  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Valmiro ZKTM C3530"), &printer, nullptr));
  ClosePrinter(printer);
}

TEST(ZktmInstall, RnvuModelKeepsItsCachesInItsFamilysFolder) {
  zktest::ScratchRoot root;
  const auto result = Zktm(root, {"install", "--model", "Valmiro RNVU C2210", "--printer", "Office"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(DriverValue(u"Valmiro RNVU C2210", u"Driver"), u"RNVU_UM.DLL");
  EXPECT_EQ(SizeOf(root, "drive/c/ProgramData/Valmiro/Drv/RNVU/RNC2210.cah"), 18556u);
  // The shared grey cache is also placed in this family's folder, beside the model's own cache.
  EXPECT_EQ(SizeOf(root, "drive/c/ProgramData/Valmiro/Drv/RNVU/ZKTMGRAY.cah"), 13332u);
}

TEST(ZktmInstall, Refusals) {
  zktest::ScratchRoot root;
  // The first install must succeed so that repeating it with the default printer name hits a name
  // that is already taken.
  ASSERT_EQ(Zktm(root, {"install"}).exitCode, 0);
  struct Row {
    std::vector<std::string> args;
    const char* err;
  };
  const Row rows[] = {
      {{"install"}, "zktm: Valmiro ZKTM C3530: a printer of that name exists (choose another --printer)\n"},
      {{"install", "--model", "Valmiro ZKTM X1", "--printer", "P"}, "zktm: Valmiro ZKTM X1: no such model in ZKTM.DAT or RNVU.DAT\n"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto result = Zktm(root, rows[i].args);
    EXPECT_EQ(result.exitCode, 1) << "row " << i;
    EXPECT_EQ(result.err, rows[i].err) << "row " << i;
  }
}

}  // namespace
