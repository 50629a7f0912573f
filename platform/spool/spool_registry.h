// Where the spooler keeps its records in the registry, and typed access to them.
//
// Everything the spooler knows lives in the registry at the platform's places, so that
// code reading the registry directly and code asking the spooler see the same thing:
//   HKLM\System\CurrentControlSet\Control\Print\Environments\Windows x64\Drivers\Version-3\<driver>
//   HKLM\System\CurrentControlSet\Control\Print\Printers\<printer>[\PrinterDriverData]
//   HKCU\Software\Microsoft\Windows NT\CurrentVersion\Windows  "Device" (the default printer)
// The functions answer a platform error code; a value of the wrong type or shape reads
// as ERROR_INVALID_DATA.
#pragma once

#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "winerror.h"
#include "winreg.h"

namespace zk::spool {

inline constexpr char16_t kEnvironment[] = u"Windows x64";
inline constexpr DWORD kDriverVersion = 3;
inline constexpr char16_t kDriversKey[] =
    u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3";
inline constexpr char16_t kPrintersKey[] = u"System\\CurrentControlSet\\Control\\Print\\Printers";
inline constexpr char16_t kPrinterDataKey[] = u"PrinterDriverData";
inline constexpr char16_t kUserWindowsKey[] = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

// Changes that read some keys and then write others (add, delete, the default printer)
// hold this lock, so that two threads of one process cannot interleave them.
std::mutex& RecordsLock();

// Owns an open registry key.
class RegKey {
 public:
  RegKey() = default;
  ~RegKey();
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  // ERROR_FILE_NOT_FOUND when the key does not exist.
  LSTATUS Open(HKEY parent, const std::u16string& path, REGSAM access = KEY_READ);
  // Opens the key, making it and its parents when missing; `created` tells which.
  LSTATUS Create(HKEY parent, const std::u16string& path, bool* created = nullptr);
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

LSTATUS ReadString(HKEY key, const char16_t* name, std::u16string& text);
LSTATUS ReadDword(HKEY key, const char16_t* name, DWORD& number);
LSTATUS ReadMultiString(HKEY key, const char16_t* name, std::vector<std::u16string>& list);
LSTATUS ReadBinary(HKEY key, const char16_t* name, std::vector<BYTE>& bytes);
// Any type; for printer data, which the caller types.
LSTATUS ReadAny(HKEY key, const char16_t* name, DWORD& type, std::vector<BYTE>& bytes);

LSTATUS WriteString(HKEY key, const char16_t* name, std::u16string_view text);
LSTATUS WriteDword(HKEY key, const char16_t* name, DWORD number);
LSTATUS WriteMultiString(HKEY key, const char16_t* name, std::span<const std::u16string> list);
LSTATUS WriteBinary(HKEY key, const char16_t* name, std::span<const BYTE> bytes);

// The names of a key's subkeys, in the registry's (case-insensitive) order.
LSTATUS ListSubkeys(HKEY key, std::vector<std::u16string>& names);
// Deletes `name` below `parent` with everything under it.
LSTATUS DeleteTree(HKEY parent, const std::u16string& name);
// Creates (or opens) the key at `path` below the local machine and lets `fill` write its
// values; a key this call created is removed again when filling it fails, so no half
// record is left behind.
template <typename Fill>
LSTATUS StoreRecordKey(const std::u16string& path, Fill fill) {
  bool created = false;
  LSTATUS status;
  {
    RegKey key;
    status = key.Create(HKEY_LOCAL_MACHINE, path, &created);
    if (status == ERROR_SUCCESS) status = fill(key.get());
  }
  if (status != ERROR_SUCCESS && created) DeleteTree(HKEY_LOCAL_MACHINE, path);
  return status;
}

// Field tables: one row per registry value of a record, read and written by the same
// table so that the two can never disagree.
template <typename Record>
struct TextField {
  const char16_t* value;
  std::u16string Record::*member;
};
template <typename Record>
struct NumberField {
  const char16_t* value;
  DWORD Record::*member;
};

// A missing text value reads as empty; a missing number as 0.
template <typename Record>
LSTATUS ReadFields(HKEY key, std::span<const TextField<Record>> texts, std::span<const NumberField<Record>> numbers,
                   Record& record) {
  for (const auto& field : texts) {
    const LSTATUS status = ReadString(key, field.value, record.*field.member);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return status;
  }
  for (const auto& field : numbers) {
    const LSTATUS status = ReadDword(key, field.value, record.*field.member);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return status;
  }
  return ERROR_SUCCESS;
}

template <typename Record>
LSTATUS WriteFields(HKEY key, std::span<const TextField<Record>> texts, std::span<const NumberField<Record>> numbers,
                    const Record& record) {
  for (const auto& field : texts)
    if (const LSTATUS status = WriteString(key, field.value, record.*field.member); status != ERROR_SUCCESS)
      return status;
  for (const auto& field : numbers)
    if (const LSTATUS status = WriteDword(key, field.value, record.*field.member); status != ERROR_SUCCESS)
      return status;
  return ERROR_SUCCESS;
}

}  // namespace zk::spool
