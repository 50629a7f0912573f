// The user-interface library of a printer's driver (its configuration file), loaded for
// one call of the spooler's functions that ask the driver.
#pragma once

#include <memory>

#include "libloaderapi.h"
#include "winspool.h"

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

  // The library's entry point of that name and type; none when the library did not load
  // or lacks it.
  template <typename Function>
  Function Entry(const char* name) const {
    if (!module_) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
  }

 private:
  HMODULE module_ = nullptr;
};
