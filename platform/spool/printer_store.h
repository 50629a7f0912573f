// Installed printers, kept under the printers key (spool_registry.h), one subkey each
// named after the printer; their printer data under its "PrinterDriverData" subkey.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "spool/spool_registry.h"
#include "winspool.h"

namespace zk::spool {

struct PrinterRecord {
  std::u16string name;
  std::u16string driver;
  std::u16string port;  // a file path or host:port
  std::u16string shareName;
  std::u16string location;
  std::u16string comment;
  std::u16string printProcessor;
  std::u16string datatype;
  std::u16string parameters;
  DWORD attributes = 0;
  DWORD priority = DEF_PRIORITY;
  DWORD defaultPriority = 0;
  DWORD startTime = 0;  // minutes after midnight
  DWORD untilTime = 0;
  DWORD status = 0;
  std::vector<BYTE> devMode;  // the printer's default device mode; empty when it has none
};

// Not empty, no "," or "\", at most 220 characters.
bool IsValidPrinterName(std::u16string_view name);

// The bytes of a device mode, its public part (dmSize) and its driver's part
// (dmDriverExtra), read from its header; 0 when the header is not plausible.
size_t DevModeSize(const BYTE* devMode);
// A stored device mode: its header is plausible and it is exactly as long as it says.
bool IsWholeDevMode(std::span<const BYTE> devMode);

// The stored name of the printer called `name` without regard to case.
// ERROR_INVALID_PRINTER_NAME when there is none.
DWORD FindPrinter(std::u16string_view name, std::u16string& stored);
// ERROR_INVALID_PRINTER_NAME when there is none; ERROR_INVALID_DATA when a stored value
// has the wrong type, the driver or port is missing or the device mode is not whole.
DWORD LoadPrinter(std::u16string_view name, PrinterRecord& record);
// Every printer, sorted by name without regard to case; fails as LoadPrinter does when
// any one of them cannot be read.
DWORD LoadAllPrinters(std::vector<PrinterRecord>& printers);

enum class Store { Add, Replace };
// Adds a printer (ERROR_PRINTER_ALREADY_EXISTS when one of that name exists; a key made
// here is removed again when a write fails), or replaces the values of an installed one.
DWORD StorePrinter(const PrinterRecord& record, Store mode);
DWORD RemovePrinter(std::u16string_view name);

// The key of a printer's data: "PrinterDriverData", or `subkey` below it when given.
// ERROR_INVALID_PRINTER_NAME when the printer is gone; ERROR_FILE_NOT_FOUND when the
// key is missing and `create` is false.
DWORD OpenPrinterDataKey(std::u16string_view printer, std::u16string_view subkey, bool create, RegKey& key);

}  // namespace zk::spool
