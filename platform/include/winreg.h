// Registry.
#pragma once

#include "windef.h"

// Casting through LONG makes each value negative, so converting to ULONG_PTR sign-extends it: on a
// 64-bit build HKEY_CURRENT_USER is 0xFFFFFFFF80000001. These roots are fixed values rather than
// keys opened by RegOpenKeyExW.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

// Value types as RegSetValueExW takes them and RegQueryValueExW reports them; the string types
// hold UTF-16, and their byte size counts the terminating null.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
// The WOW64 bits choose the 64-bit or the 32-bit view of the registry.
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
// KEY_READ is 0x20000 plus QUERY_VALUE, ENUMERATE_SUB_KEYS and NOTIFY (0x01|0x08|0x10 = 0x19);
// KEY_WRITE is 0x20000 plus SET_VALUE and CREATE_SUB_KEY (0x06).
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_CREATED_NEW_KEY 0x00000001
// RegCreateKeyExW writes one of these to disposition, telling a new key from one that was already
// there.
#define REG_OPENED_EXISTING_KEY 0x00000002

typedef DWORD REGSAM;
typedef LONG LSTATUS;

WINBASEAPI LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access,
                                        PHKEY result);
WINBASEAPI LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR className,
                                          DWORD options, REGSAM access, LPSECURITY_ATTRIBUTES security,
                                          PHKEY result, LPDWORD disposition);
WINBASEAPI LSTATUS WINAPI RegCloseKey(HKEY key);
// With data null, dataSize receives the bytes the value needs; too small a buffer answers
// ERROR_MORE_DATA. Each LSTATUS here is an error code, ERROR_SUCCESS being 0.
WINBASEAPI LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type,
                                           LPBYTE data, LPDWORD dataSize);
WINBASEAPI LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type,
                                         const BYTE* data, DWORD dataSize);
WINBASEAPI LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR valueName);
WINBASEAPI LSTATUS WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subKey);
WINBASEAPI LSTATUS WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize,
                                        LPDWORD reserved, LPWSTR className, LPDWORD classSize,
                                        PFILETIME lastWrite);
WINBASEAPI LSTATUS WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameSize,
                                        LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
WINBASEAPI LSTATUS WINAPI RegQueryInfoKeyW(HKEY key, LPWSTR className, LPDWORD classSize,
                                           LPDWORD reserved, LPDWORD subKeys, LPDWORD maxSubKeyLen,
                                           LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen,
                                           LPDWORD maxValueLen, LPDWORD securityDescriptor,
                                           PFILETIME lastWrite);
