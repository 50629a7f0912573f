// Printers: adding, opening, describing, changing, listing and deleting them.
//
// Rules kept here:
//   names compare without regard to case and are reported as they were added;
//   OpenPrinterW without defaults (or asking for nothing) grants PRINTER_ACCESS_USE;
//     AddPrinterW's handle has PRINTER_ALL_ACCESS;
//   SetPrinterW needs PRINTER_ACCESS_ADMINISTER and DeletePrinter the delete right, else
//     ERROR_ACCESS_DENIED;
//   GetPrinterW and EnumPrintersW answer levels 1, 2 and 4 with the buffer rule of
//     reply_buffer.h; level 2's pDevMode is the printer's default device mode, copied
//     into the buffer, or NULL when it has none; EnumPrintersW lists by name;
//   the first printer added becomes the user's default printer when there is none;
//   SetPrinterW and DeletePrinter report a failure to update the user's default-printer
//     entry; AddPrinterW does not, as its printer exists by then and its handle would
//     be lost.
#include <cstring>
#include <mutex>

#include "base/case_fold.h"
#include "spool/answers.h"
#include "spool/default_printer.h"
#include "spool/driver_store.h"
#include "spool/printer_handles.h"
#include "spool/reply_buffer.h"
#include "winspool.h"

using namespace zk::spool;

namespace {

constexpr DWORD kMinutesPerDay = 24 * 60;
constexpr char16_t kDefaultPrintProcessor[] = u"winprint";
constexpr char16_t kDefaultDatatype[] = u"RAW";

std::u16string TextOr(LPCWSTR text, const char16_t* fallback = u"") {
  return text && *text ? std::u16string(text) : std::u16string(fallback);
}

// The settings of a caller's PRINTER_INFO_2W, checked as AddPrinterW and SetPrinterW
// check them, over `record`. The name and status are not settings; a NULL device mode
// keeps the record's.
DWORD ReadSettings(const PRINTER_INFO_2W& info, PrinterRecord& record) {
  DriverRecord driver;
  if (const DWORD status = LoadDriver(TextOr(info.pDriverName), driver); status != ERROR_SUCCESS) return status;
  if (!info.pPortName || !*info.pPortName) return ERROR_UNKNOWN_PORT;
  if (info.Priority > MAX_PRIORITY || info.DefaultPriority > MAX_PRIORITY) return ERROR_INVALID_PRIORITY;
  if (info.StartTime >= kMinutesPerDay || info.UntilTime >= kMinutesPerDay) return ERROR_INVALID_PARAMETER;
  const BYTE* devMode = reinterpret_cast<const BYTE*>(info.pDevMode);
  const size_t devModeSize = devMode ? DevModeSize(devMode) : 0;
  if (devMode && !devModeSize) return ERROR_INVALID_PARAMETER;

  record.driver = driver.name;
  record.port = info.pPortName;
  record.shareName = TextOr(info.pShareName);
  record.location = TextOr(info.pLocation);
  record.comment = TextOr(info.pComment);
  record.printProcessor = TextOr(info.pPrintProcessor, kDefaultPrintProcessor);
  record.datatype = TextOr(info.pDatatype, kDefaultDatatype);
  record.parameters = TextOr(info.pParameters);
  // Whether a printer is the default is the user's setting, not the printer's.
  record.attributes = (info.Attributes & ~PRINTER_ATTRIBUTE_DEFAULT) | PRINTER_ATTRIBUTE_LOCAL;
  record.priority = info.Priority ? info.Priority : DEF_PRIORITY;
  record.defaultPriority = info.DefaultPriority;
  record.startTime = info.StartTime;
  record.untilTime = info.UntilTime;
  if (devMode) record.devMode.assign(devMode, devMode + devModeSize);
  return ERROR_SUCCESS;
}

// SetPrinterW's level 0 commands; there are no jobs to purge yet.
DWORD ApplyCommand(DWORD command, const BYTE* argument, DWORD& status) {
  switch (command) {
    case PRINTER_CONTROL_PAUSE: status |= PRINTER_STATUS_PAUSED; return ERROR_SUCCESS;
    case PRINTER_CONTROL_RESUME: status &= ~DWORD{PRINTER_STATUS_PAUSED}; return ERROR_SUCCESS;
    case PRINTER_CONTROL_PURGE: return ERROR_SUCCESS;
    case PRINTER_CONTROL_SET_STATUS:
      if (!argument) return ERROR_INVALID_PARAMETER;
      std::memcpy(&status, argument, sizeof status);
      return ERROR_SUCCESS;
    default: return ERROR_INVALID_PRINTER_COMMAND;
  }
}

void FillInfo1(ReplyLayout& layout, const PrinterRecord& printer, PRINTER_INFO_1W& info) {
  info.Flags = PRINTER_ENUM_ICON8;  // a printer
  info.pDescription = layout.Text(printer.name + u"," + printer.driver + u"," + printer.location);
  info.pName = layout.Text(printer.name);
  info.pComment = layout.Text(printer.comment);
}

void FillInfo2(ReplyLayout& layout, const PrinterRecord& printer, PRINTER_INFO_2W& info) {
  info.pServerName = nullptr;  // a local printer
  info.pPrinterName = layout.Text(printer.name);
  info.pShareName = layout.Text(printer.shareName);
  info.pPortName = layout.Text(printer.port);
  info.pDriverName = layout.Text(printer.driver);
  info.pComment = layout.Text(printer.comment);
  info.pLocation = layout.Text(printer.location);
  info.pDevMode = printer.devMode.empty() ? nullptr : static_cast<LPDEVMODEW>(layout.Block(printer.devMode));
  info.pSepFile = layout.Text(u"");
  info.pPrintProcessor = layout.Text(printer.printProcessor);
  info.pDatatype = layout.Text(printer.datatype);
  info.pParameters = layout.Text(printer.parameters);
  info.pSecurityDescriptor = nullptr;
  info.Attributes = printer.attributes;
  info.Priority = printer.priority;
  info.DefaultPriority = printer.defaultPriority;
  info.StartTime = printer.startTime;
  info.UntilTime = printer.untilTime;
  info.Status = printer.status;
  info.cJobs = 0;
  info.AveragePPM = 0;
}

void FillInfo4(ReplyLayout& layout, const PrinterRecord& printer, PRINTER_INFO_4W& info) {
  info.pPrinterName = layout.Text(printer.name);
  info.pServerName = nullptr;
  info.Attributes = printer.attributes;
}

DWORD PackPrinters(DWORD level, std::span<const PrinterRecord> printers, LPBYTE buffer, DWORD size, LPDWORD needed) {
  switch (level) {
    case 1: return PackReply<PRINTER_INFO_1W>(printers, FillInfo1, buffer, size, needed);
    case 2: return PackReply<PRINTER_INFO_2W>(printers, FillInfo2, buffer, size, needed);
    case 4: return PackReply<PRINTER_INFO_4W>(printers, FillInfo4, buffer, size, needed);
    default: return ERROR_INVALID_LEVEL;
  }
}

bool IsLocal(LPCWSTR server) { return !server || !*server; }

}  // namespace

// AddPrinterW
// Level 2. The driver must be installed (ERROR_UNKNOWN_PRINTER_DRIVER) and a port named
// (ERROR_UNKNOWN_PORT); a printer of the same name answers ERROR_PRINTER_ALREADY_EXISTS.
HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter) {
  return zk::Guard(HANDLE{}, [&]() -> HANDLE {
    if (!IsLocal(pName)) return zk::Fail(ERROR_INVALID_NAME, HANDLE{});
    if (Level != 2) return zk::Fail(ERROR_INVALID_LEVEL, HANDLE{});
    if (!pPrinter) return zk::Fail(ERROR_INVALID_PARAMETER, HANDLE{});
    const auto& info = *reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
    if (!info.pPrinterName || !IsValidPrinterName(info.pPrinterName))
      return zk::Fail(ERROR_INVALID_PRINTER_NAME, HANDLE{});
    PrinterRecord record;
    record.name = info.pPrinterName;
    std::lock_guard lock(RecordsLock());
    if (const DWORD status = ReadSettings(info, record); status != ERROR_SUCCESS) return zk::Fail(status, HANDLE{});
    if (const DWORD status = StorePrinter(record, Store::Add); status != ERROR_SUCCESS)
      return zk::Fail(status, HANDLE{});
    // The printer is in place; failing to make it the default does not undo that, and
    // the user can still choose it.
    ChooseDefaultPrinterIfNone();
    return AddHandle({record.name, PRINTER_ALL_ACCESS});
  });
}

// DeletePrinter
// The handle stays open until ClosePrinter; it then answers ERROR_PRINTER_DELETED.
BOOL WINAPI DeletePrinter(HANDLE hPrinter) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    PrinterHandle handle;
    if (const DWORD status = FindHandle(hPrinter, kDeleteAccess, handle); status != ERROR_SUCCESS)
      return Answer(status);
    std::lock_guard lock(RecordsLock());
    if (const DWORD status = ForHandle(RemovePrinter(handle.printer)); status != ERROR_SUCCESS) return Answer(status);
    return Answer(RefreshDefaultPrinter(handle.printer));
  });
}

// OpenPrinterW
// Local printers by name; an unknown name answers ERROR_INVALID_PRINTER_NAME and a NULL
// handle.
BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!phPrinter) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    *phPrinter = nullptr;
    if (!pPrinterName) return zk::Fail(ERROR_INVALID_PRINTER_NAME, FALSE);
    std::u16string name;
    if (const DWORD status = FindPrinter(pPrinterName, name); status != ERROR_SUCCESS) return Answer(status);
    *phPrinter = AddHandle({name, GrantedAccess(pDefault)});
    return TRUE;
  });
}

// ClosePrinter
BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
  return zk::Guard(FALSE, [&]() -> BOOL { return RemoveHandle(hPrinter) ? TRUE : zk::Fail(ERROR_INVALID_HANDLE, FALSE); });
}

// GetPrinterW
BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!pcbNeeded) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    PrinterRecord record;
    if (const DWORD status = LoadPrinterOfHandle(hPrinter, 0, record); status != ERROR_SUCCESS) return Answer(status);
    return Answer(PackPrinters(Level, std::span<const PrinterRecord>(&record, 1), pPrinter, cbBuf, pcbNeeded));
  });
}

// SetPrinterW
// Level 2 (with Command 0) replaces the printer's settings: driver, port, share name,
// comment, location, print processor, datatype, parameters, attributes, priorities,
// times, and the default device mode when one is given. The name cannot change here
// (ERROR_NOT_SUPPORTED). Level 0 runs a command: pause, resume, purge, set status.
BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    std::lock_guard lock(RecordsLock());
    PrinterRecord record;
    if (const DWORD status = LoadPrinterOfHandle(hPrinter, PRINTER_ACCESS_ADMINISTER, record); status != ERROR_SUCCESS)
      return Answer(status);
    if (Level == 0) {
      if (const DWORD status = ApplyCommand(Command, pPrinter, record.status); status != ERROR_SUCCESS)
        return Answer(status);
    } else if (Level == 2) {
      if (Command != 0 || !pPrinter) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
      const auto& info = *reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
      if (info.pPrinterName && !zk::EqualNoCase(info.pPrinterName, record.name))
        return zk::Fail(ERROR_NOT_SUPPORTED, FALSE);
      if (const DWORD status = ReadSettings(info, record); status != ERROR_SUCCESS) return Answer(status);
    } else {
      return zk::Fail(ERROR_INVALID_LEVEL, FALSE);
    }
    if (const DWORD status = ForHandle(StorePrinter(record, Store::Replace)); status != ERROR_SUCCESS)
      return Answer(status);
    return Answer(RefreshDefaultPrinter(record.name));  // the entry names the port
  });
}

// EnumPrintersW
// PRINTER_ENUM_LOCAL lists the local printers (PRINTER_ENUM_NAME may name this machine
// with NULL or ""); PRINTER_ENUM_CONNECTIONS adds none, as there are no connections.
BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                          LPDWORD pcReturned) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!pcbNeeded || !pcReturned) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    *pcReturned = 0;
    if (Flags & ~DWORD{PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_NAME})
      return zk::Fail(ERROR_INVALID_FLAGS, FALSE);
    if ((Flags & PRINTER_ENUM_NAME) && !IsLocal(Name)) return zk::Fail(ERROR_INVALID_NAME, FALSE);
    std::vector<PrinterRecord> printers;
    if (Flags & PRINTER_ENUM_LOCAL)
      if (const DWORD status = LoadAllPrinters(printers); status != ERROR_SUCCESS) return Answer(status);
    if (const DWORD status = PackPrinters(Level, printers, pPrinterEnum, cbBuf, pcbNeeded); status != ERROR_SUCCESS)
      return Answer(status);
    *pcReturned = static_cast<DWORD>(printers.size());
    return TRUE;
  });
}
