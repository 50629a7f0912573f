// The process status functions: the program and the loaded shared objects with their
// images; resource containers and data-file loads have none.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "fixtures/fixture_files.h"
#include "psapi.h"
#include "support/scratch_root.h"
#include "windows.h"

namespace {

// Stored as the last error before each failing call and as the second table entry, so a call that
// leaves either untouched shows up as this value.
constexpr DWORD kSentinel = 0xDEADBEEF;

class ProcessModulesTest : public testing::Test {
 protected:
  // Places the test module under the emulated system folder and the second fixture at a data path;
  // the shared-object test loads both by those emulated paths.
  void SetUp() override {
    root_.WriteHostFile("drive/c/Windows/System32/zktestmod.dll", zktest::ReadFixture(ZK_TEST_MODULE));
    root_.WriteHostFile("drive/c/data/ZKTM_F00.DLL", zktest::ReadFixture(ZK_TEST_RESOURCES));
  }

  // Sizes the table with a first call that passes no buffer, then fills it; the count is needed
  // divided by the handle size, so with 8-byte handles a needed of 40 gives 5 entries.
  static std::vector<HMODULE> Modules() {
    DWORD needed = 0;
    EXPECT_TRUE(EnumProcessModules(GetCurrentProcess(), nullptr, 0, &needed));
    std::vector<HMODULE> modules(needed / sizeof(HMODULE));
    EXPECT_TRUE(EnumProcessModules(GetCurrentProcess(), modules.data(), needed, &needed));
    return modules;
  }

  // Works on unsigned offsets from the base, so an address below the base fails the first check
  // and the image end is exclusive: base 0x1000 with size 0x200 holds 0x11FF but not 0x1200.
  static bool Contains(const MODULEINFO& info, const void* address) {
    const auto at = reinterpret_cast<ULONG_PTR>(address), base = reinterpret_cast<ULONG_PTR>(info.lpBaseOfDll);
    return at >= base && at - base < info.SizeOfImage;
  }

  zktest::ScratchRoot root_;
};

TEST_F(ProcessModulesTest, TheProgramComesFirstAndHoldsItsOwnCode) {
  const std::vector<HMODULE> modules = Modules();
  ASSERT_FALSE(modules.empty());
  EXPECT_EQ(modules[0], GetModuleHandleW(nullptr));
  MODULEINFO info{};
  ASSERT_TRUE(GetModuleInformation(GetCurrentProcess(), modules[0], &info, sizeof info));
  // Contains is a static member of this test's own class, so its address must lie inside the
  // program's image.
  EXPECT_TRUE(Contains(info, reinterpret_cast<const void*>(&Contains)));
  EXPECT_FALSE(Contains(info, reinterpret_cast<const void*>(&EnumProcessModules)));  // in the platform library
}

// Only the normal load counts as a module; the other two loads return handles that the enumeration
// must not list.
TEST_F(ProcessModulesTest, ALoadedSharedObjectIsListedWithItsImageUntilItIsFreed) {
  const HMODULE module = LoadLibraryW(u"C:\\Windows\\System32\\zktestmod.dll");
  const HMODULE container = LoadLibraryW(u"C:\\data\\ZKTM_F00.DLL");
  const HMODULE data = LoadLibraryExW(u"C:\\Windows\\System32\\zktestmod.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(module && container && data);
  std::vector<HMODULE> modules = Modules();
  // A count of exactly one also checks that the module is not listed twice.
  EXPECT_EQ(std::count(modules.begin(), modules.end(), module), 1);
  EXPECT_EQ(std::count(modules.begin(), modules.end(), container), 0);
  EXPECT_EQ(std::count(modules.begin(), modules.end(), data), 0);
  MODULEINFO info{};
  ASSERT_TRUE(GetModuleInformation(GetCurrentProcess(), module, &info, sizeof info));
  EXPECT_TRUE(Contains(info, reinterpret_cast<const void*>(GetProcAddress(module, "TestModuleAdd"))));
  // The test module has no entry point, so the record reports a null one.
  EXPECT_EQ(info.EntryPoint, nullptr);
  for (HMODULE loaded : {module, container, data}) FreeLibrary(loaded);
  // The list is read again after all three frees, so the freed module must no longer appear in it.
  modules = Modules();
  EXPECT_EQ(std::count(modules.begin(), modules.end(), module), 0);
}

TEST_F(ProcessModulesTest, ErrorsAndShortTables) {
  // A table too small for the list: what fits is filled, the size of the whole list answered.
  HMODULE one[2] = {nullptr, reinterpret_cast<HMODULE>(kSentinel)};
  DWORD needed = 0;
  // Only one handle's worth of bytes is offered, so one[1] must keep the sentinel while one[0]
  // gets the program.
  ASSERT_TRUE(EnumProcessModules(GetCurrentProcess(), one, sizeof(HMODULE), &needed));
  EXPECT_EQ(one[0], GetModuleHandleW(nullptr));
  EXPECT_EQ(one[1], reinterpret_cast<HMODULE>(kSentinel));
  // needed still reports the size of the whole list, which is at least the one handle written.
  EXPECT_GE(needed, sizeof(HMODULE));

  // A made-up value that is not the current-process pseudo handle, so calls given it must refuse
  // with an invalid handle.
  const HANDLE otherProcess = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x1234));
  MODULEINFO info{};
  // Captureless lambdas convert to the plain function pointer, so each row pairs one failing call
  // with the last error it must leave.
  struct Row {
    const char* what;
    BOOL (*call)(HANDLE, MODULEINFO&);
    DWORD error;
  };
  const Row rows[] = {
      {"another process", [](HANDLE other, MODULEINFO&) {
         DWORD size = 0;
         return EnumProcessModules(other, nullptr, 0, &size);
       }, ERROR_INVALID_HANDLE},
      {"no size", [](HANDLE, MODULEINFO&) { return EnumProcessModules(GetCurrentProcess(), nullptr, 0, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"information of another process",
       [](HANDLE other, MODULEINFO& out) { return GetModuleInformation(other, nullptr, &out, sizeof out); },
       ERROR_INVALID_HANDLE},
      {"short record",
       [](HANDLE, MODULEINFO& out) { return GetModuleInformation(GetCurrentProcess(), nullptr, &out, sizeof out - 1); },
       ERROR_INSUFFICIENT_BUFFER},
      {"unknown module",
       [](HANDLE, MODULEINFO& out) {
         // The address of a stack record is passed as a module handle; no module is loaded there,
         // so the lookup fails.
         return GetModuleInformation(GetCurrentProcess(), reinterpret_cast<HMODULE>(&out), &out, sizeof out);
       },
       ERROR_MOD_NOT_FOUND},
  };
  // The sentinel goes in first, so a row whose call fails without setting an error is caught by
  // the second check.
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_FALSE(rows[i].call(otherProcess, info)) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(GetLastError(), rows[i].error) << "row " << i << " " << rows[i].what;
  }
}

}  // namespace
