// Data protection: secrets sealed with a key of the signed-in user.
#pragma once

#include "windef.h"

// A counted byte buffer of cbData bytes starting at pbData. The plain secret, the optional entropy
// and the sealed result all travel in this shape.
typedef struct _CRYPTOAPI_BLOB {
  DWORD cbData;
  BYTE* pbData;
} DATA_BLOB, *PDATA_BLOB;
// The flags are separate bits, 0x1 and 0x4, so both can be OR-ed into the flags argument of either
// call, giving 0x5.
#define CRYPTPROTECT_UI_FORBIDDEN 0x1
#define CRYPTPROTECT_LOCAL_MACHINE 0x4

WINBASEAPI BOOL WINAPI CryptProtectData(DATA_BLOB* dataIn, LPCWSTR description, DATA_BLOB* entropy,
                                        PVOID reserved, PVOID promptStruct, DWORD flags,
                                        DATA_BLOB* dataOut);
WINBASEAPI BOOL WINAPI CryptUnprotectData(DATA_BLOB* dataIn, LPWSTR* description, DATA_BLOB* entropy,
                                          PVOID reserved, PVOID promptStruct, DWORD flags,
                                          DATA_BLOB* dataOut);
