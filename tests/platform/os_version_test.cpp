/*
 * Checks that GetVersionExW reports the version from the "os_version" machine setting and accepts
 * only the two structure sizes. Values that are not major.minor.build with non-negative parts,
 * such as "10.0" or "10.-1.5", fall back to the default 10.0.19045. Every answer claims an NT
 * workstation with no service pack.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

constexpr DWORD kSentinel = 0xDEADBEEF;

TEST(OsVersion, ReportsTheConfiguredVersion) {
  zktest::ScratchRoot root;
  struct Row {
    const char* setting;  // nullptr: not set
    DWORD major, minor, build;
  };
  // The rows share one root and run in order: the first leaves the setting unset, and every later
  // row overwrites it.
  const Row rows[] = {
      {nullptr, 10, 0, 19045},
      {"6.1.7601", 6, 1, 7601},
      {"10.0.22631", 10, 0, 22631},
      {"10.0", 10, 0, 19045},  // not major.minor.build: the default
      {"ten", 10, 0, 19045},
      {"10.-1.5", 10, 0, 19045},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    if (rows[i].setting) {
      ASSERT_TRUE(zk::SetMachineSetting("os_version", rows[i].setting));
    }
    OSVERSIONINFOEXW info;
    // The fill marks the fields the call leaves alone, so the size has to be written after it.
    std::memset(&info, 0xCC, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    SetLastError(kSentinel);
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&info))) << "row " << i;
    // Success leaves the last error untouched.
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
    EXPECT_EQ(info.dwMajorVersion, rows[i].major) << "row " << i;
    EXPECT_EQ(info.dwMinorVersion, rows[i].minor) << "row " << i;
    EXPECT_EQ(info.dwBuildNumber, rows[i].build) << "row " << i;
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT)) << "row " << i;
    EXPECT_EQ(info.szCSDVersion[0], u'\0') << "row " << i;
    EXPECT_EQ(info.wServicePackMajor, 0) << "row " << i;
    EXPECT_EQ(info.wProductType, VER_NT_WORKSTATION) << "row " << i;
  }
}

TEST(OsVersion, StructureSizes) {
  zktest::ScratchRoot root;
  struct Row {
    DWORD size;
    BOOL ok;
    DWORD error;
  };
  // Only the exact sizes of the two structures are accepted: a size 4 bytes larger is refused like
  // one that is too small.
  const Row rows[] = {
      {sizeof(OSVERSIONINFOW), TRUE, kSentinel},
      {sizeof(OSVERSIONINFOEXW), TRUE, kSentinel},
      {0, FALSE, ERROR_INSUFFICIENT_BUFFER},
      {sizeof(OSVERSIONINFOW) - 1, FALSE, ERROR_INSUFFICIENT_BUFFER},
      {sizeof(OSVERSIONINFOW) + 4, FALSE, ERROR_INSUFFICIENT_BUFFER},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    OSVERSIONINFOEXW info;
    std::memset(&info, 0xCC, sizeof info);
    info.dwOSVersionInfoSize = rows[i].size;
    SetLastError(kSentinel);
    EXPECT_EQ(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&info)), rows[i].ok) << "row " << i;
    EXPECT_EQ(GetLastError(), rows[i].error) << "row " << i;
    // The short form leaves the extended fields alone.
    if (rows[i].size == sizeof(OSVERSIONINFOW)) {
      EXPECT_EQ(info.wProductType, 0xCC) << "row " << i;
    }
  }
}

}  // namespace
