// The fault guard of the user-interface library's guarded entry points: a fault is
// written to the event log under the source "ZKTM_UI" and the entry point answers -1.
#pragma once

#include "fault_report.h"

inline constexpr LPCWSTR kUiFaultSource = TEXT("ZKTM_UI");

// Each guarded entry point's event category and id.
struct UIFAULT {
  WORD category;
  int id;
};
inline constexpr UIFAULT kFaultDocumentPropertySheets{1002, 2};
inline constexpr UIFAULT kFaultDeviceCapabilities{1019, 3};

// Runs an entry point's body; a fault is reported with the entry point's address and
// answers `failure`.
template <typename T, typename Fn, typename Entry>
T UiGuarded(const UIFAULT& fault, Entry* entry, T failure, Fn&& body) noexcept {
  const FAULTSITE site{kUiFaultSource, fault.category, fault.id, reinterpret_cast<const void*>(entry)};
  return RunGuarded(site, failure, body);
}
