// Basic types and macros of the platform, LLP64: LONG and DWORD are 32-bit, pointers
// 64-bit, WCHAR is a 16-bit UTF-16 code unit.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define APIENTRY
#define CALLBACK
#define WINAPIV
#define CONST const
#define VOID void
#define FAR
#define NEAR
#define IN
#define OUT
#define OPTIONAL

#ifdef __cplusplus
// Under C++ this gives the platform functions unmangled C names, so a module built in either
// language links against the same symbols. A C build has no name mangling and needs nothing here.
#define ZK_EXTERN_C extern "C"
#else
#define ZK_EXTERN_C
#endif
// Functions of the platform libraries are exported with C linkage, as on the platform.
#define WINBASEAPI ZK_EXTERN_C __attribute__((visibility("default")))
// What a driver module exports (DrvEnableDriver, DllMain, dialog procedures).
#define ZK_EXPORT ZK_EXTERN_C __attribute__((visibility("default")))

typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
// BOOL is a 4-byte int, so any nonzero value means true. Test a result against FALSE rather than
// comparing it with TRUE, which matches only 1.
typedef int BOOL;
typedef BOOL* PBOOL;
typedef BOOL* LPBOOL;
typedef unsigned char BYTE;
typedef BYTE BOOLEAN;
typedef BYTE* PBYTE;
typedef BYTE* LPBYTE;
typedef const BYTE* LPCBYTE;
typedef unsigned short WORD;
typedef WORD* PWORD;
typedef WORD* LPWORD;
// Fixed-width types keep DWORD, LONG and ULONG at 4 bytes even on a host whose long is 8 bytes.
// The assertions at the end of the file depend on this.
typedef std::uint32_t DWORD;
typedef DWORD* PDWORD;
typedef DWORD* LPDWORD;
typedef std::int32_t LONG;
typedef LONG* PLONG;
typedef LONG* LPLONG;
typedef std::uint32_t ULONG;
typedef ULONG* PULONG;
typedef short SHORT;
typedef unsigned short USHORT;
typedef int INT;
typedef INT* PINT;
typedef INT* LPINT;
typedef unsigned int UINT;
typedef UINT* PUINT;
typedef float FLOAT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef std::int64_t LONGLONG;
typedef std::uint64_t ULONGLONG;
typedef std::uint64_t DWORD64;
typedef std::int64_t INT64;
typedef std::uint64_t UINT64;
typedef std::int64_t LONG64;
typedef std::uint64_t ULONG64;
// These pointer-sized integers are 8 bytes wide, so a pointer or handle survives a round trip
// through WPARAM, LPARAM or LRESULT.
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef LONG_PTR SSIZE_T;
typedef SIZE_T* PSIZE_T;

// char16_t rather than wchar_t keeps WCHAR at 2 bytes on hosts where wchar_t is 4 bytes, so
// structures holding WCHAR arrays keep their sizes.
typedef char16_t WCHAR;
typedef WCHAR* PWCHAR;
typedef WCHAR* LPWSTR;
typedef WCHAR* PWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* PCWSTR;
typedef CHAR* LPSTR;
typedef CHAR* PSTR;
typedef const CHAR* LPCSTR;
typedef const CHAR* PCSTR;
// The driver is a Unicode build: TCHAR is WCHAR.
typedef WCHAR TCHAR;
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;
#ifndef UNICODE
#define UNICODE
#endif
// TEXT("abc") becomes u"abc", an array of char16_t matching WCHAR. Using two levels lets a macro
// argument expand before the u prefix is pasted on.
#define __TEXT(quote) u##quote
#define TEXT(quote) __TEXT(quote)

typedef LONG HRESULT;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef DWORD LCID;
typedef WORD LANGID;
typedef DWORD LCTYPE;

typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
// Each handle gets its own struct type, so passing an HDC where an HWND is expected fails to
// compile, while every handle stays pointer-sized.
#define DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
DECLARE_HANDLE(HINSTANCE);
typedef HINSTANCE HMODULE;
DECLARE_HANDLE(HKEY);
typedef HKEY* PHKEY;
DECLARE_HANDLE(HRSRC);
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HPALETTE);
// HGDIOBJ is void*, so every handle type converts to it implicitly, but turning it back into an
// HPEN or HBRUSH needs a cast.
typedef void* HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HICON HCURSOR;

// A call through FARPROC must first cast it to the function's real signature.
typedef INT_PTR (*FARPROC)();

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260
// All bits are set, so this value differs from a null handle, and a check for one does not catch
// the other.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

// MAKEWORD(0x34, 0x12) is 0x1234: a gives the low byte and b the high one. Each argument is masked
// first, so wider arguments lose their upper bits.
#define MAKEWORD(a, b) ((WORD)(((BYTE)((DWORD_PTR)(a) & 0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b) & 0xff))) << 8))
// MAKELONG(0x5678, 0x1234) is 0x12345678. When the top bit of b is set, the result is a negative
// LONG.
#define MAKELONG(a, b) ((LONG)(((WORD)((DWORD_PTR)(a) & 0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b) & 0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l) & 0xffff))
// HIWORD shifts before it truncates, so on a 64-bit argument it yields only bits 16 to 31:
// HIWORD(0x12345678) is 0x1234.
#define HIWORD(l) ((WORD)((DWORD_PTR)(l) >> 16))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w) & 0xff))
#define HIBYTE(w) ((BYTE)((DWORD_PTR)(w) >> 8))
// Going through DWORD zero-extends the value into the 64-bit WPARAM, LPARAM and LRESULT.
// MAKELPARAM(0, 0x8000) is therefore 0x80000000, not a negative value.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))

// Red goes in the low byte and blue in bits 16 to 23, with the top byte left zero: RGB(0x11, 0x22,
// 0x33) is 0x00332211.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

// Use this only on true arrays. On a WCHAR pointer it yields 8 / 2 = 4, whatever the buffer's
// length.
#define ARRAYSIZE(a) (sizeof(a) / sizeof((a)[0]))
#define UNREFERENCED_PARAMETER(p) ((void)(p))

typedef struct tagRECT { LONG left; LONG top; LONG right; LONG bottom; } RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;
typedef struct _RECTL { LONG left; LONG top; LONG right; LONG bottom; } RECTL, *PRECTL, *LPRECTL;
typedef struct tagPOINT { LONG x; LONG y; } POINT, *PPOINT, *LPPOINT;
typedef struct _POINTL { LONG x; LONG y; } POINTL, *PPOINTL;
typedef struct tagSIZE { LONG cx; LONG cy; } SIZE, *PSIZE, *LPSIZE;
typedef SIZE SIZEL;
typedef SIZE* PSIZEL;
typedef struct tagPOINTS { SHORT x; SHORT y; } POINTS;

typedef struct _FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; } FILETIME, *PFILETIME, *LPFILETIME;
typedef struct _SYSTEMTIME {
  WORD wYear; WORD wMonth; WORD wDayOfWeek; WORD wDay;
  WORD wHour; WORD wMinute; WORD wSecond; WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;
// LowPart comes first, so it overlays the low half of QuadPart only on a little-endian host.
typedef union _LARGE_INTEGER {
  struct { DWORD LowPart; LONG HighPart; } u;
  LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;
typedef union _ULARGE_INTEGER {
  struct { DWORD LowPart; DWORD HighPart; } u;
  ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

// Access rights and security descriptors.
typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK* PACCESS_MASK;
typedef PVOID PSECURITY_DESCRIPTOR;
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
// READ, WRITE and EXECUTE share one bit, so no access mask can tell them apart.
#define STANDARD_RIGHTS_READ 0x00020000L
#define STANDARD_RIGHTS_WRITE 0x00020000L
#define STANDARD_RIGHTS_EXECUTE 0x00020000L
#define MAXIMUM_ALLOWED 0x02000000L

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

#ifdef __cplusplus
// A host that is not LLP64 with 8-byte pointers fails here at compile time, rather than building
// structures with the wrong layout.
static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(ULONG) == 4 && sizeof(BOOL) == 4);
static_assert(sizeof(WCHAR) == 2 && sizeof(void*) == 8 && sizeof(ULONG_PTR) == 8);
static_assert(sizeof(RECT) == 16 && sizeof(POINT) == 8 && sizeof(SIZE) == 8);
static_assert(sizeof(FILETIME) == 8 && sizeof(SYSTEMTIME) == 16 && sizeof(LARGE_INTEGER) == 8);
// The 24 bytes are nLength, 4 bytes of padding, the descriptor pointer at offset 8, then
// bInheritHandle at 16 followed by padding to 8-byte alignment.
static_assert(sizeof(SECURITY_ATTRIBUTES) == 24);
#endif
