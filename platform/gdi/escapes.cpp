// Escapes: ExtEscape and Escape on a printer device context.
//
// Rules kept here, as on the platform:
//   GDI answers QUERYESCSUPPORT for the escapes it handles itself (QUERYESCSUPPORT,
//     GETPHYSPAGESIZE, GETPRINTINGOFFSET, GETSCALINGFACTOR, and for Escape also
//     ABORTDOC) and asks the driver's DrvEscape for any other code; the code to test is
//     the input's first 32 bits, or its first 16 when only two bytes are given;
//   GETPHYSPAGESIZE and GETPRINTINGOFFSET answer the PDEV's physical size and offset as
//     a POINT, GETSCALINGFACTOR a POINT of zeros; an output smaller than a POINT answers
//     SP_ERROR with ERROR_INSUFFICIENT_BUFFER;
//   any other escape goes to the interface library's DrvDocumentEvent (ESCAPE, when it
//     exports one; FAILURE fails the escape) and then to DrvEscape, whose answer is the
//     result; a driver without DrvEscape answers 0 (not supported);
//   negative sizes, or a size without its buffer, answer SP_ERROR with
//     ERROR_INVALID_PARAMETER;
//   Escape passes the driver no output size (0) with the caller's buffer, whose size
//     the escape defines.
#include <cstring>

#include "base/guard.h"
#include "gdi/device_context.h"
#include "gdi/documents.h"

using namespace zk::gdi;

namespace {

enum class Caller { ExtEscape, Escape };

bool IsOwnEscape(int code, Caller caller) {
  switch (code) {
    case QUERYESCSUPPORT:
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET:
    case GETSCALINGFACTOR:
      return true;
    case ABORTDOC:
      return caller == Caller::Escape;
    default:
      return false;
  }
}

int AnswerPoint(POINT point, int outSize, LPVOID out) {
  if (out == nullptr || outSize < static_cast<int>(sizeof(POINT))) return zk::Fail(ERROR_INSUFFICIENT_BUFFER, SP_ERROR);
  std::memcpy(out, &point, sizeof point);
  return 1;
}

int QuerySupport(DeviceContext& context, int inSize, LPCSTR in, Caller caller) {
  DWORD code = 0;
  if (in == nullptr || inSize < 2) return 0;
  if (inSize >= 4) {
    std::memcpy(&code, in, 4);
  } else {
    WORD shortCode = 0;
    std::memcpy(&shortCode, in, 2);
    code = shortCode;
  }
  if (IsOwnEscape(static_cast<int>(code), caller)) return 1;
  return static_cast<int>(
      context.device->Escape(QUERYESCSUPPORT, static_cast<ULONG>(inSize), const_cast<char*>(in), 0, nullptr));
}

int Run(HDC hdc, int code, int inSize, LPCSTR in, int outSize, LPVOID out, Caller caller) {
  return zk::Guard(SP_ERROR, [&] {
    const auto context = FindPrinterContext(hdc);
    if (!context) return SP_ERROR;
    if (inSize < 0 || outSize < 0 || (inSize > 0 && in == nullptr) || (outSize > 0 && out == nullptr)) {
      return zk::Fail(ERROR_INVALID_PARAMETER, SP_ERROR);
    }
    const GDIINFO& caps = context->device->Caps();
    switch (code) {
      case QUERYESCSUPPORT:
        return QuerySupport(*context, inSize, in, caller);
      case GETPHYSPAGESIZE:
        return AnswerPoint(POINT{caps.szlPhysSize.cx, caps.szlPhysSize.cy}, outSize, out);
      case GETPRINTINGOFFSET:
        return AnswerPoint(POINT{caps.ptlPhysOffset.x, caps.ptlPhysOffset.y}, outSize, out);
      case GETSCALINGFACTOR:
        return AnswerPoint(POINT{0, 0}, outSize, out);
      default:
        break;
    }
    if (code == ABORTDOC && caller == Caller::Escape) return AbortDocument(*context) ? 1 : SP_ERROR;
    DOCEVENT_ESCAPE escape{code, inSize, const_cast<char*>(in)};
    if (context->Event(DOCUMENTEVENT_ESCAPE, sizeof escape, &escape, static_cast<ULONG>(outSize), out) ==
        DOCUMENTEVENT_FAILURE) {
      return zk::Fail(ERROR_CANCELLED, SP_ERROR);
    }
    return static_cast<int>(context->device->Escape(static_cast<ULONG>(code), static_cast<ULONG>(inSize),
                                                    const_cast<char*>(in), static_cast<ULONG>(outSize), out));
  });
}

}  // namespace

// ExtEscape
int WINAPI ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData) {
  return Run(hdc, iEscape, cjInput, lpInData, cjOutput, lpOutData, Caller::ExtEscape);
}

// Escape
int WINAPI Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut) {
  // The output's size is the escape's own: a POINT for those GDI answers, unknown (0)
  // for the driver's.
  const int outSize = pvOut != nullptr && IsOwnEscape(iEscape, Caller::Escape) ? static_cast<int>(sizeof(POINT)) : 0;
  return Run(hdc, iEscape, cjIn, pvIn, outSize, pvOut, Caller::Escape);
}
