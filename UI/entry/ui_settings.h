// The library's settings records: a printer's defaults, and merges that know the
// machine's user paper lists and rebuild the colour appearance blocks.
#pragma once

#include <cstddef>

#include "devmode_layout.h"

// The default record of the model `driverName` for the printer `printerName`, stamped
// with the model data's current stamps (also answered in `stamps`). Loads the model data
// when needed; FALSE when it cannot be loaded.
BOOL BuildPrinterDefaults(DRVDEVMODE& record, LPCWSTR printerName, LPCWSTR driverName, DATAVERSION* stamps);

// MergeDevmode with the user paper lists as they are now.
BOOL MergeWithUserPapers(DRVDEVMODE& working, const void* input, size_t inputBytes);

// Whether `bytes` bytes at `record` are a whole record of this driver for the working
// record's model with the working record's stamps.
bool IsCurrentRecord(const DRVDEVMODE& working, const void* record, size_t bytes);
