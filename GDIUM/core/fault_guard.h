// The fault guard of the rendering library's hooks: a guarded hook runs its body under
// Guarded, which reports a fault to the event log under this library's own source name
// and answers the hook's failure value instead.
//
//   BOOL APIENTRY DrvTextOut(...) {
//     return Guarded(kFaultTextOut, HookAddress(&DrvTextOut), FALSE, [&]() -> BOOL { ... });
//   }
#pragma once

#include "driver_family.h"
#include "fault_report.h"

// The event source: the library's own name.
inline constexpr LPCWSTR kFaultSources[kFamilyCount] = {TEXT("ZKTM_UM"), TEXT("RNVU_UM")};

// A guarded hook's event category (its DDI index plus one) and its fixed id.
struct HOOKFAULT {
  WORD category;
  int id;
};

inline constexpr HOOKFAULT kFaultEnablePDEV{1, 101};
inline constexpr HOOKFAULT kFaultDisablePDEV{3, 102};
inline constexpr HOOKFAULT kFaultResetPDEV{8, 103};
inline constexpr HOOKFAULT kFaultEnableSurface{4, 104};
inline constexpr HOOKFAULT kFaultDisableSurface{5, 105};
inline constexpr HOOKFAULT kFaultStartDoc{36, 106};
inline constexpr HOOKFAULT kFaultEndDoc{35, 107};
inline constexpr HOOKFAULT kFaultStartPage{34, 108};
inline constexpr HOOKFAULT kFaultSendPage{33, 109};
inline constexpr HOOKFAULT kFaultBitBlt{19, 110};
inline constexpr HOOKFAULT kFaultCopyBits{20, 111};
inline constexpr HOOKFAULT kFaultStretchBlt{21, 112};
inline constexpr HOOKFAULT kFaultStretchBltROP{70, 113};
inline constexpr HOOKFAULT kFaultTextOut{24, 114};
inline constexpr HOOKFAULT kFaultStrokePath{15, 115};
inline constexpr HOOKFAULT kFaultFillPath{16, 116};
inline constexpr HOOKFAULT kFaultStrokeAndFillPath{17, 117};
inline constexpr HOOKFAULT kFaultPaint{18, 118};
inline constexpr HOOKFAULT kFaultEscape{25, 119};
inline constexpr HOOKFAULT kFaultRealizeBrush{13, 120};

// A hook's address, reported as the exception address of its faults.
template <typename Fn>
const void* HookAddress(Fn* hook) {
  return reinterpret_cast<const void*>(hook);
}

inline FAULTSITE MakeFaultSite(const HOOKFAULT& hook, const void* address) {
  return FAULTSITE{kFaultSources[kOwnFamily], hook.category, hook.id, address};
}

// Runs a guarded hook's body; a fault answers `failure`.
template <typename T, typename Fn>
T Guarded(const HOOKFAULT& hook, const void* address, T failure, Fn&& body) noexcept {
  return RunGuarded(MakeFaultSite(hook, address), failure, body);
}

// The same for a hook that answers nothing.
template <typename Fn>
void Guarded(const HOOKFAULT& hook, const void* address, Fn&& body) noexcept {
  RunGuarded(MakeFaultSite(hook, address), body);
}
