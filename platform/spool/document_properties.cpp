// DocumentPropertiesW: the settings record of a printer as its driver's user-interface
// library gives it, asked without a window through DrvDocumentPropertySheets.
#include "base/guard.h"
#include "interface_library.h"
#include "winddiui.h"
#include "winspool.h"

namespace {

LONG AskDriver(HANDLE printer, LPWSTR deviceName, PDEVMODEW output, PDEVMODEW input, DWORD mode) {
  InterfaceLibrary library(printer);
  const auto sheets = library.Entry<PFN_DrvDocumentPropertySheets>("DrvDocumentPropertySheets");
  if (!sheets) return zk::Fail(ERROR_UNKNOWN_PRINTER_DRIVER, LONG{-1});
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pszPrinterName = deviceName;
  header.pdmIn = input;
  header.pdmOut = output;
  // The size first: the caller sized its output from an earlier call without a mode.
  const LONG size = sheets(nullptr, reinterpret_cast<LPARAM>(&header));
  if (mode == 0 || !output || size < 0) return size;
  header.cbOut = static_cast<DWORD>(size);
  header.fMode = mode;
  return sheets(nullptr, reinterpret_cast<LPARAM>(&header));
}

}  // namespace

// DocumentPropertiesW
WINBASEAPI LONG WINAPI DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW output,
                                           PDEVMODEW input, DWORD mode) {
  return zk::Guard(LONG{-1}, [&]() -> LONG {
    // Prompting needs the property sheet, which is not offered here.
    if ((mode & DM_IN_PROMPT) || window) return zk::Fail(ERROR_NOT_SUPPORTED, LONG{-1});
    if (printer) return AskDriver(printer, deviceName, output, input, mode);
    PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE opened = nullptr;
    if (!deviceName || !OpenPrinterW(deviceName, &opened, &access)) return zk::Fail(ERROR_INVALID_PRINTER_NAME, LONG{-1});
    const LONG result = AskDriver(opened, deviceName, output, input, mode);
    const DWORD error = GetLastError();
    ClosePrinter(opened);
    SetLastError(error);
    return result;
  });
}
