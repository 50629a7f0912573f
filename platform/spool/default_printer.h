// The user's default printer, kept as the platform keeps it: the value "Device" of the
// user's "Windows" key (spool_registry.h) holds "name,winspool,port".
#pragma once

#include <string>
#include <string_view>

#include "spool/printer_store.h"

namespace zk::spool {

// ERROR_FILE_NOT_FOUND when the user has none.
DWORD ReadDefaultPrinter(std::u16string& name);
DWORD MakeDefaultPrinter(const PrinterRecord& printer);
// When the user has no default printer, the first printer by name becomes it.
DWORD ChooseDefaultPrinterIfNone();
// After `printer` changed or went away: its entry is written again or, when it is gone,
// forgotten and another printer chosen.
DWORD RefreshDefaultPrinter(std::u16string_view printer);

}  // namespace zk::spool
