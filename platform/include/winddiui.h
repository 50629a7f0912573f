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

// DrvDeviceCapabilities: what the printer can do (the DC_* indexes of wingdi.h); -1
// (GDI_ERROR) for an index the driver does not answer.
typedef DWORD (WINAPI* PFN_DrvDeviceCapabilities)(HANDLE printer, PWSTR deviceName, WORD capability, PVOID output,
                                                  PDEVMODEW devmode);

// What DevQueryPrintEx receives: the job's settings record and room for a reason.
typedef struct _DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW* pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
} DEVQUERYPRINT_INFO, *PDEVQUERYPRINT_INFO;
static_assert(sizeof(DEVQUERYPRINT_INFO) == 40);
static_assert(offsetof(DEVQUERYPRINT_INFO, hPrinter) == 8 && offsetof(DEVQUERYPRINT_INFO, cchErrorStr) == 32);

typedef BOOL (WINAPI* PFN_DevQueryPrintEx)(PDEVQUERYPRINT_INFO info);

// DrvQueryJobAttributes: the job attributes the driver handles itself, by level.
typedef struct _ATTRIBUTE_INFO_1 {
  DWORD dwJobNumberOfPagesPerSide;
  DWORD dwDrvNumberOfPagesPerSide;
  DWORD dwNupBorderFlags;
  DWORD dwJobPageOrderFlags;
  DWORD dwDrvPageOrderFlags;
  DWORD dwJobNumberOfCopies;
  DWORD dwDrvNumberOfCopies;
} ATTRIBUTE_INFO_1, *PATTRIBUTE_INFO_1;

typedef struct _ATTRIBUTE_INFO_2 {
  DWORD dwJobNumberOfPagesPerSide;
  DWORD dwDrvNumberOfPagesPerSide;
  DWORD dwNupBorderFlags;
  DWORD dwJobPageOrderFlags;
  DWORD dwDrvPageOrderFlags;
  DWORD dwJobNumberOfCopies;
  DWORD dwDrvNumberOfCopies;
  DWORD dwColorOptimization;
} ATTRIBUTE_INFO_2, *PATTRIBUTE_INFO_2;

typedef struct _ATTRIBUTE_INFO_3 {
  DWORD dwJobNumberOfPagesPerSide;
  DWORD dwDrvNumberOfPagesPerSide;
  DWORD dwNupBorderFlags;
  DWORD dwJobPageOrderFlags;
  DWORD dwDrvPageOrderFlags;
  DWORD dwJobNumberOfCopies;
  DWORD dwDrvNumberOfCopies;
  DWORD dwColorOptimization;
  short dmPrintQuality;
  short dmYResolution;
} ATTRIBUTE_INFO_3, *PATTRIBUTE_INFO_3;
static_assert(sizeof(ATTRIBUTE_INFO_1) == 28 && sizeof(ATTRIBUTE_INFO_2) == 32 && sizeof(ATTRIBUTE_INFO_3) == 36);
static_assert(offsetof(ATTRIBUTE_INFO_3, dmPrintQuality) == 32);

typedef BOOL (WINAPI* PFN_DrvQueryJobAttributes)(HANDLE printer, PDEVMODEW devmode, DWORD level, LPBYTE info);
