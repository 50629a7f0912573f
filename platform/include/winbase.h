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
