// The fault guard: a guarded body that throws answers the failure value and writes one
// Application-log error entry naming the module, the exception code and the entry point.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/fault_guard.h"
#include "core/hooks.h"
#include "psapi.h"
#include "strsafe.h"
#include "support/scratch_root.h"
#include "zk/platform.h"

namespace {

// The text the reporter writes for a fault at `address` inside the program.
std::u16string ExpectedText(const void* address, int id) {
  // This builds the string the reporter is expected to write: the program's path and base address,
  // the fault address as 16 hex digits, and the site id.
  WCHAR path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  MODULEINFO info{};
  EXPECT_TRUE(GetModuleInformation(GetCurrentProcess(), GetModuleHandleW(nullptr), &info, sizeof info));
  // StringCchPrintfW truncates to fit, so the text is capped at 386 characters plus the
  // terminator.
  WCHAR text[387];
  StringCchPrintfW(text, 387, u"CODE 0xE06D7363 / DLL %s / BASEADDR 0x%016I64X / EXCEPTIONADDR 0x%016I64X /ID %d", path,
                   reinterpret_cast<ULONG_PTR>(info.lpBaseOfDll), reinterpret_cast<ULONG_PTR>(address), id);
  return text;
}

class FaultGuardTest : public testing::Test {
 protected:
  // Each test gets a fresh scratch root and counts only the log entries it caused itself.
  zktest::ScratchRoot root_;
};

TEST_F(FaultGuardTest, AFaultAnswersTheFailureValueAndWritesOneEntry) {
  const void* hook = HookAddress(&DrvResetPDEV);
  SetLastError(0xDEADBEEF);
  // The id 114 comes from the kFaultTextOut site, not from the hook address; the address appears
  // only as the exception address in the text.
  const BOOL result = Guarded(kFaultTextOut, hook, FALSE, []() -> BOOL { throw std::runtime_error("fault"); });
  EXPECT_FALSE(result);
  const auto records = zk::ReadEventLog();
  ASSERT_EQ(records.size(), 1u);
  const zk::EventRecord& entry = records[0];
  EXPECT_EQ(entry.source, u"ZKTM_UM");
  EXPECT_EQ(entry.type, EVENTLOG_ERROR_TYPE);
  EXPECT_EQ(entry.category, 24);
  EXPECT_EQ(entry.eventId, kCppExceptionCode);
  ASSERT_EQ(entry.strings.size(), 1u);
  EXPECT_EQ(entry.strings[0], ExpectedText(hook, 114));
  EXPECT_TRUE(entry.strings[0].ends_with(u"/ID 114"));
  EXPECT_TRUE(entry.data.empty());
}

TEST_F(FaultGuardTest, ABodyThatReturnsIsAnsweredAndNothingIsLogged) {
  EXPECT_EQ(Guarded(kFaultEnablePDEV, HookAddress(&DrvEnablePDEV), DHPDEV{}, [] { return reinterpret_cast<DHPDEV>(8); }),
            reinterpret_cast<DHPDEV>(8));
  bool ran = false;
  // This overload has no failure value and is used for hooks that return nothing.
  Guarded(kFaultDisablePDEV, HookAddress(&DrvDisablePDEV), [&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(zk::ReadEventLog().empty());
}

TEST_F(FaultGuardTest, EveryGuardReportsItsOwnSourceCategoryAndId) {
  struct Row {
    LPCWSTR source;
    WORD category;
    int id;
  };
  // Source, category and id all come from the site passed in, as each row checks.
  const Row rows[] = {{u"ZKTM_UM", 3, 102}, {u"ZKTM_UI", 1002, 2}, {u"ZKTM_UI", 1019, 3}};
  const void* address = HookAddress(&DrvDisablePDEV);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const FAULTSITE site{rows[i].source, rows[i].category, rows[i].id, address};
    // A thrown int is caught like any exception, and the site's failure value -1 comes back.
    EXPECT_EQ(RunGuarded(site, -1L, []() -> LONG { throw 7; }), -1L) << "row " << i;
  }
  // A bad_alloc is caught too and logged under the disable site, so its text carries id 102, the
  // same as the first row.
  Guarded(kFaultDisablePDEV, address, [] { throw std::bad_alloc(); });
  const auto records = zk::ReadEventLog();
  ASSERT_EQ(records.size(), std::size(rows) + 1);
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(records[i].source, rows[i].source) << "row " << i;
    EXPECT_EQ(records[i].category, rows[i].category) << "row " << i;
    EXPECT_EQ(records[i].strings.at(0), ExpectedText(address, rows[i].id)) << "row " << i;
  }
  EXPECT_EQ(records.back().strings.at(0), ExpectedText(address, 102));
}

TEST_F(FaultGuardTest, AnAddressOutsideEveryModuleIsReportedAgainstTheReportersModule) {
  // Address 16 lies in no module, yet the text still names the program's own path and base
  // address, with the raw address as the exception address.
  const void* nowhere = reinterpret_cast<const void*>(static_cast<ULONG_PTR>(16));
  EXPECT_FALSE(Guarded(kFaultEscape, nowhere, FALSE, []() -> BOOL { throw 1; }));
  const auto records = zk::ReadEventLog();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].strings.at(0), ExpectedText(nowhere, 119));
}

}  // namespace
