// The shell: opening documents and addresses.
#pragma once

#include "windef.h"

// ShellExecuteW answers a value above 32 on success, or an error code of 32 or below.
#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

WINBASEAPI HINSTANCE WINAPI ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                          LPCWSTR directory, INT show);
#define ShellExecute ShellExecuteW
