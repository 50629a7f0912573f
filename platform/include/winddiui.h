// The printer interface library's entry points that the spooler calls.
#pragma once

#include "windef.h"
#include "wingdi.h"

// The property-sheet information of the common property-sheet UI (compstui.h).
typedef struct _PROPSHEETUI_INFO* PPROPSHEETUI_INFO;

#define PRINTER_EVENT_ADD_CONNECTION 1
#define PRINTER_EVENT_DELETE_CONNECTION 2
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4
#define PRINTER_EVENT_CACHE_REFRESH 5
#define PRINTER_EVENT_CACHE_DELETE 6
#define PRINTER_EVENT_ATTRIBUTES_CHANGED 7
#define PRINTER_EVENT_FLAG_NO_UI 0x00000001

typedef BOOL (WINAPI* PFN_DrvPrinterEvent)(LPWSTR printerName, INT event, DWORD flags, LPARAM param);

// DrvConvertDevMode conversions.
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04

typedef BOOL (WINAPI* PFN_DrvConvertDevMode)(LPWSTR printerName, PDEVMODEW devmodeIn, PDEVMODEW devmodeOut,
                                             PLONG size, DWORD mode);

// What DrvDocumentPropertySheets receives when it is asked without a property sheet.
typedef struct _DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  PDEVMODEW pdmIn;
  PDEVMODEW pdmOut;
  DWORD cbOut;
  DWORD fMode;
} DOCUMENTPROPERTYHEADER, *PDOCUMENTPROPERTYHEADER;
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 48);
static_assert(offsetof(DOCUMENTPROPERTYHEADER, pdmOut) == 32);

typedef LONG (WINAPI* PFN_DrvDocumentPropertySheets)(PPROPSHEETUI_INFO info, LPARAM param);
