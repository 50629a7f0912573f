// Print spooler: printers, drivers, printer data and jobs.
#pragma once

#include "windef.h"
#include "wingdi.h"
#include "winerror.h"

// Printer access rights.
#define SERVER_ACCESS_ADMINISTER 0x00000001
#define SERVER_ACCESS_ENUMERATE 0x00000002
#define PRINTER_ACCESS_ADMINISTER 0x00000004
#define PRINTER_ACCESS_USE 0x00000008
#define JOB_ACCESS_ADMINISTER 0x00000010
#define JOB_ACCESS_READ 0x00000020
#define PRINTER_ACCESS_MANAGE_LIMITED 0x00000040
// Each combined right adds standard rights to PRINTER_ACCESS_USE; only PRINTER_ALL_ACCESS also
// carries PRINTER_ACCESS_ADMINISTER, which changing or deleting the printer through the handle
// requires.
#define PRINTER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE)
#define PRINTER_READ (STANDARD_RIGHTS_READ | PRINTER_ACCESS_USE)
#define PRINTER_WRITE (STANDARD_RIGHTS_WRITE | PRINTER_ACCESS_USE)
#define PRINTER_EXECUTE (STANDARD_RIGHTS_EXECUTE | PRINTER_ACCESS_USE)

// EnumPrintersW flags; PRINTER_INFO_1W.Flags.
#define PRINTER_ENUM_DEFAULT 0x00000001
#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004
// FAVORITE shares the 0x4 bit with CONNECTIONS, so Flags cannot tell which name set it.
#define PRINTER_ENUM_FAVORITE 0x00000004
#define PRINTER_ENUM_NAME 0x00000008
#define PRINTER_ENUM_REMOTE 0x00000010
#define PRINTER_ENUM_SHARED 0x00000020
#define PRINTER_ENUM_NETWORK 0x00000040
// EXPAND and CONTAINER mark a level-1 entry that can itself be enumerated for more printers.
#define PRINTER_ENUM_EXPAND 0x00004000
#define PRINTER_ENUM_CONTAINER 0x00008000
// The icon values each take one bit of the third byte, ICON1 0x00010000 to ICON8 0x00800000; Flags
// & PRINTER_ENUM_ICONMASK keeps only them, so 0x00048000 gives ICON3.
#define PRINTER_ENUM_ICONMASK 0x00ff0000
#define PRINTER_ENUM_ICON1 0x00010000
#define PRINTER_ENUM_ICON2 0x00020000
#define PRINTER_ENUM_ICON3 0x00040000
#define PRINTER_ENUM_ICON4 0x00080000
#define PRINTER_ENUM_ICON5 0x00100000
#define PRINTER_ENUM_ICON6 0x00200000
#define PRINTER_ENUM_ICON7 0x00400000
#define PRINTER_ENUM_ICON8 0x00800000

// PRINTER_INFO_2W.Attributes
#define PRINTER_ATTRIBUTE_QUEUED 0x00000001
// Attributes is a bit set: a local, shared, queued printer with bidirectional support reads
// 0x01|0x08|0x40|0x800 = 0x849.
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_SHARED 0x00000008
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010
#define PRINTER_ATTRIBUTE_HIDDEN 0x00000020
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040
#define PRINTER_ATTRIBUTE_ENABLE_DEVQ 0x00000080
#define PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS 0x00000100
#define PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST 0x00000200
#define PRINTER_ATTRIBUTE_WORK_OFFLINE 0x00000400
#define PRINTER_ATTRIBUTE_ENABLE_BIDI 0x00000800
#define PRINTER_ATTRIBUTE_RAW_ONLY 0x00001000
#define PRINTER_ATTRIBUTE_PUBLISHED 0x00002000

// PRINTER_INFO_2W.Status
#define PRINTER_STATUS_PAUSED 0x00000001
// Status is a bit set, 0 when the printer is idle and ready; conditions add up, so out of paper
// with an error reads 0x10|0x02 = 0x12.
#define PRINTER_STATUS_ERROR 0x00000002
#define PRINTER_STATUS_PENDING_DELETION 0x00000004
#define PRINTER_STATUS_PAPER_JAM 0x00000008
#define PRINTER_STATUS_PAPER_OUT 0x00000010
#define PRINTER_STATUS_MANUAL_FEED 0x00000020
#define PRINTER_STATUS_PAPER_PROBLEM 0x00000040
#define PRINTER_STATUS_OFFLINE 0x00000080
#define PRINTER_STATUS_BUSY 0x00000200
#define PRINTER_STATUS_PRINTING 0x00000400
#define PRINTER_STATUS_NOT_AVAILABLE 0x00001000
#define PRINTER_STATUS_WAITING 0x00002000
#define PRINTER_STATUS_PROCESSING 0x00004000
#define PRINTER_STATUS_INITIALIZING 0x00008000
#define PRINTER_STATUS_TONER_LOW 0x00020000
#define PRINTER_STATUS_NO_TONER 0x00040000
#define PRINTER_STATUS_DOOR_OPEN 0x00400000

// SetPrinterW level 0 commands.
#define PRINTER_CONTROL_PAUSE 1
// SetPrinterW takes one of these as Command with Level 0; PAUSE stops the queue, RESUME restarts
// it and PURGE deletes its jobs.
#define PRINTER_CONTROL_RESUME 2
#define PRINTER_CONTROL_PURGE 3
#define PRINTER_CONTROL_SET_STATUS 4

// AddPrinterDriverExW file-copy flags.
#define APD_STRICT_UPGRADE 0x00000001
// STRICT_UPGRADE installs only if each file in place is older than the new one, STRICT_DOWNGRADE
// only if newer; COPY_ALL_FILES copies whatever the versions, COPY_NEW_FILES only newer files.
#define APD_STRICT_DOWNGRADE 0x00000002
#define APD_COPY_ALL_FILES 0x00000004
#define APD_COPY_NEW_FILES 0x00000008
#define APD_COPY_FROM_DIRECTORY 0x00000010

// Priorities of PRINTER_INFO_2W.
#define NO_PRIORITY 0
// Priority runs from MIN_PRIORITY to MAX_PRIORITY, higher printing first; DEF_PRIORITY equals
// MIN_PRIORITY, so a job left at the default has the lowest rank, and NO_PRIORITY 0 lies below the
// range.
#define MAX_PRIORITY 99
#define MIN_PRIORITY 1
#define DEF_PRIORITY 1

// An entry of EnumPrintersW at level 1: Flags holds PRINTER_ENUM_ bits, and the strings point into
// the caller's buffer, packed after the array of entries.
typedef struct _PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
} PRINTER_INFO_1W, *PPRINTER_INFO_1W, *LPPRINTER_INFO_1W;

// The full record of a printer at level 2 of GetPrinterW, SetPrinterW, AddPrinterW and
// EnumPrintersW; when returned, its strings and pDevMode live in the same buffer as the record.
typedef struct _PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  LPDEVMODEW pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  // StartTime and UntilTime are minutes after midnight UTC bounding when jobs may print; equal
  // values mean the printer is always available.
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  // The number of jobs queued at the printer.
  DWORD cJobs;
  DWORD AveragePPM;
} PRINTER_INFO_2W, *PPRINTER_INFO_2W, *LPPRINTER_INFO_2W;

// Names and Attributes only; pServerName is null for a printer on this machine.
typedef struct _PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
} PRINTER_INFO_4W, *PPRINTER_INFO_4W, *LPPRINTER_INFO_4W;

// SetJobW commands.
#define JOB_CONTROL_PAUSE 1
// SetJobW with Level 0 and pJob null only carries out one of these Commands; with Level 1 or 2 a
// Command of 0 only writes the job's fields.
#define JOB_CONTROL_RESUME 2
#define JOB_CONTROL_CANCEL 3
#define JOB_CONTROL_RESTART 4
#define JOB_CONTROL_DELETE 5
#define JOB_CONTROL_SENT_TO_PRINTER 6
#define JOB_CONTROL_LAST_PAGE_EJECTED 7

// JOB_INFO_1W.Status and JOB_INFO_2W.Status
#define JOB_STATUS_PAUSED 0x00000001
// Status bits combine: a job printing while the printer is out of paper reads 0x10|0x40 = 0x50.
#define JOB_STATUS_ERROR 0x00000002
#define JOB_STATUS_DELETING 0x00000004
#define JOB_STATUS_SPOOLING 0x00000008
#define JOB_STATUS_PRINTING 0x00000010
#define JOB_STATUS_OFFLINE 0x00000020
#define JOB_STATUS_PAPEROUT 0x00000040
#define JOB_STATUS_PRINTED 0x00000080
#define JOB_STATUS_DELETED 0x00000100
#define JOB_STATUS_BLOCKED_DEVQ 0x00000200
#define JOB_STATUS_USER_INTERVENTION 0x00000400
#define JOB_STATUS_RESTART 0x00000800
#define JOB_STATUS_COMPLETE 0x00001000

// JOB_INFO_1W.Position in SetJobW: keep the job where it is.
#define JOB_POSITION_UNSPECIFIED 0

// Errors of printing and of ports. They belong with the others in winerror.h; an
// identical definition there later does no harm.
#define ERROR_PRINT_CANCELLED 63L
#define ERROR_NETNAME_DELETED 64L
#define ERROR_BAD_NET_NAME 67L
#define ERROR_SEM_TIMEOUT 121L
#define ERROR_CONNECTION_REFUSED 1225L
#define ERROR_NETWORK_UNREACHABLE 1231L
#define ERROR_HOST_UNREACHABLE 1232L
// A pDatatype the print processor does not accept.
#define ERROR_INVALID_DATATYPE 1804L
#define ERROR_INVALID_PRINTER_STATE 1906L
// Page or write calls on a handle that has no document started by StartDocPrinterW.
#define ERROR_SPL_NO_STARTDOC 3003L

// Given to OpenPrinterW: DesiredAccess chooses the handle's rights from the PRINTER_ and
// SERVER_ACCESS values, while a null pDatatype or pDevMode leaves the printer's own defaults in
// force.
typedef struct _PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  LPDEVMODEW pDevMode;
  ACCESS_MASK DesiredAccess;
} PRINTER_DEFAULTSW, *PPRINTER_DEFAULTSW, *LPPRINTER_DEFAULTSW;

typedef struct _DRIVER_INFO_1W {
  LPWSTR pName;
} DRIVER_INFO_1W, *PDRIVER_INFO_1W, *LPDRIVER_INFO_1W;

typedef struct _DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  // The platform the driver is built for, such as Windows x64; null means the caller's own.
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
} DRIVER_INFO_2W, *PDRIVER_INFO_2W, *LPDRIVER_INFO_2W;

// Begins with DRIVER_INFO_2W's six fields at the same offsets, as the checks below confirm, so a
// level-3 block can be read as level 2.
typedef struct _DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  // File names, each ending in a null, the list ended by an empty one.
  LPWSTR pDependentFiles;
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
} DRIVER_INFO_3W, *PDRIVER_INFO_3W, *LPDRIVER_INFO_3W;

// PRINTER_INFO_8W: the printer's global default device mode; PRINTER_INFO_9W: the
// user's own default device mode for the printer.
typedef struct _PRINTER_INFO_8W {
  LPDEVMODEW pDevMode;
} PRINTER_INFO_8W, *PPRINTER_INFO_8W, *LPPRINTER_INFO_8W;

typedef struct _PRINTER_INFO_9W {
  LPDEVMODEW pDevMode;
} PRINTER_INFO_9W, *PPRINTER_INFO_9W, *LPPRINTER_INFO_9W;

// The level-1 block of StartDocPrinterW: a null pDatatype takes the printer's default type, and
// RAW passes the bytes to the port unchanged.
typedef struct _DOC_INFO_1W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;
  LPWSTR pDatatype;
} DOC_INFO_1W, *PDOC_INFO_1W, *LPDOC_INFO_1W;

// Position counts from 1 at the head of the queue; Submitted holds UTC time; TotalPages may stay 0
// while the job is still spooling.
typedef struct _JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
} JOB_INFO_1W, *PJOB_INFO_1W, *LPJOB_INFO_1W;

// Size holds the bytes spooled so far; pDevMode and the strings, when returned, point into the
// caller's buffer.
typedef struct _JOB_INFO_2W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pNotifyName;
  LPWSTR pDatatype;
  LPWSTR pPrintProcessor;
  LPWSTR pParameters;
  LPWSTR pDriverName;
  LPDEVMODEW pDevMode;
  LPWSTR pStatus;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD TotalPages;
  DWORD Size;
  SYSTEMTIME Submitted;
  DWORD Time;
  DWORD PagesPrinted;
} JOB_INFO_2W, *PJOB_INFO_2W, *LPJOB_INFO_2W;

// The driver is a Unicode build.
typedef PRINTER_INFO_1W PRINTER_INFO_1;
typedef PRINTER_INFO_2W PRINTER_INFO_2;
typedef PRINTER_INFO_4W PRINTER_INFO_4;
typedef PRINTER_INFO_8W PRINTER_INFO_8;
typedef PRINTER_INFO_9W PRINTER_INFO_9;
typedef DOC_INFO_1W DOC_INFO_1;
typedef JOB_INFO_1W JOB_INFO_1;
typedef JOB_INFO_2W JOB_INFO_2;
typedef PRINTER_DEFAULTSW PRINTER_DEFAULTS;
typedef DRIVER_INFO_1W DRIVER_INFO_1;
typedef DRIVER_INFO_2W DRIVER_INFO_2;
typedef DRIVER_INFO_3W DRIVER_INFO_3;
typedef PPRINTER_INFO_2W PPRINTER_INFO_2;
typedef PDRIVER_INFO_2W PDRIVER_INFO_2;
typedef PDRIVER_INFO_3W PDRIVER_INFO_3;
typedef PPRINTER_DEFAULTSW PPRINTER_DEFAULTS;
typedef LPPRINTER_DEFAULTSW LPPRINTER_DEFAULTS;

#ifdef __cplusplus
// These checks hold for a 64-bit build: each pointer is 8 bytes and 8-aligned, so the DWORD Flags
// at 0 is followed by 4 bytes of padding and pDescription lands at 8.
static_assert(sizeof(PRINTER_INFO_1W) == 32);
static_assert(offsetof(PRINTER_INFO_1W, Flags) == 0 && offsetof(PRINTER_INFO_1W, pDescription) == 8);
static_assert(offsetof(PRINTER_INFO_1W, pName) == 16 && offsetof(PRINTER_INFO_1W, pComment) == 24);

// Thirteen pointers fill 0 to 104 and eight DWORDs 104 to 136, a multiple of 8, so no padding
// trails the record.
static_assert(sizeof(PRINTER_INFO_2W) == 136);
static_assert(offsetof(PRINTER_INFO_2W, pServerName) == 0);
static_assert(offsetof(PRINTER_INFO_2W, pPrinterName) == 8);
static_assert(offsetof(PRINTER_INFO_2W, pShareName) == 16);
static_assert(offsetof(PRINTER_INFO_2W, pPortName) == 24);
static_assert(offsetof(PRINTER_INFO_2W, pDriverName) == 32);
static_assert(offsetof(PRINTER_INFO_2W, pComment) == 40);
static_assert(offsetof(PRINTER_INFO_2W, pLocation) == 48);
static_assert(offsetof(PRINTER_INFO_2W, pDevMode) == 56);
static_assert(offsetof(PRINTER_INFO_2W, pSepFile) == 64);
static_assert(offsetof(PRINTER_INFO_2W, pPrintProcessor) == 72);
static_assert(offsetof(PRINTER_INFO_2W, pDatatype) == 80);
static_assert(offsetof(PRINTER_INFO_2W, pParameters) == 88);
static_assert(offsetof(PRINTER_INFO_2W, pSecurityDescriptor) == 96);
static_assert(offsetof(PRINTER_INFO_2W, Attributes) == 104);
static_assert(offsetof(PRINTER_INFO_2W, Priority) == 108);
static_assert(offsetof(PRINTER_INFO_2W, DefaultPriority) == 112);
static_assert(offsetof(PRINTER_INFO_2W, StartTime) == 116);
static_assert(offsetof(PRINTER_INFO_2W, UntilTime) == 120);
static_assert(offsetof(PRINTER_INFO_2W, Status) == 124);
static_assert(offsetof(PRINTER_INFO_2W, cJobs) == 128);
static_assert(offsetof(PRINTER_INFO_2W, AveragePPM) == 132);

// Two pointers make 16 bytes and Attributes ends at 20; the size rounds up to 24 for pointer
// alignment.
static_assert(sizeof(PRINTER_INFO_4W) == 24);
static_assert(offsetof(PRINTER_INFO_4W, pPrinterName) == 0 && offsetof(PRINTER_INFO_4W, pServerName) == 8);
static_assert(offsetof(PRINTER_INFO_4W, Attributes) == 16);

static_assert(sizeof(PRINTER_INFO_8W) == 8 && offsetof(PRINTER_INFO_8W, pDevMode) == 0);
static_assert(sizeof(PRINTER_INFO_9W) == 8 && offsetof(PRINTER_INFO_9W, pDevMode) == 0);

static_assert(sizeof(DOC_INFO_1W) == 24);
static_assert(offsetof(DOC_INFO_1W, pDocName) == 0 && offsetof(DOC_INFO_1W, pOutputFile) == 8);
static_assert(offsetof(DOC_INFO_1W, pDatatype) == 16);

// JobId is padded to 8, six pointers end at 56, five DWORDs end at 76, the 16-byte SYSTEMTIME ends
// at 92, and alignment rounds the size to 96.
static_assert(sizeof(JOB_INFO_1W) == 96);
static_assert(offsetof(JOB_INFO_1W, JobId) == 0 && offsetof(JOB_INFO_1W, pPrinterName) == 8);
static_assert(offsetof(JOB_INFO_1W, pMachineName) == 16 && offsetof(JOB_INFO_1W, pUserName) == 24);
static_assert(offsetof(JOB_INFO_1W, pDocument) == 32 && offsetof(JOB_INFO_1W, pDatatype) == 40);
static_assert(offsetof(JOB_INFO_1W, pStatus) == 48 && offsetof(JOB_INFO_1W, Status) == 56);
static_assert(offsetof(JOB_INFO_1W, Priority) == 60 && offsetof(JOB_INFO_1W, Position) == 64);
static_assert(offsetof(JOB_INFO_1W, TotalPages) == 68 && offsetof(JOB_INFO_1W, PagesPrinted) == 72);
static_assert(offsetof(JOB_INFO_1W, Submitted) == 76);

// Twelve pointers after the padded JobId end at 104, seven DWORDs fill 104 to 132, Submitted fills
// 132 to 148, Time and PagesPrinted end at 156, rounded to 160.
static_assert(sizeof(JOB_INFO_2W) == 160);
static_assert(offsetof(JOB_INFO_2W, JobId) == 0 && offsetof(JOB_INFO_2W, pPrinterName) == 8);
static_assert(offsetof(JOB_INFO_2W, pMachineName) == 16 && offsetof(JOB_INFO_2W, pUserName) == 24);
static_assert(offsetof(JOB_INFO_2W, pDocument) == 32 && offsetof(JOB_INFO_2W, pNotifyName) == 40);
static_assert(offsetof(JOB_INFO_2W, pDatatype) == 48 && offsetof(JOB_INFO_2W, pPrintProcessor) == 56);
static_assert(offsetof(JOB_INFO_2W, pParameters) == 64 && offsetof(JOB_INFO_2W, pDriverName) == 72);
static_assert(offsetof(JOB_INFO_2W, pDevMode) == 80 && offsetof(JOB_INFO_2W, pStatus) == 88);
static_assert(offsetof(JOB_INFO_2W, pSecurityDescriptor) == 96 && offsetof(JOB_INFO_2W, Status) == 104);
static_assert(offsetof(JOB_INFO_2W, Priority) == 108 && offsetof(JOB_INFO_2W, Position) == 112);
static_assert(offsetof(JOB_INFO_2W, StartTime) == 116 && offsetof(JOB_INFO_2W, UntilTime) == 120);
static_assert(offsetof(JOB_INFO_2W, TotalPages) == 124 && offsetof(JOB_INFO_2W, Size) == 128);
static_assert(offsetof(JOB_INFO_2W, Submitted) == 132 && offsetof(JOB_INFO_2W, Time) == 148);
static_assert(offsetof(JOB_INFO_2W, PagesPrinted) == 152);

// Two pointers, then the 4-byte ACCESS_MASK at 16, padded to 24.
static_assert(sizeof(PRINTER_DEFAULTSW) == 24);
static_assert(offsetof(PRINTER_DEFAULTSW, pDatatype) == 0 && offsetof(PRINTER_DEFAULTSW, pDevMode) == 8);
static_assert(offsetof(PRINTER_DEFAULTSW, DesiredAccess) == 16);

static_assert(sizeof(DRIVER_INFO_1W) == 8 && offsetof(DRIVER_INFO_1W, pName) == 0);

// cVersion is padded to 8 and five pointers end at 48; level 3 adds four more to reach 80.
static_assert(sizeof(DRIVER_INFO_2W) == 48);
static_assert(offsetof(DRIVER_INFO_2W, cVersion) == 0 && offsetof(DRIVER_INFO_2W, pName) == 8);
static_assert(offsetof(DRIVER_INFO_2W, pEnvironment) == 16 && offsetof(DRIVER_INFO_2W, pDriverPath) == 24);
static_assert(offsetof(DRIVER_INFO_2W, pDataFile) == 32 && offsetof(DRIVER_INFO_2W, pConfigFile) == 40);

static_assert(sizeof(DRIVER_INFO_3W) == 80);
static_assert(offsetof(DRIVER_INFO_3W, cVersion) == 0 && offsetof(DRIVER_INFO_3W, pName) == 8);
static_assert(offsetof(DRIVER_INFO_3W, pEnvironment) == 16 && offsetof(DRIVER_INFO_3W, pDriverPath) == 24);
static_assert(offsetof(DRIVER_INFO_3W, pDataFile) == 32 && offsetof(DRIVER_INFO_3W, pConfigFile) == 40);
static_assert(offsetof(DRIVER_INFO_3W, pHelpFile) == 48 && offsetof(DRIVER_INFO_3W, pDependentFiles) == 56);
static_assert(offsetof(DRIVER_INFO_3W, pMonitorName) == 64);
static_assert(offsetof(DRIVER_INFO_3W, pDefaultDataType) == 72);
#endif

// Drivers.
WINBASEAPI BOOL WINAPI AddPrinterDriverExW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo, DWORD dwFileCopyFlags);
// pName null means the local machine; AddPrinterDriverW works as the Ex form with
// APD_COPY_NEW_FILES.
WINBASEAPI BOOL WINAPI AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo);
WINBASEAPI BOOL WINAPI DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName);
// Each call here with cbBuf and pcbNeeded follows one pattern: too small a buffer fails with
// ERROR_INSUFFICIENT_BUFFER and writes the bytes needed, so a caller asks with cbBuf 0, allocates
// pcbNeeded bytes and calls again.
WINBASEAPI BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                         DWORD cbBuf, LPDWORD pcbNeeded);
WINBASEAPI BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                                  LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded);

// Printers.
WINBASEAPI HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter);
// The printer is marked PRINTER_STATUS_PENDING_DELETION and goes once its jobs finish and its
// handles close; the handle still needs ClosePrinter.
WINBASEAPI BOOL WINAPI DeletePrinter(HANDLE hPrinter);
// AddPrinterW and OpenPrinterW each answer a handle that stays open until ClosePrinter;
// AddPrinterW answers null on failure, and the handle's rights come from DesiredAccess.
WINBASEAPI BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault);
WINBASEAPI BOOL WINAPI ClosePrinter(HANDLE hPrinter);
WINBASEAPI BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
WINBASEAPI BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);
// pcReturned counts the entries written, while pcbNeeded counts them together with the strings
// packed after them.
WINBASEAPI BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                                     LPDWORD pcbNeeded, LPDWORD pcReturned);
// pcchBuffer counts characters, the terminating null included; too small a buffer fails and writes
// the count needed.
WINBASEAPI BOOL WINAPI GetDefaultPrinterW(LPWSTR pszBuffer, LPDWORD pcchBuffer);
WINBASEAPI BOOL WINAPI SetDefaultPrinterW(LPCWSTR pszPrinter);

// Printer data: these answer an error code rather than setting the last error.
WINBASEAPI DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData,
                                        DWORD nSize, LPDWORD pcbNeeded);
WINBASEAPI DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData,
                                        DWORD cbData);
// The Ex forms name a key under the printer's data; the plain forms use its top key.
WINBASEAPI DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                                          LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded);
WINBASEAPI DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type,
                                          LPBYTE pData, DWORD cbData);

// Jobs. A document started on a handle is a job of the printer until it ends; its bytes
// go to the printer's port, or to DOC_INFO_1W.pOutputFile when one is named.
WINBASEAPI DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
// StartDocPrinterW answers the new job's id, 0 on failure; pages then run from StartPagePrinter to
// EndPagePrinter, and the job closes with EndDocPrinter or is dropped with AbortPrinter.
WINBASEAPI BOOL WINAPI StartPagePrinter(HANDLE hPrinter);
WINBASEAPI BOOL WINAPI EndPagePrinter(HANDLE hPrinter);
// pcWritten can fall short of cbBuf, so a caller writes the rest in another call.
WINBASEAPI BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
WINBASEAPI BOOL WINAPI EndDocPrinter(HANDLE hPrinter);
WINBASEAPI BOOL WINAPI AbortPrinter(HANDLE hPrinter);
WINBASEAPI BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                               LPDWORD pcbNeeded);
WINBASEAPI BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command);
// FirstJob is a zero-based place in the queue and NoJobs the most entries to return: FirstJob 0
// with NoJobs 10 lists at most the first ten jobs.
WINBASEAPI BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob,
                                 DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);

// The settings record of a printer, from its driver (without a window: a prompt is not
// offered). Mode 0 answers the size of the record.
WINBASEAPI LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                           PDEVMODEW pDevModeInput, DWORD fMode);
