// Printer handles: a handle is a number registered here for an open printer, so that a
// closed or made-up handle is answered with ERROR_INVALID_HANDLE and never followed.
// A handle names its printer; the printer itself is read from the registry each time.
#pragma once

#include <string>
#include <vector>

#include "spool/printer_store.h"
#include "winspool.h"

namespace zk::spool {

// The standard right DeletePrinter needs (in PRINTER_ALL_ACCESS).
inline constexpr ACCESS_MASK kDeleteAccess = 0x00010000;

struct PrinterHandle {
  std::u16string printer;
  ACCESS_MASK access = 0;
  // The defaults OpenPrinterW was given for the documents of this handle; empty when none.
  std::vector<BYTE> devMode;
  std::u16string datatype;
};

// The rights a caller's defaults ask for, generic rights mapped to the printer's;
// asking for none means PRINTER_ACCESS_USE.
ACCESS_MASK GrantedAccess(const PRINTER_DEFAULTSW* defaults);

HANDLE AddHandle(PrinterHandle handle);
// A copy of the handle's record. ERROR_INVALID_HANDLE when the handle is not open;
// ERROR_ACCESS_DENIED when it lacks a right of `needed`.
DWORD FindHandle(HANDLE handle, ACCESS_MASK needed, PrinterHandle& found);
// False when the handle is not open.
bool RemoveHandle(HANDLE handle);

// A printer that went away while a handle to it was open answers ERROR_PRINTER_DELETED
// to that handle.
DWORD ForHandle(DWORD status);
// FindHandle, then the handle's printer.
DWORD LoadPrinterOfHandle(HANDLE handle, ACCESS_MASK needed, PrinterRecord& record);

}  // namespace zk::spool
