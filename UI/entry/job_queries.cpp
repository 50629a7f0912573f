// The spooler's questions about a job: whether it may print (DevQueryPrintEx) and which
// job attributes the driver carries out itself (DrvQueryJobAttributes).
#include "windows.h"
#include "winddiui.h"

#include <cstring>

#include "devmode_layout.h"
#include "printer_info.h"
#include "record_convert.h"
#include "ui_settings.h"

namespace {

// The driver makes the copies itself, as many as the printer allows.
constexpr DWORD kDriverCopies = 999;

// The fields every level shares, as the job's merged record gives them.
template <typename Attributes>
void FillCommon(Attributes& attributes, const DRVDEVMODE& record) {
  attributes.dwJobNumberOfPagesPerSide = record.NupPages;
  attributes.dwDrvNumberOfPagesPerSide = record.NupPages;  // the driver places the pages itself
  attributes.dwNupBorderFlags = 0;
  attributes.dwJobPageOrderFlags = 0;
  attributes.dwDrvPageOrderFlags = 0;
  attributes.dwJobNumberOfCopies = static_cast<DWORD>(record.dm.dmCopies);
  attributes.dwDrvNumberOfCopies = kDriverCopies;
}

BOOL QueryJobAttributes(HANDLE printer, const DEVMODEW& devmode, DWORD level, LPBYTE info) {
  PRINTERINFO printerInfo;
  DRVDEVMODE record;
  if (!ReadPrinterInfo(printer, printerInfo) ||
      !BuildPrinterDefaults(record, printerInfo.printerName, printerInfo.driverName, nullptr) ||
      !MergeWithUserPapers(record, &devmode, RecordSize(devmode)))
    return FALSE;
  // The records are written whole: the caller's buffer may not be aligned for them.
  const auto fill = [&](auto attributes) {
    FillCommon(attributes, record);
    std::memcpy(info, &attributes, sizeof attributes);
  };
  switch (level) {
    case 1: fill(ATTRIBUTE_INFO_1{}); return TRUE;
    case 2: fill(ATTRIBUTE_INFO_2{}); return TRUE;  // colour optimisation off
    case 3: {
      ATTRIBUTE_INFO_3 attributes{};
      attributes.dmPrintQuality = record.dm.dmPrintQuality;
      attributes.dmYResolution = record.dm.dmYResolution;
      fill(attributes);
      return TRUE;
    }
    default: return FALSE;
  }
}

}  // namespace

// Every job may print: the settings record was validated when it was made.
ZK_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO) { return TRUE; }

ZK_EXPORT BOOL WINAPI DrvQueryJobAttributes(HANDLE printer, PDEVMODEW devmode, DWORD level, LPBYTE info) {
  try {
    if (!printer || !devmode || !info || level < 1 || level > 3) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    return QueryJobAttributes(printer, *devmode, level, info);
  } catch (...) {
    SetLastError(ERROR_OUTOFMEMORY);
    return FALSE;
  }
}
