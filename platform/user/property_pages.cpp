// Property-sheet pages: a page keeps a copy of the caller's description, calls its
// callback with PSPCB_ADDREF when it is made, PSPCB_CREATE before its dialog is created
// and PSPCB_RELEASE when it is destroyed (the sheet destroys its pages when it ends,
// also the ones never shown).
#include <algorithm>
#include <memory>
#include <set>

#include "base/guard.h"
#include "property_pages.h"

namespace zk::user {
namespace {

std::set<HPROPSHEETPAGE>& Pages() {
  static std::set<HPROPSHEETPAGE> pages;
  return pages;
}

UINT Callback(HPROPSHEETPAGE page, UINT message) {
  PROPSHEETPAGEW* p = page->page();
  if (!(p->dwFlags & PSP_USECALLBACK) || !p->pfnCallback) return 1;
  return p->pfnCallback(nullptr, message, p);
}

}  // namespace

bool IsPage(HPROPSHEETPAGE page) { return page && Pages().count(page) != 0; }

bool PageMayBeCreated(HPROPSHEETPAGE page) { return Callback(page, PSPCB_CREATE) != 0; }

}  // namespace zk::user

using namespace zk::user;

// CreatePropertySheetPageW
HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  return zk::Guard<HPROPSHEETPAGE>(nullptr, [&]() -> HPROPSHEETPAGE {
    if (!page || page->dwSize < PROPSHEETPAGEW_V1_SIZE || page->dwSize > 0x10000)
      return zk::Fail<HPROPSHEETPAGE>(ERROR_INVALID_PARAMETER, nullptr);
    auto made = std::make_unique<_PSP>();
    made->bytes.assign(std::max<size_t>(page->dwSize, sizeof(PROPSHEETPAGEW)), 0);
    std::copy_n(reinterpret_cast<const BYTE*>(page), page->dwSize, made->bytes.data());
    const HPROPSHEETPAGE handle = made.release();
    Pages().insert(handle);
    Callback(handle, PSPCB_ADDREF);
    return handle;
  });
}

// DestroyPropertySheetPage
BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    if (!IsPage(page)) return zk::Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
    Pages().erase(page);
    std::unique_ptr<_PSP> owned(page);
    Callback(page, PSPCB_RELEASE);
    return TRUE;
  });
}
