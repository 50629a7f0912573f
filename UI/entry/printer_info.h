// What the library needs to know about a printer from the spooler.
#pragma once

#include <vector>

#include "windows.h"

struct PRINTERINFO {
  WCHAR printerName[MAX_PATH];
  WCHAR driverName[MAX_PATH];
  std::vector<BYTE> storedRecord;  // the printer's settings record as the spooler keeps it; empty when none
};

// The printer's name, its driver's name and its stored settings record; false when the
// spooler cannot tell them.
bool ReadPrinterInfo(HANDLE printer, PRINTERINFO& info);
// The same for a printer name.
bool ReadPrinterInfo(LPCWSTR printerName, PRINTERINFO& info);
