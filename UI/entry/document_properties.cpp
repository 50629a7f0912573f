// DrvDocumentPropertySheets: asked without a property sheet, the library is the
// document-properties service that gives applications their settings record.
#include "windows.h"
#include "winddiui.h"

#include <cstring>

#include "printer_info.h"
#include "record_convert.h"
#include "ui_fault_guard.h"
#include "ui_settings.h"

namespace {

constexpr LONG kFailed = -1;
constexpr LONG kDone = 1;  // IDOK

const void* StoredRecord(const PRINTERINFO& printer) {
  return printer.storedRecord.empty() ? nullptr : printer.storedRecord.data();
}

// The record an application gets: the printer's defaults, its stored record when it was
// made with the same model data, and the application's own record on top.
LONG DocumentProperties(const DOCUMENTPROPERTYHEADER& header) {
  PRINTERINFO printer;
  if (!ReadPrinterInfo(header.hPrinter, printer)) return kFailed;
  DRVDEVMODE working;
  LPCWSTR printerName = header.pszPrinterName ? header.pszPrinterName : printer.printerName;
  DATAVERSION stamps{};
  if (!BuildPrinterDefaults(working, printerName, printer.driverName, &stamps)) return kFailed;
  if (header.fMode == 0 || !header.pdmOut) return kDevmodeBytes;

  if (IsCurrentRecord(working, StoredRecord(printer), printer.storedRecord.size()))
    MergeWithUserPapers(working, StoredRecord(printer), printer.storedRecord.size());
  const DEVMODEW* in = (header.fMode & DM_IN_BUFFER) ? header.pdmIn : nullptr;
  if (in && !MergeWithUserPapers(working, in, RecordSize(*in))) return kFailed;

  if (!(header.fMode & (DM_OUT_DEFAULT | DM_OUT_BUFFER))) return kDone;
  DEVMODEW& out = *header.pdmOut;
  if (in && IsCurrentRecord(working, &out, header.cbOut)) {
    std::memcpy(&out, &working, sizeof working);
    return kDone;
  }
  // The output takes the shape of the application's record, or ours.
  const DEVMODEW& shape = in ? *in : working.dm;
  if (header.cbOut < RecordSize(shape)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return kFailed;
  }
  out.dmSize = shape.dmSize;
  out.dmDriverExtra = shape.dmDriverExtra;
  out.dmSpecVersion = shape.dmSpecVersion;
  out.dmDriverVersion = kDevmodeDriverVersion;
  ConvertRecord(working.dm, out);
  return kDone;
}

}  // namespace

ZK_EXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM param) {
  return UiGuarded(kFaultDocumentPropertySheets, &DrvDocumentPropertySheets, kFailed, [&]() -> LONG {
    if (!info) {
      const auto* header = reinterpret_cast<const DOCUMENTPROPERTYHEADER*>(param);
      if (!header || header->cbSize < sizeof(DOCUMENTPROPERTYHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kFailed;
      }
      return DocumentProperties(*header);
    }
    // The property sheet itself comes with the pages.
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return kFailed;
  });
}
