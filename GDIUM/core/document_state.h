// The state of the document in progress: what has been started, collected and sent.
#pragma once

#include "windows.h"

// Counters of the document in progress.
struct DOCSTATE {
  DWORD pagesStarted;
  DWORD pagesSent;
  DWORD nupCollected;       // logical pages on the current N-up sheet
  DWORD longCollected;      // logical pages on the current super-long sheet
  DWORD logicalPages;       // for the job's comment lines
  BOOL oddPage;             // toggles with every logical page
  LPWSTR documentName;      // GlobalAlloc copy
  DWORD copies;
};
