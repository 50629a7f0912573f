// Where the model data live: the index file next to the running module, the data files
// it names in the same directory, the cache folder of each family under the all-users
// application-data folder, and the machine-wide settings file.
#pragma once

#include "driver_family.h"
#include "windows.h"

// Size of the buffers that hold a value of the index file or a path built from one.
inline constexpr DWORD kDataValueChars = 520;

// The module whose directory holds the index file; the library's DllMain sets it. Without
// one, the program's own path is used.
void SetDriverModule(HMODULE module);

// The running module's directory with a trailing backslash (the system directory when
// the module's path cannot be had); answers its length.
DWORD GetModuleDirectory(LPWSTR out, DWORD capacity);
// The same without the fallback: 0 (and an empty `out`) when the module's path cannot be
// had. Code is loaded only from here, never from the system directory.
DWORD GetOwnModuleDirectory(LPWSTR out, DWORD capacity);

// Reads [section] key of the family's index file (GetDataFileValue reads the library's
// own family). `out` holds kDataValueChars characters. With `withDirectory` the value
// follows the module's directory. Answers the characters of the value, 0 when it is
// absent; `out` then holds only the directory, or is empty.
DWORD GetDataFileValue(LPCWSTR section, LPCWSTR key, LPWSTR out, BOOL withDirectory);
DWORD GetFamilyDataFileValue(DriverFamilyIndex family, LPCWSTR section, LPCWSTR key, LPWSTR out,
                             BOOL withDirectory);

// A name taken from a data file or the registry names a file in a known folder only: no
// separator, drive, ".." or empty name.
bool IsBareFileName(LPCWSTR name);

// The full path of the data file that [section] key of the index names (kDataValueChars
// characters), and that name alone; false, with both empty, when the key is absent or
// its value is not a bare file name.
bool GetDataFilePath(DriverFamilyIndex family, LPCWSTR section, LPCWSTR key, LPWSTR path, LPWSTR name);

// Whether the family's index has a section for the driver name.
bool FamilyListsDriver(DriverFamilyIndex family, LPCWSTR driverName);

// The family's cache folder (MAX_PATH characters); false when the all-users
// application-data folder is not there.
bool GetCacheFolder(DriverFamilyIndex family, LPWSTR out);
// The cache file of a data file: the cache folder, the data file's name up to its first
// "." (256 characters scanned) and ".cah". False when the name gives no cache name.
bool GetCacheFilePath(DriverFamilyIndex family, LPCWSTR dataFileName, LPWSTR out);
// The machine-wide settings file, ZKTM.INI (MAX_PATH characters).
bool GetSettingsFilePath(LPWSTR out);

// [VERSION] "Ver" of a data file; 0 when the path is empty or the file or key is absent.
WORD ReadVersionStamp(LPCWSTR path);

// A profile value, empty when absent; answers its length. An empty value counts as absent
// everywhere in the model data.
DWORD ReadProfileValue(LPCWSTR section, LPCWSTR key, LPCWSTR file, LPWSTR out, DWORD capacity);
