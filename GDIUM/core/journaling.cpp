// The journaling rule and the job-information components it consults. Both components
// are optional: a missing file, entry point or capability entry leaves the rule as
// computed from the settings.
#include "core/journaling.h"

#include <cstring>

#include "core/pdev.h"
#include "data_files.h"
#include "dependent_files.h"
#include "strsafe.h"

namespace {

constexpr DWORD kBookletLayout = 1;
constexpr WORD kSpoolEmf = 0x8000;  // DetailFlags "UDSpoolEMF"
constexpr DWORD kApplicationNamesBytes = 120;
constexpr size_t kSecondNameOffset = 60;
constexpr char kSpoolerProxy[] = "splwow64.exe";

typedef int(WINAPI* PFN_GetPrintingApplication)(DWORD mode, LPVOID names, DWORD size);

// The path of the component a capability key names, in this library's directory; FALSE
// when there is no entry or it is not a bare file name.
BOOL ComponentPath(const PDEV& pdev, LPCWSTR key, LPWSTR path) {
  WCHAR name[MAX_PATH];
  if (!ReadCapabilityValue(pdev.devmode.ModelName, key, name, MAX_PATH) || !IsBareFileName(name)) return FALSE;
  const DWORD length = GetOwnModuleDirectory(path, MAX_PATH);
  return length > 0 && SUCCEEDED(StringCchCatW(path, MAX_PATH, name));
}

bool ComponentExists(LPCWSTR path) {
  const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// Whether the job-information component says the spooler's proxy is printing.
bool PrintingThroughSpoolerProxy(LPCWSTR componentPath) {
  const HMODULE component = LoadLibraryW(componentPath);
  if (!component) return false;
  bool proxy = false;
  const auto query = reinterpret_cast<PFN_GetPrintingApplication>(
      reinterpret_cast<void (*)()>(GetProcAddress(component, "GetPrintingApplication")));
  char names[kApplicationNamesBytes] = {};
  if (query && query(0, names, sizeof names) == 0) {
    names[sizeof names - 1] = '\0';
    proxy = std::strcmp(names + kSecondNameOffset, kSpoolerProxy) == 0;
  }
  FreeLibrary(component);
  return proxy;
}

bool PlainJob(const DRVDEVMODE& dm) {
  return dm.dwFinishingMode == 0 && !(dm.LongPaperFlags & 0x1) && dm.reserved400 == 0 && !(dm.WatermarkFlags & 0x1) &&
         dm.DuplexFromApp == 0 && !(dm.DetailFlags & kSpoolEmf) && dm.Preview == 0;
}

}  // namespace

FLONG JournalingCaps(const PDEV& pdev) {
  const DRVDEVMODE& dm = pdev.devmode;
  if (dm.dwFinishingMode == kBookletLayout) return dm.reserved264 != 0 ? GCAPS_DONTJOURNAL : 0;
  if (!PlainJob(dm)) return 0;
  WCHAR jobInfo[MAX_PATH], watermark[MAX_PATH];
  if (ComponentPath(pdev, TEXT("JobInfoDll"), jobInfo) && ComponentPath(pdev, TEXT("JobInfoWMK"), watermark) &&
      ComponentExists(watermark) && PrintingThroughSpoolerProxy(jobInfo))
    return 0;
  return GCAPS_DONTJOURNAL;
}
