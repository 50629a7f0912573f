// GetLastError / SetLastError: one value per thread.
#include "errhandlingapi.h"

namespace {
thread_local DWORD g_lastError = 0;
}

// GetLastError
DWORD WINAPI GetLastError(void) { return g_lastError; }

// SetLastError
void WINAPI SetLastError(DWORD dwErrCode) { g_lastError = dwErrCode; }
