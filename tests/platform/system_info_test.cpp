/*
 * Checks the clock, tick-count and memory-status calls of the Win32-style API against the host.
 * The system and local times must fall between two std::time readings taken around them, the tick
 * count must advance across a sleep, and GlobalMemoryStatusEx must reject a missing length and
 * return figures that agree with one another.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "windows.h"

namespace {

// Stored with SetLastError before a call, so a different GetLastError value afterwards shows that
// the call set the error itself.
constexpr DWORD kSentinel = 0xDEADBEEF;

// Seconds since 1970 of a broken-down UTC time.
std::time_t Seconds(const SYSTEMTIME& t) {
  // timegm reads the fields as UTC, so the host's time zone does not shift the result.
  // Milliseconds and the day of the week are ignored.
  std::tm parts{};
  parts.tm_year = t.wYear - 1900;
  parts.tm_mon = t.wMonth - 1;
  parts.tm_mday = t.wDay;
  parts.tm_hour = t.wHour;
  parts.tm_min = t.wMinute;
  parts.tm_sec = t.wSecond;
  return ::timegm(&parts);
}

void ExpectFieldsInRange(const SYSTEMTIME& t) {
  EXPECT_GE(t.wYear, 2024);
  EXPECT_TRUE(t.wMonth >= 1 && t.wMonth <= 12);
  EXPECT_TRUE(t.wDay >= 1 && t.wDay <= 31);
  EXPECT_LE(t.wDayOfWeek, 6);
  EXPECT_LE(t.wHour, 23);
  EXPECT_LE(t.wMinute, 59);
  EXPECT_LE(t.wSecond, 60);
  EXPECT_LE(t.wMilliseconds, 999);
}

TEST(Clock, SystemAndLocalTimeFollowTheHostClock) {
  const std::time_t before = std::time(nullptr);
  SYSTEMTIME utc, local;
  GetSystemTime(&utc);
  GetLocalTime(&local);
  const std::time_t after = std::time(nullptr);
  ExpectFieldsInRange(utc);
  ExpectFieldsInRange(local);
  EXPECT_GE(Seconds(utc), before);
  EXPECT_LE(Seconds(utc), after);

  std::tm parts{};
  ::localtime_r(&before, &parts);
  // Subtracting the host's UTC offset turns local wall-clock seconds into UTC: a local 14:00:00 at
  // an offset of +3600 becomes 13:00:00.
  const std::time_t localAsUtc = Seconds(local) - parts.tm_gmtoff;
  EXPECT_GE(localAsUtc, before);
  EXPECT_LE(localAsUtc, after + 1);
}

TEST(Clock, TickCountAdvancesAcrossSleep) {
  const DWORD start = GetTickCount();
  Sleep(30);
  // A start of 0xFFFFFFF0 and a later reading of 0x10 still give a difference of 0x20, which is
  // 32.
  EXPECT_GE(GetTickCount() - start, 29u);  // unsigned: right across a wrap too
}

TEST(MemoryStatus, RequiresLengthAndReportsConsistentFigures) {
  MEMORYSTATUSEX status{};
  SetLastError(kSentinel);
  // A zero dwLength must make the call fail. The structure size is only filled in further down.
  EXPECT_FALSE(GlobalMemoryStatusEx(&status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(GlobalMemoryStatusEx(nullptr));

  status.dwLength = sizeof status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  EXPECT_GT(status.ullTotalPhys, 0u);
  EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  EXPECT_GE(status.ullTotalPageFile, status.ullTotalPhys);
  EXPECT_LE(status.ullAvailPageFile, status.ullTotalPageFile);
  EXPECT_GT(status.ullTotalVirtual, status.ullTotalPhys);
  EXPECT_LE(status.ullAvailVirtual, status.ullTotalVirtual);
  // This field is expected to stay zero.
  EXPECT_EQ(status.ullAvailExtendedVirtual, 0u);
}

}  // namespace
