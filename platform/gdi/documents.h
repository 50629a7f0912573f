// Document steps shared by the calls that end a document on the side: DeleteDC of a
// context with an open document, and escapes that abort.
#pragma once

#include "gdi/device_context.h"

namespace zk::gdi {

// Ends the open document as abandoned: the driver's DrvEndDoc with ED_ABORTDOC and the
// spooler's job. False with the last error set when no document is open.
bool AbortDocument(DeviceContext& context);

}  // namespace zk::gdi
