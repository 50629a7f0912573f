// Documents and pages: StartDocW, StartPage, EndPage, EndDoc and AbortDoc, each between
// the interface library's document events, the spooler's job and the driver's hooks.
//
// Rules kept here, as on the platform:
//   StartDocW sends STARTDOC with a pointer to the document's DOCINFOW (the library may
//     change its name), starts a job (lpszOutput takes the job instead of the port),
//     then DrvStartDoc with the job's number, then STARTDOCPOST with that number; it
//     answers the job number, or SP_ERROR;
//   STARTPAGE and ENDPAGE come before the driver's page hooks (the library may draw into
//     the page at ENDPAGE); FAILURE from STARTDOC, STARTPAGE or STARTDOCPOST fails the
//     call, and the library may have abandoned the document by then;
//   EndDoc ends an open page first; ENDDOC comes before the driver's DrvEndDoc and
//     ENDDOCPOST after the job ended; a document the driver failed is abandoned;
//   calls out of order (a page outside a document, a second document) answer SP_ERROR
//     with ERROR_INVALID_PARAMETER.
#include "gdi/documents.h"

#include "base/guard.h"
#include "winspool.h"

using namespace zk::gdi;
using Stage = DeviceContext::Stage;

namespace {

bool Expect(const DeviceContext& context, Stage stage) {
  return context.stage == stage || zk::Fail(ERROR_INVALID_PARAMETER, false);
}

// The driver's failure stands; the spooler's job goes with it.
bool AbandonJob(DeviceContext& context) {
  const DWORD error = GetLastError();
  AbortPrinter(context.printer);
  context.stage = Stage::Idle;
  return zk::Fail(error, false);
}

bool StartDocument(DeviceContext& context, const DOCINFOW& asked) {
  if (!Expect(context, Stage::Idle)) return false;
  DOCINFOW info = asked;
  DOCINFOW* pointer = &info;
  if (context.Event(DOCUMENTEVENT_STARTDOC, sizeof pointer, &pointer) == DOCUMENTEVENT_FAILURE) {
    return zk::Fail(ERROR_CANCELLED, false);
  }
  std::u16string datatype = u"RAW";  // the driver writes the printer's own language
  DOC_INFO_1W job{const_cast<LPWSTR>(info.lpszDocName), const_cast<LPWSTR>(info.lpszOutput), datatype.data()};
  const DWORD jobId = StartDocPrinterW(context.printer, 1, reinterpret_cast<LPBYTE>(&job));
  if (jobId == 0) return false;
  context.stage = Stage::Document;
  context.jobId = jobId;
  if (!context.device->StartDoc(info.lpszDocName, jobId)) return AbandonJob(context);
  LONG posted = static_cast<LONG>(jobId);
  if (context.Event(DOCUMENTEVENT_STARTDOCPOST, sizeof posted, &posted) == DOCUMENTEVENT_FAILURE) {
    if (context.stage != Stage::Idle) AbortDocument(context);
    return zk::Fail(ERROR_CANCELLED, false);
  }
  return true;
}

bool StartPageOf(DeviceContext& context) {
  if (!Expect(context, Stage::Document)) return false;
  if (context.Event(DOCUMENTEVENT_STARTPAGE) == DOCUMENTEVENT_FAILURE) return zk::Fail(ERROR_CANCELLED, false);
  // The library may have abandoned the document while it handled the event.
  if (!Expect(context, Stage::Document)) return false;
  if (!StartPagePrinter(context.printer)) return false;
  if (!context.device->StartPage()) return false;
  context.stage = Stage::Page;
  return true;
}

bool EndPageOf(DeviceContext& context) {
  if (!Expect(context, Stage::Page)) return false;
  context.Event(DOCUMENTEVENT_ENDPAGE);
  if (!Expect(context, Stage::Page)) return false;
  context.stage = Stage::Document;
  const bool sent = context.device->EndPage();
  const DWORD error = GetLastError();
  const bool counted = EndPagePrinter(context.printer) != FALSE;
  return sent ? counted : zk::Fail(error, false);
}

bool EndDocument(DeviceContext& context) {
  if (context.stage == Stage::Page && !EndPageOf(context)) {
    AbortDocument(context);
    return false;
  }
  if (!Expect(context, Stage::Document)) return false;
  context.Event(DOCUMENTEVENT_ENDDOC);
  if (!Expect(context, Stage::Document)) return false;
  if (!context.device->EndDoc()) return AbandonJob(context);
  context.stage = Stage::Idle;
  const bool ended = EndDocPrinter(context.printer) != FALSE;
  const DWORD error = GetLastError();
  context.Event(DOCUMENTEVENT_ENDDOCPOST);
  return ended || zk::Fail(error, false);
}

// One document step on the context of `hdc`: 1, or SP_ERROR with the last error set.
template <typename Step>
int Run(HDC hdc, Step&& step) {
  return zk::Guard(SP_ERROR, [&] {
    const auto context = FindPrinterContext(hdc);
    return context && step(*context) ? 1 : SP_ERROR;
  });
}

}  // namespace

namespace zk::gdi {

bool AbortDocument(DeviceContext& context) {
  if (context.stage == Stage::Idle) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  context.Event(DOCUMENTEVENT_ABORTDOC);
  if (context.stage == Stage::Idle) return true;  // the library abandoned it itself
  context.stage = Stage::Idle;
  const bool ended = context.device->AbortDoc();
  const DWORD error = GetLastError();
  const bool aborted = AbortPrinter(context.printer) != FALSE;
  return ended ? aborted : zk::Fail(error, false);
}

}  // namespace zk::gdi

// StartDocW
int WINAPI StartDocW(HDC hdc, const DOCINFOW* lpdi) {
  return zk::Guard(SP_ERROR, [&] {
    const auto context = FindPrinterContext(hdc);
    if (!context) return SP_ERROR;
    if (lpdi == nullptr || lpdi->cbSize < static_cast<int>(sizeof(DOCINFOW))) {
      return zk::Fail(ERROR_INVALID_PARAMETER, SP_ERROR);
    }
    return StartDocument(*context, *lpdi) ? static_cast<int>(context->jobId) : SP_ERROR;
  });
}

// StartPage
int WINAPI StartPage(HDC hdc) { return Run(hdc, StartPageOf); }

// EndPage
int WINAPI EndPage(HDC hdc) { return Run(hdc, EndPageOf); }

// EndDoc
int WINAPI EndDoc(HDC hdc) { return Run(hdc, EndDocument); }

// AbortDoc
int WINAPI AbortDoc(HDC hdc) { return Run(hdc, AbortDocument); }
