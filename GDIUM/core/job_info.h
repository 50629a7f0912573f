// What the user-interface library hands the rendering library through private escapes:
// names, addresses, version texts, security-pattern data, overlay and font-substitution
// tables. Every block is owned by the PDEV and moves to a new PDEV at a reset that
// continues the document.
#pragma once

#include "windows.h"

// One payload: a GlobalAlloc block and its length (without the added terminator).
struct JOBBLOCK {
  BYTE* data;
  DWORD length;
};

struct JOBINFO {
  DWORD jobId;  // from DrvStartDoc; answered by escape 11023
};
