// The fault reporter: one Application event-log entry per fault.
#include "fault_report.h"

#include <vector>

#include "psapi.h"
#include "strsafe.h"

namespace {

constexpr DWORD kModuleTableSize = 1024;
constexpr size_t kReportChars = 387;

// A module of the process: its image's base and its file name.
struct FAULTMODULE {
  ULONG_PTR base;
  WCHAR fileName[MAX_PATH];
};

// The module whose image holds `address`; FALSE when none does.
BOOL FindModuleAt(const void* address, FAULTMODULE& found) {
  std::vector<HMODULE> table(kModuleTableSize);
  DWORD needed = 0;
  const HANDLE process = GetCurrentProcess();
  if (!EnumProcessModules(process, table.data(), kModuleTableSize * sizeof(HMODULE), &needed)) return FALSE;
  const DWORD count = needed / sizeof(HMODULE) < kModuleTableSize ? needed / sizeof(HMODULE) : kModuleTableSize;
  const auto at = reinterpret_cast<ULONG_PTR>(address);
  for (DWORD i = 0; i < count; ++i) {
    MODULEINFO info{};
    if (!GetModuleInformation(process, table[i], &info, sizeof info)) continue;
    const auto base = reinterpret_cast<ULONG_PTR>(info.lpBaseOfDll);
    if (at < base || at - base >= info.SizeOfImage) continue;
    found.base = base;
    if (!GetModuleFileNameW(table[i], found.fileName, MAX_PATH)) found.fileName[0] = 0;
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void ReportFault(LPCWSTR source, WORD category, const EXCEPTION_RECORD& record, int id) {
  try {
    const HANDLE eventLog = RegisterEventSourceW(nullptr, source);
    if (!eventLog) return;
    // This library is the default module: the reporter is part of it.
    FAULTMODULE module{};
    if (!FindModuleAt(record.ExceptionAddress, module)) FindModuleAt(reinterpret_cast<const void*>(&ReportFault), module);
    if (module.base && module.fileName[0]) {
      WCHAR text[kReportChars];
      if (SUCCEEDED(StringCchPrintfW(text, kReportChars,
                                     TEXT("CODE 0x%08X / DLL %s / BASEADDR 0x%016I64X / EXCEPTIONADDR 0x%016I64X /ID %d"),
                                     record.ExceptionCode, module.fileName, module.base,
                                     reinterpret_cast<ULONG_PTR>(record.ExceptionAddress), id))) {
        LPCWSTR strings[] = {text};
        ReportEventW(eventLog, EVENTLOG_ERROR_TYPE, category, record.ExceptionCode, nullptr, 1, 0, strings, nullptr);
      }
    }
    DeregisterEventSource(eventLog);
  } catch (...) {
    // A reporter that faults itself reports nothing.
  }
}

void ReportCaughtFault(const FAULTSITE& site) noexcept {
  EXCEPTION_RECORD record{};
  record.ExceptionCode = kCppExceptionCode;
  record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
  record.ExceptionAddress = const_cast<void*>(site.address);
  ReportFault(site.source, site.category, record, site.id);
}
