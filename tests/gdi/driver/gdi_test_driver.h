// The GDI test driver's settings and its exports for tests. Each hook and each document
// event appends one line to its log, with the DDI objects it was given spelled out.
#pragma once

#include "winddi.h"

struct GdiTestDriverConfig {
  FLONG hooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_STRETCHBLTROP | HOOK_COPYBITS | HOOK_STROKEPATH | HOOK_FILLPATH |
                HOOK_STROKEANDFILLPATH;
  FLONG graphicsCaps = GCAPS_BEZIERS;
  int failEvent = 0;      // the document event answered with DOCUMENTEVENT_FAILURE
  short eventCopies = 0;  // CREATEDCPRE and RESETDCPRE answer a record with this many copies
};

// The page the driver reports, in pixels, and its physical page.
inline constexpr LONG kGdiTestPageWidth = 200;
inline constexpr LONG kGdiTestPageHeight = 100;
inline constexpr LONG kGdiTestPhysicalWidth = 220;
inline constexpr LONG kGdiTestPhysicalHeight = 130;
inline constexpr LONG kGdiTestOffset = 10;
// The private escape the driver answers with its input reversed.
inline constexpr ULONG kGdiTestReverseEscape = 4242;

// Exported with C linkage, found with GetProcAddress.
typedef void (*PFN_GdiTestDriverConfigure)(const GdiTestDriverConfig* config);
typedef const char* (*PFN_GdiTestDriverTakeLog)();
