/*
 * Stores each driver as a subkey of kDriversKey under HKEY_LOCAL_MACHINE, with one value per
 * record field and "Dependent Files" as a multi-string. The field tables drive both ReadFields and
 * WriteFields, so a value name is given in one place for both directions. FindDriver matches names
 * without regard to case by listing the subkeys, so load, store and remove all act on the stored
 * spelling. File names stay bare; DriverFilePath joins them to DriverDirectory when files are
 * checked.
 */
#include "spool/driver_store.h"

#include "base/case_fold.h"
#include "fileapi.h"
#include "sysinfoapi.h"
#include "winerror.h"
#include "zk/platform.h"

namespace zk::spool {
namespace {

// IsValidDriverName refuses longer names before any key is made; 256 characters fail.
constexpr size_t kMaxDriverNameLength = 255;  // a registry key name

constexpr TextField<DriverRecord> kTextFields[] = {
    {u"Driver", &DriverRecord::driverFile},
    {u"Configuration File", &DriverRecord::configFile},
    {u"Data File", &DriverRecord::dataFile},
    {u"Help File", &DriverRecord::helpFile},
    {u"Monitor", &DriverRecord::monitor},
    {u"Datatype", &DriverRecord::datatype},
};
constexpr NumberField<DriverRecord> kNumberFields[] = {
    {u"Version", &DriverRecord::version},
};
constexpr char16_t kDependentFiles[] = u"Dependent Files";

// The values that name files, and whether a driver must have them.
struct FileField {
  std::u16string DriverRecord::*member;
  bool required;
};
// Only HasValidFileNames reads `required`; the dependent files are never required.
constexpr FileField kFileFields[] = {
    {&DriverRecord::driverFile, true},
    {&DriverRecord::configFile, true},
    {&DriverRecord::dataFile, true},
    {&DriverRecord::helpFile, false},
};

// Every file the record names.
std::vector<std::u16string> FilesOf(const DriverRecord& record) {
  std::vector<std::u16string> files;
  for (const auto& field : kFileFields)
    if (!(record.*field.member).empty()) files.push_back(record.*field.member);
  files.insert(files.end(), record.dependentFiles.begin(), record.dependentFiles.end());
  return files;
}

// For "Foo" this is kDriversKey + "\Foo"; a valid name holds no "\", so it stays one level deep.
std::u16string KeyPath(std::u16string_view name) { return std::u16string(kDriversKey) + u"\\" + std::u16string(name); }

// The stored name of the driver called `name` without regard to case.
DWORD FindDriver(std::u16string_view name, std::u16string& stored) {
  RegKey drivers;
  const LSTATUS status = drivers.Open(HKEY_LOCAL_MACHINE, kDriversKey);
  // A missing drivers key means nothing is installed, and that is reported as an unknown driver.
  if (status == ERROR_FILE_NOT_FOUND) return ERROR_UNKNOWN_PRINTER_DRIVER;
  if (status != ERROR_SUCCESS) return status;
  std::vector<std::u16string> names;
  if (const LSTATUS listed = ListSubkeys(drivers.get(), names); listed != ERROR_SUCCESS) return listed;
  // A linear scan over every subkey; the first name that matches without regard to case wins.
  for (auto& candidate : names) {
    if (EqualNoCase(candidate, name)) {
      stored = std::move(candidate);
      return ERROR_SUCCESS;
    }
  }
  return ERROR_UNKNOWN_PRINTER_DRIVER;
}

DWORD WriteValues(HKEY key, const DriverRecord& record) {
  if (const LSTATUS status = WriteFields<DriverRecord>(key, kTextFields, kNumberFields, record); status != ERROR_SUCCESS)
    return status;
  return WriteMultiString(key, kDependentFiles, record.dependentFiles);
}

}  // namespace

std::u16string DriverDirectory() {
  WCHAR system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  // A length of MAX_PATH or more means the buffer was too small, and a length of 0 means the call
  // failed, so either way the system part is dropped.
  return std::u16string(system, length < MAX_PATH ? length : 0) + u"\\spool\\drivers\\x64\\3";
}

std::u16string DriverFilePath(std::u16string_view file) { return DriverDirectory() + u"\\" + std::u16string(file); }

bool IsOurEnvironment(LPCWSTR environment) { return !environment || EqualNoCase(environment, kEnvironment); }

bool IsValidDriverName(LPCWSTR name) {
  if (!name) return false;
  const std::u16string_view text(name);
  return !text.empty() && text.size() <= kMaxDriverNameLength && text.find(u'\\') == std::u16string_view::npos;
}

bool HasValidFileNames(const DriverRecord& record) {
  for (const auto& field : kFileFields)
    if (field.required && (record.*field.member).empty()) return false;
  for (const auto& file : FilesOf(record))
    if (!IsBareFileName(file.c_str())) return false;
  return true;
}

DWORD CheckFilesPresent(const DriverRecord& record) {
  for (const auto& file : FilesOf(record)) {
    const DWORD attributes = GetFileAttributesW(DriverFilePath(file).c_str());
    // A directory with the file's name counts as missing.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_FILE_NOT_FOUND;
  }
  return ERROR_SUCCESS;
}

DWORD LoadDriver(std::u16string_view name, DriverRecord& record) {
  // Cleared first, so nothing from an earlier record survives a failed or partial read.
  record = {};
  // FindDriver writes the stored spelling into record.name, which then names the key that is
  // opened.
  if (const DWORD status = FindDriver(name, record.name); status != ERROR_SUCCESS) return status;
  RegKey key;
  if (const LSTATUS status = key.Open(HKEY_LOCAL_MACHINE, KeyPath(record.name)); status != ERROR_SUCCESS)
    return status == ERROR_FILE_NOT_FOUND ? ERROR_UNKNOWN_PRINTER_DRIVER : status;
  if (const LSTATUS status = ReadFields<DriverRecord>(key.get(), kTextFields, kNumberFields, record);
      status != ERROR_SUCCESS)
    return status;
  const LSTATUS listed = ReadMultiString(key.get(), kDependentFiles, record.dependentFiles);
  // A missing "Dependent Files" value just leaves the list empty.
  if (listed != ERROR_SUCCESS && listed != ERROR_FILE_NOT_FOUND) return listed;
  // Names from the registry are joined to the driver directory: refuse anything else.
  return HasValidFileNames(record) ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

DWORD StoreDriver(const DriverRecord& record) {
  std::u16string name = record.name;
  // An unknown driver is not an error here: the caller's spelling becomes the new key. A known
  // driver reuses its stored spelling, so its key is replaced and no second key differing only in
  // case is made.
  if (const DWORD found = FindDriver(record.name, name); found != ERROR_SUCCESS && found != ERROR_UNKNOWN_PRINTER_DRIVER)
    return found;
  const std::u16string path = KeyPath(name);
  return StoreRecordKey(path, [&](HKEY key) { return WriteValues(key, record); });
}

DWORD RemoveDriver(std::u16string_view name) {
  std::u16string stored;
  if (const DWORD status = FindDriver(name, stored); status != ERROR_SUCCESS) return status;
  // DeleteTree removes the key together with all its values; the driver's files are not touched.
  return DeleteTree(HKEY_LOCAL_MACHINE, KeyPath(stored));
}

}  // namespace zk::spool
