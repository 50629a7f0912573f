// Bounded string functions. Sizes are in characters (Cch) or bytes (Cb) and include the
// NUL. Every function leaves a NUL-terminated result:
//
// | case                                          | returns                        | destination        |
// |-----------------------------------------------|--------------------------------|--------------------|
// | the result fits                               | S_OK                           | the result         |
// | the result does not fit                       | STRSAFE_E_INSUFFICIENT_BUFFER  | cut to fit, NUL    |
// | size 0 or over STRSAFE_MAX_CCH                | STRSAFE_E_INVALID_PARAMETER    | untouched          |
// | null pointer, Cat into a string with no NUL   | STRSAFE_E_INVALID_PARAMETER    | "" when writable   |
// | (print) bad format, argument type or count    | STRSAFE_E_INVALID_PARAMETER    | ""                 |
#pragma once

#include "windef.h"
#include "winerror.h"
#include "zk/format.h"

#define STRSAFE_MAX_CCH 2147483647
#define STRSAFE_E_INSUFFICIENT_BUFFER ((HRESULT)0x8007007AL)
#define STRSAFE_E_INVALID_PARAMETER ((HRESULT)0x80070057L)

WINBASEAPI HRESULT WINAPI StringCchCopyW(LPWSTR dest, size_t cchDest, LPCWSTR src);
WINBASEAPI HRESULT WINAPI StringCchCopyA(LPSTR dest, size_t cchDest, LPCSTR src);
WINBASEAPI HRESULT WINAPI StringCchCopyNW(LPWSTR dest, size_t cchDest, LPCWSTR src, size_t cchToCopy);
WINBASEAPI HRESULT WINAPI StringCchCatW(LPWSTR dest, size_t cchDest, LPCWSTR src);
WINBASEAPI HRESULT WINAPI StringCchCatA(LPSTR dest, size_t cchDest, LPCSTR src);
// *length is the length without the NUL, or 0 on failure (no NUL within cchMax).
WINBASEAPI HRESULT WINAPI StringCchLengthW(LPCWSTR text, size_t cchMax, size_t* length);
WINBASEAPI HRESULT WINAPI StringCchLengthA(LPCSTR text, size_t cchMax, size_t* length);
WINBASEAPI HRESULT WINAPI StringCbCopyW(LPWSTR dest, size_t cbDest, LPCWSTR src);
WINBASEAPI HRESULT WINAPI StringCbCatW(LPWSTR dest, size_t cbDest, LPCWSTR src);

namespace zk::fmt {

template <typename CharT, typename... Ts>
HRESULT StringPrint(CharT* dest, size_t cchDest, const CharT* format, const Ts&... args) {
  if (cchDest == 0 || cchDest > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
  switch (FormatArgs(dest, cchDest, format, args...).status) {
    case Status::Ok: return S_OK;
    case Status::Truncated: return STRSAFE_E_INSUFFICIENT_BUFFER;
    case Status::Invalid: break;
  }
  return STRSAFE_E_INVALID_PARAMETER;
}

}  // namespace zk::fmt

// StringCchPrintfW / StringCchPrintfA / StringCbPrintfW
// Type-checked formatting (see zk/format.h) with the buffer rules above.
template <typename... Ts>
HRESULT StringCchPrintfW(LPWSTR dest, size_t cchDest, LPCWSTR format, const Ts&... args) {
  return zk::fmt::StringPrint(dest, cchDest, format, args...);
}

template <typename... Ts>
HRESULT StringCchPrintfA(LPSTR dest, size_t cchDest, LPCSTR format, const Ts&... args) {
  return zk::fmt::StringPrint(dest, cchDest, format, args...);
}

template <typename... Ts>
HRESULT StringCbPrintfW(LPWSTR dest, size_t cbDest, LPCWSTR format, const Ts&... args) {
  if (cbDest > STRSAFE_MAX_CCH * sizeof(WCHAR)) return STRSAFE_E_INVALID_PARAMETER;
  return zk::fmt::StringPrint(dest, cbDest / sizeof(WCHAR), format, args...);
}

#define StringCchCopy StringCchCopyW
#define StringCchCopyN StringCchCopyNW
#define StringCchCat StringCchCatW
#define StringCchLength StringCchLengthW
#define StringCbCopy StringCbCopyW
#define StringCbCat StringCbCatW
#define StringCchPrintf StringCchPrintfW
#define StringCbPrintf StringCbPrintfW
