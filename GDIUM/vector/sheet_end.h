// The end of a sheet: for now the plain form feed; borders and registration marks come
// with the vector work.
#pragma once

#include "windows.h"

struct PDEV;

// Back to PCL and the form feed that ejects the sheet.
BOOL FinishSheetDrawing(PDEV& pdev);
