// What the escape interface offers the rest of the library beyond DrvEscape (hooks.h).
#pragma once

#include "windows.h"

struct PDEV;

// Writes the PASSTHROUGH bytes an application sent before the job header went out, in
// the order they came; the job header's writer calls it right after the header. TRUE
// when there were none or they were written.
BOOL WritePendingPassthrough(PDEV& pdev);
