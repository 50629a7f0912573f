/*
 * Keeps the user's default printer in the "Device" value as "name,winspool,port" and reads back
 * only the part before the first comma. ChooseDefaultPrinterIfNone fills an empty slot with the
 * first printer LoadAllPrinters gives. RefreshDefaultPrinter rewrites the entry when the named
 * printer is the default, or deletes it and chooses again once LoadPrinter reports the printer
 * gone. Inner functions answer error codes, and the exports turn them into FALSE and the last
 * error through Answer.
 */
#include "spool/default_printer.h"

#include <algorithm>
#include <mutex>

#include "base/case_fold.h"
#include "spool/answers.h"

namespace zk::spool {
namespace {

constexpr char16_t kDeviceValue[] = u"Device";
constexpr char16_t kProvider[] = u",winspool,";

}  // namespace

DWORD ReadDefaultPrinter(std::u16string& name) {
  RegKey key;
  if (const LSTATUS status = key.Open(HKEY_CURRENT_USER, kUserWindowsKey); status != ERROR_SUCCESS) return status;
  if (const LSTATUS status = ReadString(key.get(), kDeviceValue, name); status != ERROR_SUCCESS) return status;
  // For example, "Laser,winspool,LPT1:" becomes "Laser"; a value that starts with a comma leaves
  // an empty name, reported as no default.
  name.resize(std::min(name.find(u','), name.size()));  // printer names hold no comma
  return name.empty() ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
}

DWORD MakeDefaultPrinter(const PrinterRecord& printer) {
  RegKey key;
  if (const LSTATUS status = key.Create(HKEY_CURRENT_USER, kUserWindowsKey); status != ERROR_SUCCESS) return status;
  return WriteString(key.get(), kDeviceValue, printer.name + kProvider + printer.port);
}

DWORD ChooseDefaultPrinterIfNone() {
  std::u16string current;
  const DWORD found = ReadDefaultPrinter(current);
  // Only ERROR_FILE_NOT_FOUND goes on to choose; success means a default exists, and any other
  // error is passed back unchanged.
  if (found != ERROR_FILE_NOT_FOUND) return found;
  std::vector<PrinterRecord> printers;
  if (const DWORD status = LoadAllPrinters(printers); status != ERROR_SUCCESS) return status;
  // With no printers there is nothing to choose, and that still counts as success.
  return printers.empty() ? ERROR_SUCCESS : MakeDefaultPrinter(printers.front());
}

DWORD RefreshDefaultPrinter(std::u16string_view printer) {
  std::u16string current;
  const DWORD found = ReadDefaultPrinter(current);
  // No default, or a different printer as default, needs no change.
  if (found == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (found != ERROR_SUCCESS) return found;
  if (!EqualNoCase(current, printer)) return ERROR_SUCCESS;
  PrinterRecord record;
  const DWORD loaded = LoadPrinter(printer, record);
  if (loaded == ERROR_SUCCESS) return MakeDefaultPrinter(record);
  // Only ERROR_INVALID_PRINTER_NAME means the printer is gone; other load failures leave the entry
  // as it is.
  if (loaded != ERROR_INVALID_PRINTER_NAME) return loaded;
  RegKey key;
  if (const LSTATUS status = key.Open(HKEY_CURRENT_USER, kUserWindowsKey, KEY_ALL_ACCESS); status != ERROR_SUCCESS)
    return status;
  // The stale value is removed before choosing, so that the next step can read the default as
  // missing and pick a printer.
  if (const LSTATUS status = RegDeleteValueW(key.get(), kDeviceValue); status != ERROR_SUCCESS) return status;
  return ChooseDefaultPrinterIfNone();
}

}  // namespace zk::spool

using namespace zk::spool;

// GetDefaultPrinterW
// *pcchBuffer counts characters with the terminator, on success and when the buffer is
// missing or too small (ERROR_INSUFFICIENT_BUFFER).
BOOL WINAPI GetDefaultPrinterW(LPWSTR pszBuffer, LPDWORD pcchBuffer) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!pcchBuffer) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::u16string name;
    if (const DWORD status = ReadDefaultPrinter(name); status != ERROR_SUCCESS) return Answer(status);
    // A null buffer counts as no room, so the call only reports the size; "Laser" needs 6.
    const DWORD room = pszBuffer ? *pcchBuffer : 0;
    *pcchBuffer = static_cast<DWORD>(name.size() + 1);
    if (room < name.size() + 1) return zk::Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
    name.copy(pszBuffer, name.size());
    pszBuffer[name.size()] = u'\0';
    return TRUE;
  });
}

// SetDefaultPrinterW
// NULL or "" keeps the default printer, or chooses the first printer when there is none.
BOOL WINAPI SetDefaultPrinterW(LPCWSTR pszPrinter) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    // The lock spans the read and the write, so the printer loaded here is the one whose entry
    // gets written.
    std::lock_guard lock(RecordsLock());
    if (!pszPrinter || !*pszPrinter) return Answer(ChooseDefaultPrinterIfNone());
    PrinterRecord record;
    if (const DWORD status = LoadPrinter(pszPrinter, record); status != ERROR_SUCCESS) return Answer(status);
    return Answer(MakeDefaultPrinter(record));
  });
}
