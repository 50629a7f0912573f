// Installed printer drivers, kept under the driver key of their environment
// (spool_registry.h). File names are stored bare; their files are in the driver
// directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "spool/spool_registry.h"

namespace zk::spool {

struct DriverRecord {
  std::u16string name;
  DWORD version = kDriverVersion;
  std::u16string driverFile;  // the rendering library
  std::u16string configFile;  // the user-interface library
  std::u16string dataFile;
  std::u16string helpFile;  // optional
  std::u16string monitor;
  std::u16string datatype;
  std::vector<std::u16string> dependentFiles;
};

// C:\Windows\System32\spool\drivers\x64\3, where the files of every driver are.
std::u16string DriverDirectory();
// The full path of a driver file: the driver directory, "\" and the bare name.
std::u16string DriverFilePath(std::u16string_view file);

// NULL or "Windows x64", without regard to case: the only environment we serve.
bool IsOurEnvironment(LPCWSTR environment);
// A name the driver key can carry: not empty, no "\", within the registry's limit.
bool IsValidDriverName(LPCWSTR name);

// Every file name of the record is a bare file name and the three files a driver
// cannot do without (rendering, user interface, data) are named.
bool HasValidFileNames(const DriverRecord& record);
// ERROR_FILE_NOT_FOUND unless every file the record names is in the driver directory.
DWORD CheckFilesPresent(const DriverRecord& record);

// The installed driver of that name, found without regard to case and reported with
// its stored name. ERROR_UNKNOWN_PRINTER_DRIVER when there is none; ERROR_INVALID_DATA
// when a stored value has the wrong type or a stored file name is not a bare name.
DWORD LoadDriver(std::u16string_view name, DriverRecord& record);
// Adds the driver or replaces every value of an installed one. A key made here is
// removed again when a write fails.
DWORD StoreDriver(const DriverRecord& record);
// ERROR_UNKNOWN_PRINTER_DRIVER when there is none.
DWORD RemoveDriver(std::u16string_view name);

}  // namespace zk::spool
