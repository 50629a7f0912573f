// The fault guard of the driver's entry points: a fault inside a guarded entry point is
// written to the Application event log and the entry point answers its failure value.
// Both libraries carry this code; each names its own event source.
//
// Driver code cannot catch the platform's structured exceptions here, so the guard catches
// C++ exceptions: every one is reported with the code the platform's C++ runtime raises
// them with (0xE06D7363). The exception address is the guarded entry point's own address,
// which the caller passes: it names the module the fault belongs to.
#pragma once

#include "windows.h"

inline constexpr DWORD kCppExceptionCode = 0xE06D7363;

// Where a guarded entry point reports: the library's event source, the entry point's
// category and id, and its address.
struct FAULTSITE {
  LPCWSTR source;
  WORD category;
  int id;
  const void* address;
};

// Writes one error entry "CODE 0x... / DLL <module> / BASEADDR 0x... / EXCEPTIONADDR 0x...
// /ID <id>" with the category, the exception code as event id, and the module whose image
// holds the exception address (this library when none does). Writes nothing when the
// event source cannot be registered; never throws.
void ReportFault(LPCWSTR source, WORD category, const EXCEPTION_RECORD& record, int id);

// Reports a C++ exception caught at `site`.
void ReportCaughtFault(const FAULTSITE& site) noexcept;

// Runs `body` and answers what it answers; an exception is reported once and `failure`
// is answered instead.
template <typename T, typename Fn>
T RunGuarded(const FAULTSITE& site, T failure, Fn&& body) noexcept {
  try {
    return body();
  } catch (...) {
    ReportCaughtFault(site);
    return failure;
  }
}

// The same for an entry point that answers nothing.
template <typename Fn>
void RunGuarded(const FAULTSITE& site, Fn&& body) noexcept {
  try {
    body();
  } catch (...) {
    ReportCaughtFault(site);
  }
}
