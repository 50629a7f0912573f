// DrvPrinterEvent: the spooler tells the library that a printer was installed or changed.
//
// Initialising a printer makes the machine-wide folder, the settings file and the model
// data's caches exist. The installed options and the first printer data are taken over
// by the device-options code.
#include "windows.h"
#include "shlobj.h"
#include "winddiui.h"
#include "strsafe.h"

#include "data_files.h"
#include "model_data.h"
#include "printer_info.h"

namespace {

// A new settings file is UTF-16: the byte-order mark alone, so that every later write
// through the profile functions keeps the encoding.
void CreateSettingsFile() {
  WCHAR path[MAX_PATH];
  if (!GetSettingsFilePath(path)) return;
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;  // it exists already
  static const BYTE kByteOrderMark[] = {0xFF, 0xFE};
  DWORD written = 0;
  WriteFile(file, kByteOrderMark, sizeof kByteOrderMark, &written, nullptr);
  CloseHandle(file);
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);  // flush the platform's cache of it
}

void InitializePrinter(LPWSTR printerName) {
  PRINTERINFO printer;
  if (!ReadPrinterInfo(printerName, printer)) return;

  WCHAR folder[MAX_PATH];
  if (GetCacheFolder(kSettingsFamily, folder)) SHCreateDirectoryExW(nullptr, folder, nullptr);
  CreateSettingsFile();
  LoadModelData(printer.driverName, nullptr, TRUE);
}

}  // namespace

ZK_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, INT event, DWORD, LPARAM) {
  try {
    if (event == PRINTER_EVENT_INITIALIZE && printerName) InitializePrinter(printerName);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_INTERNAL_ERROR);
    return FALSE;
  }
}
