// Profile (INI) functions, the event log, user identity.
#pragma once

#include "windef.h"

WINBASEAPI DWORD WINAPI GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue,
                                                 LPWSTR returned, DWORD size, LPCWSTR fileName);
WINBASEAPI UINT WINAPI GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue,
                                             LPCWSTR fileName);
WINBASEAPI DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR section, LPWSTR returned, DWORD size,
                                                  LPCWSTR fileName);
WINBASEAPI DWORD WINAPI GetPrivateProfileSectionNamesW(LPWSTR returned, DWORD size, LPCWSTR fileName);
WINBASEAPI BOOL WINAPI WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value,
                                                  LPCWSTR fileName);
WINBASEAPI BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR keysAndValues,
                                                   LPCWSTR fileName);
WINBASEAPI DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                                 LPSTR returned, DWORD size, LPCSTR fileName);
WINBASEAPI UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
WINBASEAPI BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value,
                                                  LPCSTR fileName);

// Event log
#define EVENTLOG_SUCCESS 0x0000
#define EVENTLOG_ERROR_TYPE 0x0001
#define EVENTLOG_WARNING_TYPE 0x0002
#define EVENTLOG_INFORMATION_TYPE 0x0004
typedef void* PSID;
WINBASEAPI HANDLE WINAPI RegisterEventSourceW(LPCWSTR serverName, LPCWSTR sourceName);
WINBASEAPI BOOL WINAPI DeregisterEventSource(HANDLE eventLog);
WINBASEAPI BOOL WINAPI ReportEventW(HANDLE eventLog, WORD type, WORD category, DWORD eventId,
                                    PSID userSid, WORD numStrings, DWORD dataSize, LPCWSTR* strings,
                                    LPVOID rawData);

// Identity of the signed-in user
#define UNLEN 256
WINBASEAPI BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size);

// Strings
// Null strings: lstrlen answers 0, the comparisons sort NULL first, and copying or
// appending to or from NULL answers NULL. lstrcmpW compares without regard to case
// first and then puts lower case before upper case ("a" < "A" < "b"), as the platform's
// word sort does for letters; it does not reproduce that sort's order of punctuation.
// lstrcmpiA takes narrow text as Latin-1.
WINBASEAPI int WINAPI lstrlenW(LPCWSTR text);
WINBASEAPI int WINAPI lstrlenA(LPCSTR text);
WINBASEAPI LPWSTR WINAPI lstrcpyW(LPWSTR dest, LPCWSTR src);
// Copies at most maxLength - 1 characters and a NUL.
WINBASEAPI LPWSTR WINAPI lstrcpynW(LPWSTR dest, LPCWSTR src, int maxLength);
WINBASEAPI LPWSTR WINAPI lstrcatW(LPWSTR dest, LPCWSTR src);
WINBASEAPI int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b);
WINBASEAPI int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b);
WINBASEAPI int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b);
#define lstrlen lstrlenW
#define lstrcpy lstrcpyW
#define lstrcpyn lstrcpynW
#define lstrcat lstrcatW
#define lstrcmp lstrcmpW
#define lstrcmpi lstrcmpiW
