// The clock, the tick count and the memory status, from the host.
#include <sys/sysinfo.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

#include "base/guard.h"
#include "synchapi.h"
#include "sysinfoapi.h"

static_assert(sizeof(MEMORYSTATUSEX) == 64);

namespace {

// A process's user address space on the 64-bit platform (128 TiB less the guard pages).
constexpr ULONGLONG kUserAddressSpace = 0x00007FFFFFFE0000ull;

SYSTEMTIME ToSystemTime(const std::tm& t, long nanoseconds) {
  SYSTEMTIME s{};
  s.wYear = static_cast<WORD>(t.tm_year + 1900);
  s.wMonth = static_cast<WORD>(t.tm_mon + 1);
  s.wDayOfWeek = static_cast<WORD>(t.tm_wday);
  s.wDay = static_cast<WORD>(t.tm_mday);
  s.wHour = static_cast<WORD>(t.tm_hour);
  s.wMinute = static_cast<WORD>(t.tm_min);
  s.wSecond = static_cast<WORD>(t.tm_sec);
  s.wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
  return s;
}

// Now, broken down by `breakDown` (gmtime_r or localtime_r).
void Now(LPSYSTEMTIME time, std::tm* (*breakDown)(const std::time_t*, std::tm*)) {
  if (!time) return;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm parts{};
  breakDown(&now.tv_sec, &parts);
  *time = ToSystemTime(parts, now.tv_nsec);
}

// Bytes the process has mapped, from /proc/self/statm (its first field, in pages).
ULONGLONG MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  ULONGLONG pages = 0;
  statm >> pages;
  return pages * static_cast<ULONGLONG>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

// GetTickCount
// Milliseconds since the host started; wraps after 49.7 days as on the platform.
DWORD WINAPI GetTickCount(void) {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  const auto ms = static_cast<ULONGLONG>(now.tv_sec) * 1000 + static_cast<ULONGLONG>(now.tv_nsec / 1000000);
  return static_cast<DWORD>(ms);
}

// GetSystemTime
void WINAPI GetSystemTime(LPSYSTEMTIME time) { Now(time, ::gmtime_r); }

// GetLocalTime
void WINAPI GetLocalTime(LPSYSTEMTIME time) { Now(time, ::localtime_r); }

// GlobalMemoryStatusEx
// Physical memory and swap from sysinfo; the page file stands for RAM plus swap.
BOOL WINAPI GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) {
  return zk::Guard(FALSE, [&] {
    if (!status || status->dwLength != sizeof(MEMORYSTATUSEX)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    struct sysinfo info{};
    if (::sysinfo(&info) != 0) return zk::Fail(ERROR_GEN_FAILURE, FALSE);
    const ULONGLONG unit = info.mem_unit ? info.mem_unit : 1;
    const ULONGLONG total = info.totalram * unit;
    const ULONGLONG available = (info.freeram + info.bufferram) * unit;
    const ULONGLONG mapped = MappedBytes();
    status->dwMemoryLoad = total ? static_cast<DWORD>(100 - available * 100 / total) : 0;
    status->ullTotalPhys = total;
    status->ullAvailPhys = available;
    status->ullTotalPageFile = total + info.totalswap * unit;
    status->ullAvailPageFile = available + info.freeswap * unit;
    status->ullTotalVirtual = kUserAddressSpace;
    status->ullAvailVirtual = mapped < kUserAddressSpace ? kUserAddressSpace - mapped : 0;
    status->ullAvailExtendedVirtual = 0;
    return TRUE;
  });
}
