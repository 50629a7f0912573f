/*
 * Reads, writes and removes a user's own device-mode record for a printer: a binary value named
 * after the printer under the current user's DevModePerUser key. EffectiveDevMode builds on
 * LoadUserDevMode and falls back on the printer's own record only when the load reports
 * ERROR_FILE_NOT_FOUND. Loading folds wrong-typed or partial values into that same code, so a
 * damaged value still leads to the fallback. Other errors pass through unchanged.
 */
#include "spool/user_devmode.h"

#include <string>

namespace zk::spool {

DWORD LoadUserDevMode(std::u16string_view printer, std::vector<BYTE>& devMode) {
  devMode.clear();
  RegKey key;
  if (const LSTATUS status = key.Open(HKEY_CURRENT_USER, kUserDevModesKey); status != ERROR_SUCCESS) return status;
  const std::u16string name(printer);
  if (const LSTATUS status = ReadBinary(key.get(), name.c_str(), devMode); status != ERROR_SUCCESS) {
    devMode.clear();
    // A value of the wrong type is treated as a missing record, so the caller falls back on the
    // printer's record.
    return status == ERROR_INVALID_DATA ? ERROR_FILE_NOT_FOUND : status;
  }
  // A value that IsWholeDevMode rejects is also cleared and reported as missing.
  if (IsWholeDevMode(devMode)) return ERROR_SUCCESS;
  devMode.clear();
  return ERROR_FILE_NOT_FOUND;
}

DWORD StoreUserDevMode(std::u16string_view printer, std::span<const BYTE> devMode) {
  RegKey key;
  if (const LSTATUS status = key.Create(HKEY_CURRENT_USER, kUserDevModesKey); status != ERROR_SUCCESS) return status;
  return WriteBinary(key.get(), std::u16string(printer).c_str(), devMode);
}

DWORD RemoveUserDevMode(std::u16string_view printer) {
  RegKey key;
  const LSTATUS opened = key.Open(HKEY_CURRENT_USER, kUserDevModesKey, KEY_ALL_ACCESS);
  // Without the key there is no record, so there is nothing to remove.
  if (opened == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (opened != ERROR_SUCCESS) return opened;
  const LSTATUS status = RegDeleteValueW(key.get(), std::u16string(printer).c_str());
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

DWORD EffectiveDevMode(const PrinterRecord& printer, std::vector<BYTE>& devMode) {
  std::vector<BYTE> own;  // `devMode` may be the printer's own record
  const DWORD status = LoadUserDevMode(printer.name, own);
  if (status == ERROR_SUCCESS) devMode = std::move(own);
  else if (status == ERROR_FILE_NOT_FOUND) devMode = printer.devMode;
  // After the fallback, ERROR_FILE_NOT_FOUND counts as success; any other error leaves devMode as
  // it was.
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

}  // namespace zk::spool
