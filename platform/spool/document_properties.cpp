// DocumentPropertiesW: the settings record of a printer as its driver's user-interface
// library gives it, asked without a window through DrvDocumentPropertySheets.
#include <memory>
#include <string>

#include "base/guard.h"
#include "libloaderapi.h"
#include "winddiui.h"
#include "winspool.h"

namespace {

// The user-interface library of the printer's driver, loaded for one call.
class InterfaceLibrary {
 public:
  explicit InterfaceLibrary(HANDLE printer) {
    DWORD needed = 0;
    if (GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
      return;
    auto buffer = std::make_unique<BYTE[]>(needed);
    if (!GetPrinterDriverW(printer, nullptr, 2, buffer.get(), needed, &needed)) return;
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.get());
    if (info->pConfigFile) module_ = LoadLibraryW(info->pConfigFile);
  }
  ~InterfaceLibrary() {
    if (module_) FreeLibrary(module_);
  }
  InterfaceLibrary(const InterfaceLibrary&) = delete;
  InterfaceLibrary& operator=(const InterfaceLibrary&) = delete;

  PFN_DrvDocumentPropertySheets DocumentPropertySheets() const {
    if (!module_) return nullptr;
    return reinterpret_cast<PFN_DrvDocumentPropertySheets>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "DrvDocumentPropertySheets")));
  }

 private:
  HMODULE module_ = nullptr;
};

LONG AskDriver(HANDLE printer, LPWSTR deviceName, PDEVMODEW output, PDEVMODEW input, DWORD mode) {
  InterfaceLibrary library(printer);
  const PFN_DrvDocumentPropertySheets sheets = library.DocumentPropertySheets();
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
