// A new PDEV's state from the caller's settings record and the model: the working record
// (the printer's defaults with the caller's record merged in, then the rendering rules),
// the effective resolution and the page geometry.
#pragma once

#include "windows.h"

struct PDEV;
struct DATAVERSION;
struct MODELVIEW;

// Initialises an allocated PDEV. `callerRecord` (none, or `callerBytes` bytes of any
// settings record) is read, never written. FALSE when the default record cannot be built
// or the paper has no record for the model.
BOOL InitPdevFromDevmode(PDEV& pdev, const MODELVIEW& view, const DATAVERSION& stamps, const void* callerRecord,
                         size_t callerBytes, LPCWSTR printerName, LPCWSTR driverName);

// The page geometry from the PDEV's working record (logical page, cells, poster tiles,
// binding margin). FALSE when a paper has no record for the model.
BOOL ComputePageGeometry(PDEV& pdev);
