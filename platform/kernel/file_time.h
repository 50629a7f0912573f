// Host times as the platform's FILETIME (100-nanosecond intervals since 1601-01-01 UTC).
#pragma once

#include <sys/stat.h>

#include "windef.h"

namespace zk {

inline FILETIME ToFileTime(const timespec& t) {
  constexpr ULONGLONG kEpochDifference = 116444736000000000ULL;  // 1601 to 1970
  const ULONGLONG ticks = kEpochDifference + static_cast<ULONGLONG>(t.tv_sec) * 10000000ULL +
                          static_cast<ULONGLONG>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace zk
