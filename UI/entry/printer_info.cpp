// Printer information through the spooler's level-2 record.
#include "printer_info.h"

#include <memory>

#include "strsafe.h"

bool ReadPrinterInfo(HANDLE printer, PRINTERINFO& info) {
  DWORD needed = 0;
  // The first call, with no buffer, must fail with ERROR_INSUFFICIENT_BUFFER to give the size;
  // success or any other error means the spooler has nothing to read.
  if (GetPrinterW(printer, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  auto buffer = std::make_unique<BYTE[]>(needed);
  if (!GetPrinterW(printer, 2, buffer.get(), needed, &needed)) return false;
  const auto* level2 = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.get());
  if (!level2->pDriverName || !level2->pPrinterName) return false;
  // A name longer than MAX_PATH - 1 characters fails rather than being cut short.
  if (FAILED(StringCchCopyW(info.printerName, MAX_PATH, level2->pPrinterName)) ||
      FAILED(StringCchCopyW(info.driverName, MAX_PATH, level2->pDriverName)))
    return false;
  // Cleared first, so a reused PRINTERINFO keeps no older printer's record.
  info.storedRecord.clear();
  if (const DEVMODEW* stored = level2->pDevMode) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(stored);
    // Takes dmSize + dmDriverExtra bytes, the public and private parts together.
    info.storedRecord.assign(bytes, bytes + stored->dmSize + stored->dmDriverExtra);
  }
  return true;
}

bool ReadPrinterInfo(LPCWSTR printerName, PRINTERINFO& info) {
  // Opened with use access only; the handle is closed whatever the read returns.
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ACCESS_USE};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &access)) return false;
  const bool known = ReadPrinterInfo(printer, info);
  ClosePrinter(printer);
  return known;
}
