// Known folders.
#pragma once

#include "windef.h"

#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_PERSONAL 0x0005
// Folder ids are small plain values, and this high bit is OR-ed onto one of them. For example,
// CSIDL_APPDATA | CSIDL_FLAG_CREATE is 0x801a.
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0

WINBASEAPI HRESULT WINAPI SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags,
                                           LPWSTR path);
WINBASEAPI int WINAPI SHCreateDirectoryExW(HWND owner, LPCWSTR path, const SECURITY_ATTRIBUTES* security);
