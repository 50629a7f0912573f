// The common property-sheet UI as the spooler runs it for a printer interface module:
// the module's callback is asked, in this order, with PROPSHEETUI_REASON_INIT (it adds
// its pages through pfnComPropSheet), GET_INFO_HEADER (title and flags), the sheet runs,
// SET_RESULT (the sheet's result), DESTROY.
#include <algorithm>

#include "base/guard.h"
#include "compstui.h"
#include "property_pages.h"

namespace zk::user {
namespace {

struct Host {
  std::vector<HPROPSHEETPAGE> pages;
  HPROPSHEETPAGE start = nullptr;
  LRESULT result = CPSUI_CANCEL;
  bool resultSet = false;
};

Host* HostOf(HANDLE handle) { return static_cast<Host*>(handle); }

LONG_PTR CALLBACK ComPropSheet(HANDLE handle, UINT function, LPARAM param1, LPARAM param2) {
  return zk::Guard<LONG_PTR>(0, [&]() -> LONG_PTR {
    Host* host = HostOf(handle);
    if (!host) return 0;
    switch (function) {
      case CPSFUNC_ADD_HPROPSHEETPAGE: {
        const auto page = reinterpret_cast<HPROPSHEETPAGE>(param1);
        if (!IsPage(page)) return 0;
        host->pages.push_back(page);
        return reinterpret_cast<LONG_PTR>(page);
      }
      case CPSFUNC_ADD_PROPSHEETPAGEW: {
        const HPROPSHEETPAGE page = CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(param1));
        if (!page) return 0;
        host->pages.push_back(page);
        return reinterpret_cast<LONG_PTR>(page);
      }
      case CPSFUNC_DELETE_HCOMPROPSHEET: {
        const auto page = reinterpret_cast<HPROPSHEETPAGE>(param1);
        const auto it = std::find(host->pages.begin(), host->pages.end(), page);
        if (it == host->pages.end()) return 0;
        host->pages.erase(it);
        DestroyPropertySheetPage(page);
        return 1;
      }
      case CPSFUNC_SET_HSTARTPAGE:
        host->start = reinterpret_cast<HPROPSHEETPAGE>(param1);
        return 1;
      case CPSFUNC_GET_PAGECOUNT: return static_cast<LONG_PTR>(host->pages.size());
      case CPSFUNC_SET_RESULT:
        host->result = param2;
        host->resultSet = true;
        return 1;
      default: return 0;
    }
  });
}

}  // namespace
}  // namespace zk::user

using namespace zk::user;

// CommonPropertySheetUIW
// Answers a positive value when the sheet ran, ERR_CPSUI_GETLASTERROR when the module's
// initialisation failed or it added no page. *result is what the module reported with
// CPSFUNC_SET_RESULT, else CPSUI_OK or CPSUI_CANCEL from the sheet.
LONG WINAPI CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI callback, LPARAM param, LPDWORD result) {
  return zk::Guard<LONG>(ERR_CPSUI_GETLASTERROR, [&]() -> LONG {
    if (result) *result = CPSUI_CANCEL;
    if (!callback) return zk::Fail<LONG>(ERROR_INVALID_PARAMETER, ERR_CPSUI_GETLASTERROR);
    Host host;
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof(PROPSHEETUI_INFO);
    info.Version = PROPSHEETUI_INFO_VERSION;
    info.Reason = PROPSHEETUI_REASON_INIT;
    info.hComPropSheet = &host;
    info.pfnComPropSheet = ComPropSheet;
    info.lParamInit = param;
    const LONG initialised = callback(&info, param);
    auto finish = [&](LPARAM destroyParam) {
      info.Reason = PROPSHEETUI_REASON_DESTROY;
      callback(&info, destroyParam);
      for (const HPROPSHEETPAGE page : host.pages) DestroyPropertySheetPage(page);
      host.pages.clear();
    };
    if (initialised <= 0 || host.pages.empty()) {
      finish(FALSE);
      return zk::Fail<LONG>(ERROR_CANCELLED, ERR_CPSUI_GETLASTERROR);
    }

    PROPSHEETUI_INFO_HEADER header{};
    header.cbSize = sizeof(PROPSHEETUI_INFO_HEADER);
    header.hWndParent = owner;
    info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    callback(&info, reinterpret_cast<LPARAM>(&header));

    PROPSHEETHEADERW sheet{};
    sheet.dwSize = sizeof(PROPSHEETHEADERW);
    sheet.dwFlags = ((header.Flags & PSUIHDRF_NOAPPLYNOW) ? PSH_NOAPPLYNOW : 0) |
                    ((header.Flags & PSUIHDRF_PROPTITLE) ? PSH_PROPTITLE : 0);
    sheet.hwndParent = owner;
    sheet.hInstance = header.hInst;
    sheet.pszCaption = header.pTitle;
    sheet.nPages = static_cast<UINT>(host.pages.size());
    sheet.phpage = host.pages.data();
    const auto start = std::find(host.pages.begin(), host.pages.end(), host.start);
    sheet.nStartPage = start == host.pages.end() ? 0 : static_cast<UINT>(start - host.pages.begin());
    const std::vector<HPROPSHEETPAGE> handed = host.pages;
    host.pages.clear();  // the sheet owns them now and releases them when it ends
    sheet.phpage = const_cast<HPROPSHEETPAGE*>(handed.data());
    const INT_PTR outcome = PropertySheetW(&sheet);

    SETRESULT_INFO set{sizeof(SETRESULT_INFO), 0, &host, outcome > 0 ? CPSUI_OK : CPSUI_CANCEL};
    info.Reason = PROPSHEETUI_REASON_SET_RESULT;
    info.Result = static_cast<ULONG_PTR>(set.Result);
    callback(&info, reinterpret_cast<LPARAM>(&set));
    finish(outcome > 0 ? TRUE : FALSE);
    if (result) *result = static_cast<DWORD>(host.resultSet ? host.result : set.Result);
    return outcome < 0 ? ERR_CPSUI_GETLASTERROR : 1;
  });
}
