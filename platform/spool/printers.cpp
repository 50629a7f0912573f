// Printers: adding, opening, describing, changing, listing and deleting them.
//
// Rules kept here:
//   names compare without regard to case and are reported as they were added;
//   OpenPrinterW without defaults (or asking for nothing) grants PRINTER_ACCESS_USE;
//     AddPrinterW's handle has PRINTER_ALL_ACCESS;
//   SetPrinterW needs PRINTER_ACCESS_ADMINISTER and DeletePrinter the delete right, else
//     ERROR_ACCESS_DENIED;
//   GetPrinterW and EnumPrintersW answer levels 1, 2 and 4 with the buffer rule of
//     reply_buffer.h, GetPrinterW also levels 8 and 9; EnumPrintersW lists by name;
//   the settings records (user_devmode.h): level 8's pDevMode is the printer's global
//     record, level 9's the user's own, level 2's the one the user prints with (the
//     user's own, else the global one); each is copied into the buffer, or NULL when
//     there is none; SetPrinterW level 2 and 8 set the global record (level 8 with NULL
//     removes it, and needs PRINTER_ACCESS_ADMINISTER like level 2), level 9 the
//     user's own (NULL removes it; any handle will do);
//   a port must be a file path or host:port (ports.h), else ERROR_UNKNOWN_PORT;
//   OpenPrinterW keeps the defaults' device mode and datatype for the handle's jobs;
//     ClosePrinter cancels a document left open on the handle;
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
#include "spool/job_delivery.h"
#include "spool/ports.h"
#include "spool/printer_handles.h"
#include "spool/reply_buffer.h"
#include "spool/user_devmode.h"
#include "winspool.h"

using namespace zk::spool;

namespace {

constexpr DWORD kMinutesPerDay = 24 * 60;
constexpr char16_t kDefaultPrintProcessor[] = u"winprint";
constexpr char16_t kDefaultDatatype[] = u"RAW";

std::u16string TextOr(LPCWSTR text, const char16_t* fallback = u"") {
  return text && *text ? std::u16string(text) : std::u16string(fallback);
}

// A caller's device mode as the bytes its header says it has; none for NULL.
DWORD CopyDevMode(const DEVMODEW* devMode, std::vector<BYTE>& bytes) {
  bytes.clear();
  if (!devMode) return ERROR_SUCCESS;
  const BYTE* begin = reinterpret_cast<const BYTE*>(devMode);
  const size_t size = DevModeSize(begin);
  if (!size) return ERROR_INVALID_PARAMETER;
  bytes.assign(begin, begin + size);
  return ERROR_SUCCESS;
}

// The settings of a caller's PRINTER_INFO_2W, checked as AddPrinterW and SetPrinterW
// check them, over `record`. The name and status are not settings; a NULL device mode
// keeps the record's.
DWORD ReadSettings(const PRINTER_INFO_2W& info, PrinterRecord& record) {
  DriverRecord driver;
  if (const DWORD status = LoadDriver(TextOr(info.pDriverName), driver); status != ERROR_SUCCESS) return status;
  if (!info.pPortName || CheckPortName(info.pPortName) != ERROR_SUCCESS) return ERROR_UNKNOWN_PORT;
  if (info.Priority > MAX_PRIORITY || info.DefaultPriority > MAX_PRIORITY) return ERROR_INVALID_PRIORITY;
  if (info.StartTime >= kMinutesPerDay || info.UntilTime >= kMinutesPerDay) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> devMode;
  if (const DWORD status = CopyDevMode(info.pDevMode, devMode); status != ERROR_SUCCESS) return status;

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
  if (info.pDevMode) record.devMode = std::move(devMode);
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
  info.cJobs = CountJobs(printer.name);
  info.AveragePPM = 0;
}

void FillInfo4(ReplyLayout& layout, const PrinterRecord& printer, PRINTER_INFO_4W& info) {
  info.pPrinterName = layout.Text(printer.name);
  info.pServerName = nullptr;
  info.Attributes = printer.attributes;
}

// PRINTER_INFO_8W and PRINTER_INFO_9W: the record PickDevModes left in `devMode`.
template <typename Info>
void FillDevModeInfo(ReplyLayout& layout, const PrinterRecord& printer, Info& info) {
  info.pDevMode = printer.devMode.empty() ? nullptr : static_cast<LPDEVMODEW>(layout.Block(printer.devMode));
}

// Levels 2 and 9 show the user's records: `devMode` of each printer becomes the one
// the level reports.
DWORD PickDevModes(DWORD level, std::span<PrinterRecord> printers) {
  for (PrinterRecord& printer : printers) {
    if (level == 2) {
      if (const DWORD status = EffectiveDevMode(printer, printer.devMode); status != ERROR_SUCCESS) return status;
    } else if (level == 9) {
      const DWORD status = LoadUserDevMode(printer.name, printer.devMode);
      if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return status;
    }
  }
  return ERROR_SUCCESS;
}

DWORD PackPrinters(DWORD level, std::span<const PrinterRecord> printers, LPBYTE buffer, DWORD size, LPDWORD needed) {
  switch (level) {
    case 1: return PackReply<PRINTER_INFO_1W>(printers, FillInfo1, buffer, size, needed);
    case 2: return PackReply<PRINTER_INFO_2W>(printers, FillInfo2, buffer, size, needed);
    case 4: return PackReply<PRINTER_INFO_4W>(printers, FillInfo4, buffer, size, needed);
    default: return ERROR_INVALID_LEVEL;
  }
}

// GetPrinterW's levels: those EnumPrintersW has, and the settings records.
DWORD PackPrinter(DWORD level, const PrinterRecord& printer, LPBYTE buffer, DWORD size, LPDWORD needed) {
  const std::span<const PrinterRecord> one(&printer, 1);
  switch (level) {
    case 8: return PackReply<PRINTER_INFO_8W>(one, FillDevModeInfo<PRINTER_INFO_8W>, buffer, size, needed);
    case 9: return PackReply<PRINTER_INFO_9W>(one, FillDevModeInfo<PRINTER_INFO_9W>, buffer, size, needed);
    default: return PackPrinters(level, one, buffer, size, needed);
  }
}

// SetPrinterW level 9: the user's own record, or none.
DWORD SetUserDevMode(const PrinterRecord& printer, const BYTE* info) {
  if (!info) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> devMode;
  if (const DWORD status = CopyDevMode(reinterpret_cast<const PRINTER_INFO_9W*>(info)->pDevMode, devMode);
      status != ERROR_SUCCESS)
    return status;
  return devMode.empty() ? RemoveUserDevMode(printer.name) : StoreUserDevMode(printer.name, devMode);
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
    return AddHandle({record.name, PRINTER_ALL_ACCESS, {}, {}});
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
    if (const DWORD status = RemoveUserDevMode(handle.printer); status != ERROR_SUCCESS) return Answer(status);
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
    PrinterHandle handle;
    if (const DWORD status = FindPrinter(pPrinterName, handle.printer); status != ERROR_SUCCESS) return Answer(status);
    handle.access = GrantedAccess(pDefault);
    if (pDefault) {
      if (const DWORD status = CopyDevMode(pDefault->pDevMode, handle.devMode); status != ERROR_SUCCESS)
        return Answer(status);
      handle.datatype = TextOr(pDefault->pDatatype);
    }
    *phPrinter = AddHandle(std::move(handle));
    return TRUE;
  });
}

// ClosePrinter
BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!RemoveHandle(hPrinter)) return zk::Fail(ERROR_INVALID_HANDLE, FALSE);
    AbortDocument(hPrinter);
    return TRUE;
  });
}

// GetPrinterW
BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!pcbNeeded) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    PrinterRecord record;
    if (const DWORD status = LoadPrinterOfHandle(hPrinter, 0, record); status != ERROR_SUCCESS) return Answer(status);
    if (const DWORD status = PickDevModes(Level, std::span<PrinterRecord>(&record, 1)); status != ERROR_SUCCESS)
      return Answer(status);
    return Answer(PackPrinter(Level, record, pPrinter, cbBuf, pcbNeeded));
  });
}

// SetPrinterW
// Level 2 (with Command 0) replaces the printer's settings: driver, port, share name,
// comment, location, print processor, datatype, parameters, attributes, priorities,
// times, and the default device mode when one is given. The name cannot change here
// (ERROR_NOT_SUPPORTED). Level 0 runs a command: pause, resume, purge, set status.
// Levels 8 and 9 set the settings records.
BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    std::lock_guard lock(RecordsLock());
    PrinterRecord record;
    const ACCESS_MASK needed = Level == 9 ? 0 : PRINTER_ACCESS_ADMINISTER;
    if (const DWORD status = LoadPrinterOfHandle(hPrinter, needed, record); status != ERROR_SUCCESS)
      return Answer(status);
    if ((Level == 8 || Level == 9) && Command != 0) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (Level == 9) return Answer(SetUserDevMode(record, pPrinter));
    if (Level == 0) {
      if (const DWORD status = ApplyCommand(Command, pPrinter, record.status); status != ERROR_SUCCESS)
        return Answer(status);
    } else if (Level == 2) {
      if (Command != 0 || !pPrinter) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
      const auto& info = *reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
      if (info.pPrinterName && !zk::EqualNoCase(info.pPrinterName, record.name))
        return zk::Fail(ERROR_NOT_SUPPORTED, FALSE);
      if (const DWORD status = ReadSettings(info, record); status != ERROR_SUCCESS) return Answer(status);
    } else if (Level == 8) {
      if (!pPrinter) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
      if (const DWORD status = CopyDevMode(reinterpret_cast<const PRINTER_INFO_8W*>(pPrinter)->pDevMode, record.devMode);
          status != ERROR_SUCCESS)
        return Answer(status);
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
    if (const DWORD status = PickDevModes(Level, printers); status != ERROR_SUCCESS) return Answer(status);
    if (const DWORD status = PackPrinters(Level, printers, pPrinterEnum, cbBuf, pcbNeeded); status != ERROR_SUCCESS)
      return Answer(status);
    *pcReturned = static_cast<DWORD>(printers.size());
    return TRUE;
  });
}
