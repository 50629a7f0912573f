// DrvConvertDevMode: the spooler converts settings records between shapes and asks for
// the driver's default record.
#include "windows.h"
#include "winddiui.h"

#include <cstring>

#include "printer_info.h"
#include "record_convert.h"
#include "ui_settings.h"

namespace {

// The shape CDM_CONVERT351 asks for: a 188-byte public part with specification version 0x320, as
// in the conversion table's first row.
constexpr WORD kOldSpecVersion = 0x320;
constexpr WORD kOldPublicBytes = 188;
constexpr WORD kOldDriverVersion = 0x350;
// A record shorter than this ends before its DataVersion stamps, so DifferentGeneration has
// nothing to compare.
constexpr size_t kStampsEnd = offsetof(DRVDEVMODE, DataVersion) + sizeof(DATAVERSION);

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Records of different sizes or model data cannot be converted field by field: only the
// device name goes across. Stamps are compared only where both records hold them.
bool DifferentGeneration(const DEVMODEW& in, const DEVMODEW& out) {
  if (RecordSize(in) != RecordSize(out)) return true;
  // Equal sizes too short to hold stamps count as the same generation and are converted field by
  // field.
  if (RecordSize(in) < kStampsEnd) return false;
  const BYTE* a = reinterpret_cast<const BYTE*>(&in) + offsetof(DRVDEVMODE, DataVersion);
  const BYTE* b = reinterpret_cast<const BYTE*>(&out) + offsetof(DRVDEVMODE, DataVersion);
  return std::memcmp(a, b, sizeof(DATAVERSION::stamps)) != 0;
}

BOOL Convert(const DEVMODEW* in, DEVMODEW* out, PLONG size) {
  if (!in || !out || !IsConvertibleInput(*in)) return Fail(ERROR_INVALID_PARAMETER);
  // ConvertRecord keeps the output's dmSize and dmDriverExtra, so the output's own header decides
  // how many bytes it needs.
  const LONG needed = static_cast<LONG>(RecordSize(*out));
  if (*size < needed) {
    *size = needed;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  ConvertRecord(*in, *out);
  *size = needed;
  return TRUE;
}

BOOL ConvertToOldShape(const DEVMODEW* in, DEVMODEW* out, PLONG size) {
  constexpr LONG kNeeded = kOldPublicBytes + kDevmodePrivateBytes;
  if (!in || !out) return Fail(ERROR_INVALID_PARAMETER);
  if (*size < kNeeded) {
    *size = kNeeded;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  // The header is written before Convert so that RecordSize(*out) gives 188 plus the private
  // bytes, the same value checked above.
  out->dmSpecVersion = kOldSpecVersion;
  out->dmSize = kOldPublicBytes;
  out->dmDriverVersion = kOldDriverVersion;
  out->dmDriverExtra = kDevmodePrivateBytes;
  return Convert(in, out, size);
}

BOOL DriverDefault(LPWSTR printerName, DEVMODEW* out, PLONG size) {
  constexpr LONG kNeeded = kDevmodeBytes;
  // A null output also takes this path, so the caller learns the size it must pass.
  if (*size < kNeeded || !out) {
    *size = kNeeded;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  PRINTERINFO printer;
  if (!printerName || !ReadPrinterInfo(printerName, printer)) return Fail(ERROR_INVALID_PRINTER_NAME);
  DRVDEVMODE record;
  // Builds the defaults from the printer's driver name; no stamps are asked for.
  if (!BuildPrinterDefaults(record, printerName, printer.driverName, nullptr)) return Fail(ERROR_FILE_NOT_FOUND);
  std::memcpy(out, &record, sizeof record);
  *size = kNeeded;
  return TRUE;
}

}  // namespace

ZK_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, PDEVMODEW in, PDEVMODEW out, PLONG size, DWORD mode) {
  try {
    // Checked before the size pointer: a different-generation record gets only its device name
    // copied, and *size is left untouched, even when null.
    if (mode == CDM_CONVERT && in && out && DifferentGeneration(*in, *out)) {
      std::memcpy(out->dmDeviceName, in->dmDeviceName, sizeof out->dmDeviceName);
      return TRUE;
    }
    if (!size) return Fail(ERROR_INVALID_PARAMETER);
    switch (mode) {
      case CDM_CONVERT: return Convert(in, out, size);
      case CDM_CONVERT351: return ConvertToOldShape(in, out, size);
      case CDM_DRIVER_DEFAULT: return DriverDefault(printerName, out, size);
      default: return Fail(ERROR_INVALID_PARAMETER);
    }
  } catch (...) {
    // Any exception is reported as out of memory.
    return Fail(ERROR_OUTOFMEMORY);
  }
}
