// Paths of the model data and the reads every loader shares.
#include "data_files.h"

#include "shlobj.h"
#include "strsafe.h"

namespace {

// While this stays null, GetModuleFileNameW reports the program's executable, so the index is
// looked for next to the program.
HMODULE g_driverModule = nullptr;

constexpr DWORD kCacheNameScan = 256;  // characters of a data file name searched for "."
constexpr LPCWSTR kCacheExtension = TEXT(".cah");

bool Copy(LPWSTR out, DWORD capacity, LPCWSTR text) { return SUCCEEDED(StringCchCopyW(out, capacity, text)); }
bool Append(LPWSTR out, DWORD capacity, LPCWSTR text) { return SUCCEEDED(StringCchCatW(out, capacity, text)); }

// The directory of the running module, or with `systemFallback` the system directory
// when the module's path cannot be had.
DWORD ModuleDirectory(LPWSTR out, DWORD capacity, bool systemFallback) {
  WCHAR path[MAX_PATH];
  DWORD length = GetModuleFileNameW(g_driverModule, path, MAX_PATH);
  // GetModuleFileNameW returns the buffer size when it cuts the path short, so that case counts as
  // no path.
  if (length >= MAX_PATH) length = 0;  // cut short
  while (length > 0 && path[length - 1] != TEXT('\\')) --length;
  if (length == 0 && systemFallback) {
    // One character is held back for the backslash added below. A result at or above the size
    // given means the directory did not fit.
    length = GetSystemDirectoryW(path, MAX_PATH - 1);
    if (length >= MAX_PATH - 1) length = 0;
    if (length > 0) path[length++] = TEXT('\\');
  }
  if (length == 0) {
    if (capacity > 0) out[0] = 0;
    return 0;
  }
  // The NUL goes just after the kept backslash, which drops the file name.
  path[length] = 0;
  // When `out` is too small for the directory, the caller gets an empty string and 0 instead of a
  // cut-off path.
  if (!Copy(out, capacity, path)) {
    if (capacity > 0) out[0] = 0;
    return 0;
  }
  return length;
}

}  // namespace

void SetDriverModule(HMODULE module) { g_driverModule = module; }

DWORD GetModuleDirectory(LPWSTR out, DWORD capacity) { return ModuleDirectory(out, capacity, true); }

DWORD GetOwnModuleDirectory(LPWSTR out, DWORD capacity) { return ModuleDirectory(out, capacity, false); }

DWORD GetFamilyDataFileValue(DriverFamilyIndex family, LPCWSTR section, LPCWSTR key, LPWSTR out,
                             BOOL withDirectory) {
  WCHAR directory[MAX_PATH];
  WCHAR index[MAX_PATH];
  // The index path is the module directory followed by the family's index file name. Any failed
  // step leaves `located` false.
  const bool located = GetModuleDirectory(directory, MAX_PATH) > 0 && Copy(index, MAX_PATH, directory) &&
                       Append(index, MAX_PATH, kDriverFamilies[family].indexFile);
  WCHAR value[kDataValueChars];
  const DWORD length = located ? ReadProfileValue(section, key, index, value, kDataValueChars) : 0;
  // `out` is cleared first. The directory is written even when the value is absent, and the value
  // is appended only when it has characters.
  out[0] = 0;
  if (withDirectory && located) Copy(out, kDataValueChars, directory);
  if (length > 0) Append(out, kDataValueChars, value);
  return length;
}

DWORD GetDataFileValue(LPCWSTR section, LPCWSTR key, LPWSTR out, BOOL withDirectory) {
  return GetFamilyDataFileValue(kOwnFamily, section, key, out, withDirectory);
}

bool IsBareFileName(LPCWSTR name) {
  // This refuses null, empty, any separator or drive colon, and names of dots only such as "." or
  // "..". "a..b" still passes.
  if (!name || !name[0]) return false;
  bool onlyDots = true;
  for (LPCWSTR c = name; *c; ++c) {
    if (*c == TEXT('\\') || *c == TEXT('/') || *c == TEXT(':')) return false;
    if (*c != TEXT('.')) onlyDots = false;
  }
  return !onlyDots;
}

bool GetDataFilePath(DriverFamilyIndex family, LPCWSTR section, LPCWSTR key, LPWSTR path, LPWSTR name) {
  // Both outputs are cleared again on every failure, so no partial path is left behind.
  path[0] = 0;
  if (GetFamilyDataFileValue(family, section, key, name, FALSE) > 0 && IsBareFileName(name) &&
      GetModuleDirectory(path, kDataValueChars) > 0 && Append(path, kDataValueChars, name))
    return true;
  path[0] = 0;
  name[0] = 0;
  return false;
}

bool FamilyListsDriver(DriverFamilyIndex family, LPCWSTR driverName) {
  // Four characters are enough here: the call only has to show that at least one key name exists.
  WCHAR keys[4];
  WCHAR directory[MAX_PATH];
  WCHAR index[MAX_PATH];
  if (GetModuleDirectory(directory, MAX_PATH) == 0 || !Copy(index, MAX_PATH, directory) ||
      !Append(index, MAX_PATH, kDriverFamilies[family].indexFile))
    return false;
  // The key names of the section; any at all means the index lists the driver.
  return GetPrivateProfileStringW(driverName, nullptr, TEXT(""), keys, ARRAYSIZE(keys), index) > 0;
}

bool GetCacheFolder(DriverFamilyIndex family, LPWSTR out) {
  // `out` must hold MAX_PATH characters, because SHGetFolderPathW writes that many at most.
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, out))) return false;
  return Append(out, MAX_PATH, kDriverFamilies[family].cacheFolder);
}

bool GetCacheFilePath(DriverFamilyIndex family, LPCWSTR dataFileName, LPWSTR out) {
  WCHAR base[kCacheNameScan + 1];
  DWORD length = 0;
  // Copying stops at the first "." or at the end of the name, so "model.dat" gives "model" and the
  // path "<cache folder>\\model.cah".
  while (length < kCacheNameScan && dataFileName[length] && dataFileName[length] != TEXT('.')) {
    base[length] = dataFileName[length];
    ++length;
  }
  base[length] = 0;
  // A "." or the end must come within the characters scanned.
  if (length == 0 || length == kCacheNameScan || !IsBareFileName(base)) return false;
  return GetCacheFolder(family, out) && Append(out, MAX_PATH, TEXT("\\")) && Append(out, MAX_PATH, base) &&
         Append(out, MAX_PATH, kCacheExtension);
}

bool GetSettingsFilePath(LPWSTR out) {
  // The settings file lives in the settings family's cache folder, not in the folder of any model
  // family.
  return GetCacheFolder(kSettingsFamily, out) && Append(out, MAX_PATH, TEXT("\\")) &&
         Append(out, MAX_PATH, kSettingsFileName);
}

WORD ReadVersionStamp(LPCWSTR path) {
  // An empty path gives 0 without calling the profile API.
  if (!path[0]) return 0;
  return static_cast<WORD>(GetPrivateProfileIntW(TEXT("VERSION"), TEXT("Ver"), 0, path));
}

DWORD ReadProfileValue(LPCWSTR section, LPCWSTR key, LPCWSTR file, LPWSTR out, DWORD capacity) {
  // An empty file name gives an empty value without reading any file.
  if (!file[0]) {
    out[0] = 0;
    return 0;
  }
  return GetPrivateProfileStringW(section, key, TEXT(""), out, capacity, file);
}
