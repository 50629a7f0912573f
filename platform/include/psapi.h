// The process status functions: the modules loaded into the calling process and the
// address range of each one's image.
#pragma once

#include "windef.h"

typedef struct _MODULEINFO {
  LPVOID lpBaseOfDll;
  DWORD SizeOfImage;
  LPVOID EntryPoint;
} MODULEINFO, *LPMODULEINFO;
#ifdef __cplusplus
static_assert(sizeof(MODULEINFO) == 24 && offsetof(MODULEINFO, SizeOfImage) == 8);
static_assert(offsetof(MODULEINFO, EntryPoint) == 16);
#endif

WINBASEAPI BOOL WINAPI EnumProcessModules(HANDLE process, HMODULE* modules, DWORD cb, LPDWORD needed);
WINBASEAPI BOOL WINAPI GetModuleInformation(HANDLE process, HMODULE module, LPMODULEINFO info, DWORD cb);
