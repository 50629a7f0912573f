// The printer interface library's entry points that the spooler calls.
#pragma once

#include "windef.h"

#define PRINTER_EVENT_ADD_CONNECTION 1
#define PRINTER_EVENT_DELETE_CONNECTION 2
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4
#define PRINTER_EVENT_CACHE_REFRESH 5
#define PRINTER_EVENT_CACHE_DELETE 6
#define PRINTER_EVENT_ATTRIBUTES_CHANGED 7
#define PRINTER_EVENT_FLAG_NO_UI 0x00000001

typedef BOOL (WINAPI* PFN_DrvPrinterEvent)(LPWSTR printerName, INT event, DWORD flags, LPARAM param);
