// The resource probes of the environment check.
#include "resource_probes.h"

namespace {

// A right shift by 20 divides by 1,048,576 and truncates, so 1,572,864 bytes (1.5 MB) gives 1.
constexpr int kBytesToMegabytes = 20;  // shift

DWORD Megabytes(ULONGLONG bytes) { return static_cast<DWORD>(bytes >> kBytesToMegabytes); }

// The spooler's directory from its registry key; false when it does not name one.
bool ReadSpoolDirectory(WCHAR (&directory)[MAX_PATH]) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("SYSTEM\\CurrentControlSet\\Control\\Print\\Printers"), 0, KEY_READ,
                    &key) != ERROR_SUCCESS)
    return false;
  DWORD type = 0;
  DWORD bytes = sizeof directory - sizeof(WCHAR);  // room kept for a terminator
  const LSTATUS status = RegQueryValueExW(key, TEXT("DefaultSpoolDirectory"), nullptr, &type,
                                          reinterpret_cast<LPBYTE>(directory), &bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return false;
  // The returned byte count covers the value as stored, so dividing it by the WCHAR size indexes
  // just past the data: 20 bytes puts the terminator at index 10.
  directory[bytes / sizeof(WCHAR)] = 0;
  return directory[0] != 0;
}

}  // namespace

ZK_EXPORT BOOL WINAPI GetSpoolDiskFreeMB(PDWORD freeMegabytes) {
  try {
    if (!freeMegabytes) return FALSE;
    WCHAR directory[MAX_PATH] = {};
    const bool named = ReadSpoolDirectory(directory);
    ULARGE_INTEGER available{};
    // With a null path, GetDiskFreeSpaceExW measures the current directory's volume; `available`
    // is the space free to the calling user.
    if (!GetDiskFreeSpaceExW(named ? directory : nullptr, &available, nullptr, nullptr)) return FALSE;
    *freeMegabytes = Megabytes(available.QuadPart);
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

ZK_EXPORT BOOL WINAPI GetMemoryMB(PDWORD physicalMegabytes, PDWORD pageFileMegabytes) {
  try {
    if (!physicalMegabytes || !pageFileMegabytes) return FALSE;
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx needs dwLength set to the structure's size before the call.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return FALSE;
    *physicalMegabytes = Megabytes(status.ullAvailPhys);
    *pageFileMegabytes = Megabytes(status.ullAvailPageFile);
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}
