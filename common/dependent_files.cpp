// The capability and version files among the driver's dependent files.
#include "dependent_files.h"

#include <string_view>
#include <vector>

#include "data_files.h"
#include "model_syntax.h"
#include "shlobj.h"
#include "strsafe.h"

namespace {

// The 64-bit environment's version-3 drivers; this driver has no other.
constexpr LPCWSTR kDriversKey =
    TEXT("System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\");
// This REG_MULTI_SZ value of the driver's key lists the driver's dependent files as bare names.
constexpr LPCWSTR kDependentFiles = TEXT("Dependent Files");
// This is appended to the system directory to build the dependent file's path, for example
// "<system>\\spool\\drivers\\x64\\3\\model.cap".
constexpr LPCWSTR kDriverDirectoryBelowSystem = TEXT("\\spool\\drivers\\x64\\3\\");
constexpr LPCWSTR kCapabilityExtension = TEXT(".cap");
constexpr LPCWSTR kVersionExtension = TEXT(".ver");
constexpr LPCWSTR kCapabilitySection = TEXT("Capability");
constexpr LPCWSTR kVersionSection = TEXT("Version");

bool EndsWithNoCase(LPCWSTR text, DWORD length, LPCWSTR suffix) {
  const int suffixLength = lstrlenW(suffix);
  // Only the tail is compared, without case, so "MODEL.CAP" ends with ".cap". A name shorter than
  // the suffix never matches.
  return length >= static_cast<DWORD>(suffixLength) && lstrcmpiW(text + length - suffixLength, suffix) == 0;
}

// A driver name is one key below the drivers' key.
bool IsDriverKeyName(LPCWSTR driverName) {
  // A backslash would reach a key further down than a driver's own key. An empty name is refused
  // as well.
  return driverName[0] && std::basic_string_view<WCHAR>(driverName).find(TEXT('\\')) == std::basic_string_view<WCHAR>::npos;
}

// The REG_MULTI_SZ value as characters; empty when absent or of another type.
std::vector<WCHAR> ReadDependentFiles(LPCWSTR driverName) {
  WCHAR keyPath[MAX_PATH];
  if (!IsDriverKeyName(driverName) || FAILED(StringCchCopyW(keyPath, MAX_PATH, kDriversKey)) ||
      FAILED(StringCchCatW(keyPath, MAX_PATH, driverName)))
    return {};
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  DWORD type = 0;
  DWORD bytes = 0;
  std::vector<WCHAR> list;
  // The first query passes no buffer and only learns the type and the size in bytes.
  if (RegQueryValueExW(key, kDependentFiles, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      type == REG_MULTI_SZ) {
    // Room for two NULs more than the data, so that a list stored without them ends.
    list.assign(bytes / sizeof(WCHAR) + 2, 0);
    // `bytes` still holds the size from the first query, four bytes less than the buffer. If the
    // value grew in between, the query fails and the list is emptied.
    if (RegQueryValueExW(key, kDependentFiles, nullptr, &type, reinterpret_cast<LPBYTE>(list.data()), &bytes) !=
        ERROR_SUCCESS)
      list.clear();
  }
  // The key is closed on every path once it has been opened.
  RegCloseKey(key);
  return list;
}

// The model's section of the capability file; false when there is none.
bool FindModelSection(LPCWSTR driverName, LPWSTR capabilityFile, LPWSTR section, DWORD capacity) {
  // The capability file's [Capability] section maps the driver name to the name of the model's own
  // section.
  return FindDependentFile(driverName, kCapabilityExtension, capabilityFile) &&
         ReadProfileValue(kCapabilitySection, driverName, capabilityFile, section, capacity) > 0;
}

}  // namespace

bool FindDependentFile(LPCWSTR driverName, LPCWSTR extension, LPWSTR path) {
  path[0] = 0;
  const std::vector<WCHAR> list = ReadDependentFiles(driverName);
  // Each entry ends at its NUL, and the list ends at the first empty entry. The two extra NULs
  // make sure that end is there.
  for (size_t at = 0; at < list.size() && list[at];) {
    LPCWSTR entry = list.data() + at;
    const DWORD length = static_cast<DWORD>(lstrlenW(entry));
    // Only the first entry with the extension counts. If that entry is not bare or its path does
    // not fit, the search ends with false and later entries are not tried.
    if (EndsWithNoCase(entry, length, extension)) {
      if (IsBareFileName(entry) && SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_SYSTEM, nullptr, SHGFP_TYPE_CURRENT, path)) &&
          SUCCEEDED(StringCchCatW(path, MAX_PATH, kDriverDirectoryBelowSystem)) &&
          SUCCEEDED(StringCchCatW(path, MAX_PATH, entry)))
        return true;
      path[0] = 0;
      return false;
    }
    // This skips the entry and its NUL.
    at += length + 1;
  }
  return false;
}

DWORD ReadCapabilityValue(LPCWSTR driverName, LPCWSTR key, LPWSTR out, DWORD capacity) {
  WCHAR file[MAX_PATH];
  WCHAR section[kDataValueChars];
  out[0] = 0;
  // With no capability file or no model section, `out` stays empty and 0 is returned.
  if (!FindModelSection(driverName, file, section, kDataValueChars)) return 0;
  return ReadProfileValue(section, key, file, out, capacity);
}

void ReadCompression(LPCWSTR driverName, WORD& compression, WORD& level) {
  WCHAR value[kDataValueChars];
  // A missing or empty "Compression" value gives 0 for both the compression and the level.
  const DWORD number = ReadCapabilityValue(driverName, TEXT("Compression"), value, kDataValueChars) > 0
                           ? model_syntax::ParseNumberToBlank(value)
                           : 0;
  // The low byte is the compression and the high byte the level, so 0x0302 gives compression 2 and
  // level 3. Bits above 16 are dropped.
  compression = LOBYTE(number);
  level = HIBYTE(number);
}

DWORD ReadVersionFileValue(LPCWSTR driverName, LPCWSTR key, LPWSTR out, DWORD capacity) {
  WCHAR file[MAX_PATH];
  out[0] = 0;
  // The value is read from the [Version] section of the first ".ver" dependent file. Without one,
  // `out` stays empty.
  if (!FindDependentFile(driverName, kVersionExtension, file)) return 0;
  return ReadProfileValue(kVersionSection, key, file, out, capacity);
}
