// Printer drivers: adding, deleting and describing them, and the driver directory.
//
// A driver's files are already in the driver directory when it is added (the installer
// puts them there), so the copy flags ask for nothing. The caller names every file by
// its bare name; the registry keeps the bare names and DRIVER_INFO reports full paths
// in the driver directory.
#include <cstring>
#include <mutex>

#include "base/case_fold.h"
#include "spool/answers.h"
#include "spool/driver_store.h"
#include "spool/printer_handles.h"
#include "spool/reply_buffer.h"
#include "winspool.h"

using namespace zk::spool;

namespace {

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

// "a\0b\0" to its strings; the list ends at the first empty one.
std::vector<std::u16string> ListOf(LPCWSTR list) {
  std::vector<std::u16string> items;
  for (LPCWSTR item = list; item && *item; item += items.back().size() + 1) items.emplace_back(item);
  return items;
}

// A caller's DRIVER_INFO_2W or DRIVER_INFO_3W as a record; its names are checked, its
// files not yet.
DWORD RecordFromDriverInfo(DWORD level, const BYTE* info, DriverRecord& record) {
  const auto& info2 = *reinterpret_cast<const DRIVER_INFO_2W*>(info);
  if (!IsOurEnvironment(info2.pEnvironment)) return ERROR_INVALID_ENVIRONMENT;
  if (!IsValidDriverName(info2.pName) || info2.cVersion != kDriverVersion) return ERROR_INVALID_PARAMETER;
  record.name = info2.pName;
  record.version = info2.cVersion;
  record.driverFile = Text(info2.pDriverPath);
  record.dataFile = Text(info2.pDataFile);
  record.configFile = Text(info2.pConfigFile);
  if (level == 3) {
    const auto& info3 = *reinterpret_cast<const DRIVER_INFO_3W*>(info);
    record.helpFile = Text(info3.pHelpFile);
    record.dependentFiles = ListOf(info3.pDependentFiles);
    record.monitor = Text(info3.pMonitorName);
    record.datatype = Text(info3.pDefaultDataType);
  }
  return HasValidFileNames(record) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

std::u16string PathOrEmpty(const std::u16string& file) { return file.empty() ? file : DriverFilePath(file); }

void FillInfo1(ReplyLayout& layout, const DriverRecord& driver, DRIVER_INFO_1W& info) {
  info.pName = layout.Text(driver.name);
}

// The members levels 2 and 3 share.
template <typename Info>
void FillCommon(ReplyLayout& layout, const DriverRecord& driver, Info& info) {
  info.cVersion = driver.version;
  info.pName = layout.Text(driver.name);
  info.pEnvironment = layout.Text(kEnvironment);
  info.pDriverPath = layout.Text(DriverFilePath(driver.driverFile));
  info.pDataFile = layout.Text(DriverFilePath(driver.dataFile));
  info.pConfigFile = layout.Text(DriverFilePath(driver.configFile));
}

void FillInfo2(ReplyLayout& layout, const DriverRecord& driver, DRIVER_INFO_2W& info) {
  FillCommon(layout, driver, info);
}

void FillInfo3(ReplyLayout& layout, const DriverRecord& driver, DRIVER_INFO_3W& info) {
  FillCommon(layout, driver, info);
  info.pHelpFile = layout.Text(PathOrEmpty(driver.helpFile));
  std::u16string dependentFiles;  // full paths, "a\0b\0" and the terminator Text adds
  for (const auto& file : driver.dependentFiles) dependentFiles += DriverFilePath(file) + u'\0';
  info.pDependentFiles = layout.Text(dependentFiles);
  info.pMonitorName = layout.Text(driver.monitor);
  info.pDefaultDataType = layout.Text(driver.datatype);
}

DWORD PackDriver(DWORD level, const DriverRecord& driver, LPBYTE buffer, DWORD size, LPDWORD needed) {
  const std::span<const DriverRecord> one(&driver, 1);
  switch (level) {
    case 1: return PackReply<DRIVER_INFO_1W>(one, FillInfo1, buffer, size, needed);
    case 2: return PackReply<DRIVER_INFO_2W>(one, FillInfo2, buffer, size, needed);
    case 3: return PackReply<DRIVER_INFO_3W>(one, FillInfo3, buffer, size, needed);
    default: return ERROR_INVALID_LEVEL;
  }
}

// Only the local machine serves drivers: no server name.
bool IsLocal(LPCWSTR server) { return !server || !*server; }

}  // namespace

// AddPrinterDriverExW
// Levels 2 and 3. Every file name bare (else ERROR_INVALID_PARAMETER) and every file in
// the driver directory (else ERROR_FILE_NOT_FOUND); an installed driver of the same name
// is replaced.
BOOL WINAPI AddPrinterDriverExW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo, DWORD) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!IsLocal(pName)) return zk::Fail(ERROR_INVALID_NAME, FALSE);
    if (Level != 2 && Level != 3) return zk::Fail(ERROR_INVALID_LEVEL, FALSE);
    if (!pDriverInfo) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    DriverRecord record;
    if (const DWORD status = RecordFromDriverInfo(Level, pDriverInfo, record); status != ERROR_SUCCESS)
      return Answer(status);
    if (const DWORD status = CheckFilesPresent(record); status != ERROR_SUCCESS) return Answer(status);
    std::lock_guard lock(RecordsLock());
    return Answer(StoreDriver(record));
  });
}

// AddPrinterDriverW
BOOL WINAPI AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo) {
  return AddPrinterDriverExW(pName, Level, pDriverInfo, APD_COPY_NEW_FILES);
}

// DeletePrinterDriverW
// The driver's files stay. A driver a printer uses answers ERROR_PRINTER_DRIVER_IN_USE.
BOOL WINAPI DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!IsLocal(pName)) return zk::Fail(ERROR_INVALID_NAME, FALSE);
    if (!IsOurEnvironment(pEnvironment)) return zk::Fail(ERROR_INVALID_ENVIRONMENT, FALSE);
    if (!pDriverName) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::lock_guard lock(RecordsLock());
    std::vector<PrinterRecord> printers;
    if (const DWORD status = LoadAllPrinters(printers); status != ERROR_SUCCESS) return Answer(status);
    for (const auto& printer : printers)
      if (zk::EqualNoCase(printer.driver, pDriverName)) return zk::Fail(ERROR_PRINTER_DRIVER_IN_USE, FALSE);
    return Answer(RemoveDriver(pDriverName));
  });
}

// GetPrinterDriverW
// Levels 1 to 3 of the printer's driver, with the buffer rule of reply_buffer.h. A
// printer whose driver is gone answers ERROR_UNKNOWN_PRINTER_DRIVER.
BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                              LPDWORD pcbNeeded) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!pcbNeeded) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    PrinterRecord printer;
    if (const DWORD status = LoadPrinterOfHandle(hPrinter, 0, printer); status != ERROR_SUCCESS)
      return Answer(status);
    if (!IsOurEnvironment(pEnvironment)) return zk::Fail(ERROR_INVALID_ENVIRONMENT, FALSE);
    if (Level < 1 || Level > 3) return zk::Fail(ERROR_INVALID_LEVEL, FALSE);
    DriverRecord driver;
    if (const DWORD status = LoadDriver(printer.driver, driver); status != ERROR_SUCCESS) return Answer(status);
    return Answer(PackDriver(Level, driver, pDriverInfo, cbBuf, pcbNeeded));
  });
}

// GetPrinterDriverDirectoryW
// Level 1: the directory as a string; cbBuf and *pcbNeeded count bytes with the
// terminator.
BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                       DWORD cbBuf, LPDWORD pcbNeeded) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!pcbNeeded) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!IsLocal(pName)) return zk::Fail(ERROR_INVALID_NAME, FALSE);
    if (!IsOurEnvironment(pEnvironment)) return zk::Fail(ERROR_INVALID_ENVIRONMENT, FALSE);
    if (Level != 1) return zk::Fail(ERROR_INVALID_LEVEL, FALSE);
    const std::u16string directory = DriverDirectory();
    const size_t size = (directory.size() + 1) * sizeof(WCHAR);
    *pcbNeeded = static_cast<DWORD>(size);
    if ((pDriverDirectory ? cbBuf : 0) < size) return zk::Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
    std::memcpy(pDriverDirectory, directory.c_str(), size);
    return TRUE;
  });
}
