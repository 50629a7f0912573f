// DeviceCapabilitiesW: what a printer can do, as its driver's user-interface library
// answers DrvDeviceCapabilities.
#include "base/guard.h"
#include "interface_library.h"
#include "winddiui.h"
#include "wingdi.h"
#include "winspool.h"

namespace {

constexpr int kFailed = -1;

int AskDriver(HANDLE printer, LPCWSTR device, WORD capability, LPWSTR output, const DEVMODEW* devmode) {
  InterfaceLibrary library(printer);
  const auto capabilities = library.Entry<PFN_DrvDeviceCapabilities>("DrvDeviceCapabilities");
  if (!capabilities) return zk::Fail(ERROR_UNKNOWN_PRINTER_DRIVER, kFailed);
  // The driver only reads the caller's record and name.
  return static_cast<int>(capabilities(printer, const_cast<LPWSTR>(device), capability, output,
                                       const_cast<DEVMODEW*>(devmode)));
}

}  // namespace

// DeviceCapabilitiesW
// The port is not consulted: the printer's name identifies it.
WINGDIAPI int WINAPI DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output,
                                         const DEVMODEW* devmode) {
  return zk::Guard(kFailed, [&]() -> int {
    PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE printer = nullptr;
    if (!device || !OpenPrinterW(const_cast<LPWSTR>(device), &printer, &access))
      return zk::Fail(ERROR_INVALID_PRINTER_NAME, kFailed);
    const int result = AskDriver(printer, device, capability, output, devmode);
    const DWORD error = GetLastError();
    ClosePrinter(printer);
    SetLastError(error);
    return result;
  });
}
