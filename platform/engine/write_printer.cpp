// The rendering library's way to the spooler: its bytes go to the job of the printer
// handle it was given in DrvEnablePDEV.
#include "base/guard.h"
#include "winddi.h"
#include "winspool.h"

// EngWritePrinter
ENGAPI BOOL APIENTRY EngWritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  return zk::Guard(FALSE, [&] { return WritePrinter(hPrinter, pBuf, cbBuf, pcWritten); });
}
