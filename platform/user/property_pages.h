// Property-sheet pages: the page handles CreatePropertySheetPageW makes, and their
// reference callbacks.
#pragma once

#include <vector>

#include "prsht.h"

struct _PSP {
  std::vector<BYTE> bytes;  // the caller's PROPSHEETPAGEW, with whatever it carries after it
  PROPSHEETPAGEW* page() { return reinterpret_cast<PROPSHEETPAGEW*>(bytes.data()); }
};

namespace zk::user {

// Whether the handle is a live page.
bool IsPage(HPROPSHEETPAGE page);

// PSPCB_CREATE: false when the page's callback refuses to be created.
bool PageMayBeCreated(HPROPSHEETPAGE page);

}  // namespace zk::user
