// Printer data: values the driver keeps with a printer, under the printer's
// "PrinterDriverData" key; the Ex forms name the key below the printer's own, so the Ex
// form with "PrinterDriverData" reaches the same values as the plain one.
//
// Rules kept here, as on the platform:
//   the functions answer an error code and leave the last error alone;
//   a missing value (or key) answers ERROR_FILE_NOT_FOUND;
//   a missing or smaller buffer answers ERROR_MORE_DATA with *pcbNeeded set, and the
//     buffer is left untouched; *pType is set whenever the value exists;
//   setting needs PRINTER_ACCESS_ADMINISTER (ERROR_ACCESS_DENIED), reading any handle;
//   the Ex forms need a key name (ERROR_INVALID_PARAMETER for NULL or "").
#include <cstring>
#include <mutex>
#include <string_view>

#include "spool/answers.h"
#include "spool/printer_handles.h"
#include "winspool.h"

using namespace zk::spool;

namespace {

DWORD GetData(HANDLE printer, std::u16string_view subkey, LPCWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
              LPDWORD needed) {
  PrinterHandle handle;
  if (const DWORD status = FindHandle(printer, 0, handle); status != ERROR_SUCCESS) return status;
  if (!needed) return ERROR_INVALID_PARAMETER;
  RegKey key;
  if (const DWORD status = ForHandle(OpenPrinterDataKey(handle.printer, subkey, false, key)); status != ERROR_SUCCESS)
    return status;
  DWORD storedType = REG_NONE;
  std::vector<BYTE> bytes;
  if (const LSTATUS status = ReadAny(key.get(), valueName, storedType, bytes); status != ERROR_SUCCESS) return status;
  if (type) *type = storedType;
  *needed = static_cast<DWORD>(bytes.size());
  if ((data ? size : 0) < bytes.size()) return ERROR_MORE_DATA;
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

DWORD SetData(HANDLE printer, std::u16string_view subkey, LPCWSTR valueName, DWORD type, const BYTE* data,
              DWORD size) {
  PrinterHandle handle;
  if (const DWORD status = FindHandle(printer, PRINTER_ACCESS_ADMINISTER, handle); status != ERROR_SUCCESS)
    return status;
  if (!valueName || (!data && size)) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(RecordsLock());  // the printer must not go away while its data key is made
  RegKey key;
  if (const DWORD status = ForHandle(OpenPrinterDataKey(handle.printer, subkey, true, key)); status != ERROR_SUCCESS)
    return status;
  return RegSetValueExW(key.get(), valueName, 0, type, data, size);
}

bool IsKeyName(LPCWSTR keyName) { return keyName && *keyName; }

}  // namespace

// GetPrinterDataW
DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                             LPDWORD pcbNeeded) {
  return GuardStatus([&] { return GetData(hPrinter, {}, pValueName, pType, pData, nSize, pcbNeeded); });
}

// SetPrinterDataW
DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  return GuardStatus([&] { return SetData(hPrinter, {}, pValueName, Type, pData, cbData); });
}

// GetPrinterDataExW
DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData,
                               DWORD nSize, LPDWORD pcbNeeded) {
  return GuardStatus([&]() -> DWORD {
    if (!IsKeyName(pKeyName)) return ERROR_INVALID_PARAMETER;
    return GetData(hPrinter, pKeyName, pValueName, pType, pData, nSize, pcbNeeded);
  });
}

// SetPrinterDataExW
DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData,
                               DWORD cbData) {
  return GuardStatus([&]() -> DWORD {
    if (!IsKeyName(pKeyName)) return ERROR_INVALID_PARAMETER;
    return SetData(hPrinter, pKeyName, pValueName, Type, pData, cbData);
  });
}
