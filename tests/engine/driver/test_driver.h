// The test rendering driver's settings and its exports for tests: it records every hook
// the engine calls as one line of its log.
#pragma once

#include "winddi.h"

struct TestDriverConfig {
  ULONG driverVersion = DDI_DRIVER_VERSION_NT5_01;
  FLONG hooks = 0;           // the drawing calls the surface hooks (and the table lists)
  LONG width = 64;           // page size in pixels
  LONG height = 48;
  ULONG bands = 0;           // 0: one page bitmap; n: a banding bitmap of height / n rows
  bool deviceSurface = false;   // a device surface instead of a page bitmap
  bool ditherOnRealize = false;  // GCAPS_DITHERONREALIZE
  bool omitCompletePdev = false; // a table without DrvCompletePDEV
  BOOL enableDriverResult = TRUE;
};

// Exported by the test driver (C linkage), found with GetProcAddress.
typedef void (*PFN_TestDriverConfigure)(const TestDriverConfig* config);
// The log since the last call, one hook per line; the call empties it.
typedef const char* (*PFN_TestDriverTakeLog)();
// The last page the driver sent: 24-bit top-down rows of width * 3 bytes.
typedef const BYTE* (*PFN_TestDriverPage)(ULONG* size);
